// wall_blocks: the hewn block of a solid tile, its shading, its edge lines and its dig outline.
#include "scene/wall_blocks.h"

#include "base/numeric.h"
#include "model/thread_state.h"
#include "scene/mesh_primitives.h"
#include "scene/noise.h"
#include "scene/tile_outline.h"

#include <algorithm>
#include <array>
#include <vector>

namespace bm {
namespace {

constexpr float base_height = -0.01f;
constexpr Vec3 light_direction{0.4580879f, 0.8143786f, 0.3562906f};
constexpr float line_half_width = 0.0175f;
constexpr float line_lift = 0.006f;
constexpr uint32_t base_colour = pack_colour(10, 10, 10, 255);

struct Hue {
    uint32_t r = 0;
    uint32_t g = 0;
    uint32_t b = 0;
};

Hue marking_hue(uint8_t mb) {
    switch (mb) {
        case 2: return {76, 242, 102};
        case 3: return {89, 140, 255};
        case 4: return {255, 216, 63};
        default: return {255, 51, 51};
    }
}

// A side's shared edge from corner a to corner b (world x, z), in the order N, E, S, W.
struct WallSide {
    Vec2 a;
    Vec2 b;
};

std::array<WallSide, 4> wall_sides(float x, float z) {
    return {{
        {{x + 1, z}, {x, z}},
        {{x + 1, z + 1}, {x + 1, z}},
        {{x, z + 1}, {x + 1, z + 1}},
        {{x, z}, {x, z + 1}},
    }};
}

// The unit normal of a grid point from its neighbours along both grid directions; degenerate
// grids fall back to `fallback`.
Vec3 grid_normal(Vec3 along, Vec3 across, Vec3 fallback) {
    const Vec3 n = normalise_or_zero(cross(along, across));
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return fallback;
    return n;
}

void push_vertex(MeshData& mesh, Vec3 position, Vec2 uv, uint32_t colour, Vec3 normal) {
    MeshVertex v;
    v.position = position;
    v.uv = uv;
    v.color = unpack_colour(colour);
    v.normal = Vec4{normal.x, normal.y, normal.z, 0.0f};
    mesh.vertices.push_back(v);
}

// Two triangles per cell of an (n + 1) x (n + 1) grid appended row by row from `first`.
void push_grid_indices(MeshData& mesh, size_t first, uint64_t n) {
    const auto index = [](size_t i) { return static_cast<uint16_t>(i & 0xFFFFu); };
    for (uint64_t i = 0; i < n; ++i) {
        for (uint64_t j = 0; j < n; ++j) {
            const size_t a = first + i * (n + 1) + j;
            for (size_t k : {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1}) mesh.indices.push_back(index(k));
        }
    }
}

// An upright corner line from the floor to the top, lying in the plane of the side it edges.
void push_corner_line(MeshData& detail, const std::vector<Vec3>& points, Vec3 outward) {
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        push_band(detail, points[i], points[i + 1], outward, line_half_width, outward * line_lift, crack_colour,
                  outward);
    }
}

float fraction(uint64_t i, uint64_t n) { return static_cast<float>(i) / static_cast<float>(n); }

// The displaced points of one block that its pieces share, with their undisplaced positions. The
// offset depends only on the undisplaced position, so where a face's border or an upright corner
// line starts from the very same position as a point already displaced, it takes that point.
struct BlockPoints {
    std::vector<Vec3> top_base;
    std::vector<Vec3> top;
    std::array<std::vector<Vec3>, 4> upright_base;  // by tile corner
    std::array<std::vector<Vec3>, 4> upright;
};

Vec3 displaced_like(Vec3 q, Vec3 known_base, Vec3 known) {
    if (q == known_base) return known;
    return q + noise_offset(q);
}

// Index in the top grid of tile corner k: (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1).
uint64_t top_corner_index(size_t k, uint64_t n) {
    const uint64_t row = n + 1;
    constexpr std::array<std::array<uint64_t, 2>, 4> at = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    return at[k][0] * n * row + at[k][1] * n;
}

// The upright line at tile corner k, from the floor to the top, displaced as noisy_polyline
// displaces it.
void make_upright(BlockPoints& points, size_t k, Vec2 corner, uint64_t n) {
    if (!points.upright[k].empty()) return;
    const Vec3 a{corner.x, 0.0f, corner.y};
    const Vec3 d = Vec3{corner.x, wall_height, corner.y} - a;
    const float count = static_cast<float>(n);
    const uint64_t top_corner = top_corner_index(k, n);
    for (uint64_t i = 0; i <= n; ++i) {
        const float t = (i == n ? count : static_cast<float>(i)) / count;
        const Vec3 q{t * d.x + a.x, t * d.y + a.y, t * d.z + a.z};
        points.upright_base[k].push_back(q);
        points.upright[k].push_back(displaced_like(q, points.top_base[top_corner], points.top[top_corner]));
    }
}

void push_base_patch(MeshData& main, const ChunkTile& tile, float x, float z) {
    const Vec2 uv{tile.uv.u_left, tile.uv.v_top};
    const Vec3 up{0, 1, 0};
    push_quad(main,
              {Vec3{x, base_height, z}, Vec3{x + 1, base_height, z}, Vec3{x + 1, base_height, z + 1},
               Vec3{x, base_height, z + 1}},
              {uv, uv, uv, uv}, {base_colour, base_colour, base_colour, base_colour}, {up, up, up, up});
}

void push_top(MeshData& main, const ChunkTile& tile, float x, float z, BlockPoints& points) {
    const uint64_t n = tile.n;
    const uint64_t row = n + 1;
    const float top_light = sample_height(tile.light, x + 0.5f, z + 0.5f) * 0.95f + 0.1f;
    std::vector<Vec3>& grid = points.top;
    points.top_base.reserve(row * row);
    grid.reserve(row * row);
    for (uint64_t i = 0; i <= n; ++i) {
        for (uint64_t j = 0; j <= n; ++j) {
            const Vec3 q{x + fraction(j, n), wall_height, z + fraction(i, n)};
            points.top_base.push_back(q);
            grid.push_back(q + noise_offset(q));
        }
    }
    const size_t first = main.vertices.size();
    const auto at = [&](uint64_t i, uint64_t j) { return grid[i * row + j]; };
    for (uint64_t i = 0; i <= n; ++i) {
        for (uint64_t j = 0; j <= n; ++j) {
            const Vec3 along = at(i, std::min(j + 1, n)) - at(i, j == 0 ? 0 : j - 1);
            const Vec3 across = at(std::min(i + 1, n), j) - at(i == 0 ? 0 : i - 1, j);
            Vec3 normal = grid_normal(along, across, Vec3{0, 1, 0});
            if (normal.y < 0.0f) normal = normal * -1.0f;
            const Vec3 p = at(i, j);
            const Vec2 uv{tile.uv.u_left + fraction(j, n) * (tile.uv.u_right - tile.uv.u_left),
                          tile.uv.v_top + fraction(i, n) * (tile.uv.v_bottom - tile.uv.v_top)};
            const float glow = sample_grid(tile.glow, p.x, p.z) * 0.6f;
            push_vertex(main, p, uv, wall_top_colour(normal, top_light, glow), normal);
        }
    }
    push_grid_indices(main, first, n);
}

// The crack strips between consecutive points of one top edge.
void push_edge_line(MeshData& detail, const std::vector<Vec3>& top, uint64_t first, uint64_t step, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) push_crack_strip(detail, top[first + i * step], top[first + (i + 1) * step]);
}

// Every edge between two walls is drawn once, by the tile to its south or east. A noisy line along
// a top edge displaces the very points of the top grid's border, so it takes them from there.
void push_top_edges(MeshData& detail, const Map& map, const ChunkTile& tile, const std::vector<Vec3>& top) {
    const uint64_t n = tile.n;
    const uint64_t row = n + 1;
    push_edge_line(detail, top, 0, 1, n);    // north, west to east
    push_edge_line(detail, top, 0, row, n);  // west, north to south
    if (is_open_neighbour(map.t, tile.x, tile.y, 0, 1)) push_edge_line(detail, top, n * row, 1, n);
    if (is_open_neighbour(map.t, tile.x, tile.y, 1, 0)) push_edge_line(detail, top, n, row, n);
}

void push_dig_outline(MeshData& outline, const Map& map, const ChunkTile& tile, uint8_t mb) {
    if (outline.vertices.size() > outline_vertex_ceiling) return;
    const Hue hue = marking_hue(mb);
    const uint32_t fill = pack_colour(hue.r, hue.g, hue.b, 70);
    const uint32_t line = pack_colour(hue.r, std::min(hue.g, 240u) + 15, std::min(hue.b + 20, 255u), 235);
    push_tile_outline(outline, map.t, static_cast<int32_t>(tile.x), static_cast<int32_t>(tile.y), tile.n, 1.0f,
                      0.03f, fill, line);
}

// Side d's face: from corner d + 1 to corner d of the tile, top row first.
void push_side_face(MeshData& main, const ChunkTile& tile, WallSide side, size_t d, const BlockPoints& points,
                    std::vector<Vec3>& grid) {
    const uint64_t n = tile.n;
    const uint64_t row = n + 1;
    const int32_t dx = orthogonal_dirs[d].dx;
    const int32_t dy = orthogonal_dirs[d].dy;
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    const float fx = static_cast<float>(dx);
    const float fz = static_cast<float>(dy);
    const Vec3 outward{fx, 0.0f, fz};
    const float side_light = sample_height(tile.light, x + 0.5f + 0.9f * fx, z + 0.5f + 0.9f * fz);
    // Where column k of the top row meets the top grid's border.
    const auto top_index = [&](uint64_t k) -> uint64_t {
        switch (d) {
            case 0: return n - k;
            case 1: return (n - k) * row + n;
            case 2: return n * row + k;
            default: return k * row;
        }
    };
    const std::vector<Vec3>& upright_a = points.upright[(d + 1) % 4];
    const std::vector<Vec3>& base_a = points.upright_base[(d + 1) % 4];
    const std::vector<Vec3>& upright_b = points.upright[d];
    const std::vector<Vec3>& base_b = points.upright_base[d];
    grid.clear();
    grid.reserve(row * row);
    for (uint64_t r = 0; r <= n; ++r) {
        for (uint64_t k = 0; k <= n; ++k) {
            const float t = fraction(k, n);
            const Vec3 q{side.a.x + t * (side.b.x - side.a.x), wall_height * (1.0f - fraction(r, n)),
                         side.a.y + t * (side.b.y - side.a.y)};
            if (r == 0) {
                grid.push_back(displaced_like(q, points.top_base[top_index(k)], points.top[top_index(k)]));
            } else if (k == 0) {
                grid.push_back(displaced_like(q, base_a[n - r], upright_a[n - r]));
            } else if (k == n) {
                grid.push_back(displaced_like(q, base_b[n - r], upright_b[n - r]));
            } else {
                grid.push_back(q + noise_offset(q));
            }
        }
    }
    const size_t first = main.vertices.size();
    const auto at = [&](uint64_t r, uint64_t k) { return grid[r * row + k]; };
    for (uint64_t r = 0; r <= n; ++r) {
        for (uint64_t k = 0; k <= n; ++k) {
            const Vec3 along = at(r, std::min(k + 1, n)) - at(r, k == 0 ? 0 : k - 1);
            const Vec3 across = at(std::min(r + 1, n), k) - at(r == 0 ? 0 : r - 1, k);
            Vec3 normal = grid_normal(along, across, outward);
            if (dot(normal, outward) < 0.0f) normal = normal * -1.0f;
            const Vec3 p = at(r, k);
            const Vec2 uv{tile.uv.u_left + fraction(k, n) * (tile.uv.u_right - tile.uv.u_left),
                          tile.uv.v_top + fraction(r, n) * (tile.uv.v_bottom - tile.uv.v_top)};
            // Faces darken towards the floor while the glow of the ground in front of them grows.
            const float height = clamp_value(p.y / wall_height, 0.0f, 1.0f);
            const float shade = ((std::max(dot(normal, light_direction), 0.0f) * 0.5f + 0.5f) * side_light) *
                                (0.45f * height + 0.55f);
            const float glow = sample_grid(tile.glow, p.x + 0.5f * fx, p.z + 0.5f * fz) * (1.0f - 0.35f * height);
            push_vertex(main, p, uv, glow_colour(shade, glow), normal);
        }
    }
    push_grid_indices(main, first, n);
}

}  // namespace

uint32_t wall_top_colour(Vec3 normal, float top_light, float glow) {
    const float shade = (std::max(dot(normal, light_direction), 0.0f) * 0.25f + 0.75f) * top_light;
    return glow_colour(shade, glow);
}

void push_wall_block(ChunkMeshes& meshes, const Map& map, const ChunkTile& tile) {
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    BlockPoints points;
    std::vector<Vec3> face;
    push_base_patch(meshes.main, tile, x, z);
    push_top(meshes.main, tile, x, z, points);
    push_top_edges(meshes.detail, map, tile, points.top);
    const Tile& t = map.t[uint64_t{tile.y} * map_size().w + tile.x];
    if (t.m) push_dig_outline(meshes.outline, map, tile, t.mb);

    // Side d runs from tile corner d + 1 to corner d, so two open sides meeting at a corner share
    // its upright line.
    const std::array<Vec2, 4> corners = {Vec2{x, z}, Vec2{x + 1, z}, Vec2{x + 1, z + 1}, Vec2{x, z + 1}};
    const std::array<WallSide, 4> sides = wall_sides(x, z);
    for (size_t d = 0; d < 4; ++d) {
        const int32_t dx = orthogonal_dirs[d].dx;
        const int32_t dy = orthogonal_dirs[d].dy;
        if (!is_open_neighbour(map.t, tile.x, tile.y, dx, dy)) continue;
        const Vec3 outward{static_cast<float>(dx), 0.0f, static_cast<float>(dy)};
        const size_t corner_a = (d + 1) % 4;
        make_upright(points, corner_a, corners[corner_a], tile.n);
        make_upright(points, d, corners[d], tile.n);
        push_corner_line(meshes.detail, points.upright[corner_a], outward);
        push_corner_line(meshes.detail, points.upright[d], outward);
        push_side_face(meshes.main, tile, sides[d], d, points, face);
    }
}

}  // namespace bm
