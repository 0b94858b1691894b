// tile_outline: the translucent shell with bright edge lines that marks one solid block.
#include "scene/tile_outline.h"

#include "model/thread_state.h"
#include "scene/mesh_primitives.h"
#include "scene/noise.h"

#include <array>
#include <cassert>
#include <vector>

namespace bm {
namespace {

// Builds the marking shell of one block straight into a caller's mesh. It first finds which of the
// four sides face open ground, then lays the cap, and then goes round the sides adding the top
// line, the face, the foot line and the corner line as each is needed. Filled surfaces are indexed
// grids, while lines are chains of separate quads. Side numbers link block_sides, orthogonal_dirs
// and the open flags, so all three must keep the same order.
constexpr float block_top = 0.95f;
// Lines stand this much further out than the surface they lie on, so they never sink into it.
constexpr float line_standoff = 0.006f;

struct BlockSide {
    Vec3 start;   // top corner, relative to the tile's (x, 0, y)
    Vec3 end;
    Vec3 normal;  // outward
};

// Sides in the order N, E, S, W; each runs from its start corner to the next side's.
constexpr std::array<BlockSide, 4> block_sides = {{
    {{0, block_top, 0}, {1, block_top, 0}, {0, 0, -1}},
    {{1, block_top, 0}, {1, block_top, 1}, {1, 0, 0}},
    {{1, block_top, 1}, {0, block_top, 1}, {0, 0, 1}},
    {{0, block_top, 1}, {0, block_top, 0}, {-1, 0, 0}},
}};

// The noise is looked up at the undisplaced point, so the cap and a face ask for it at the same
// places along their shared edge.
Vec3 displaced(Vec3 p) { return p + noise_offset(p); }

bool side_open(std::span<const Tile> tiles, int32_t tile_x, int32_t tile_y, size_t side) {
    const MapSize size = map_size();
    // Signed 64-bit sums let a step off the map's low edge become -1, which the range check
    // rejects before anything is cast to unsigned.
    const int64_t x = int64_t{tile_x} + orthogonal_dirs[side].dx;
    const int64_t y = int64_t{tile_y} + orthogonal_dirs[side].dy;
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) return false;
    return !is_solid_kind(tiles[static_cast<uint64_t>(y) * size.w + static_cast<uint64_t>(x)].k);
}

void push_ribbon(MeshData& mesh, const std::vector<Vec3>& points, Vec3 normal, Vec3 offset, float half_width,
                 uint32_t colour) {
    const Vec2 uv{};
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        // The cross product lies in the surface and at right angles to the segment, so the ribbon
        // widens evenly to both sides. A segment of no length gets no width.
        const Vec3 w = normalise_or_zero(cross(points[j + 1] - points[j], normal)) * half_width;
        const Vec3 p = points[j] + offset;
        const Vec3 q = points[j + 1] + offset;
        push_quad(mesh, {p - w, q - w, q + w, p + w}, {uv, uv, uv, uv}, {colour, colour, colour, colour},
                  {normal, normal, normal, normal});
    }
}

// (n + 1) x (n + 1) vertices already appended row by row from `first`: two triangles per cell.
void push_grid_indices(MeshData& mesh, size_t first, uint64_t n) {
    // Indices are 16 bits wide and would wrap past 65535, hence the limit on the mesh's vertex
    // count.
    const auto index = [](size_t i) { return static_cast<uint16_t>(i & 0xFFFFu); };
    for (uint64_t r = 0; r < n; ++r) {
        for (uint64_t c = 0; c < n; ++c) {
            // Rows are n + 1 vertices apart. With n = 4, row 1 and column 2 give offset 7, and the
            // triangles 7, 8, 13 and 7, 13, 12.
            const size_t a = first + r * (n + 1) + c;
            for (size_t i : {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1}) mesh.indices.push_back(index(i));
        }
    }
}

void push_grid_vertex(MeshData& mesh, Vec3 position, Vec3 normal, uint32_t colour) {
    MeshVertex v;
    v.position = position;
    v.color = unpack_colour(colour);
    v.normal = Vec4{normal.x, normal.y, normal.z, 0.0f};
    mesh.vertices.push_back(v);
}

}  // namespace

void push_tile_outline(MeshData& mesh, std::span<const Tile> tiles, int32_t tile_x, int32_t tile_y,
                       uint64_t n, float line_scale, float lift, uint32_t fill_colour, uint32_t line_colour) {
    assert(n >= 1);
    assert(tiles.size() == map_size().w * map_size().h);  // the whole map, as every caller passes
    const float x = static_cast<float>(tile_x);
    const float y = static_cast<float>(tile_y);
    const float count = static_cast<float>(n);
    const Vec3 up{0, 1, 0};
    const Vec3 tile_origin{x, 0.0f, y};

    // Worked out for all sides beforehand, because each corner line also needs the state of the
    // side before it.
    std::array<bool, 4> open{};
    for (size_t s = 0; s < 4; ++s) open[s] = side_open(tiles, tile_x, tile_y, s);

    // Cap over the block's top.
    const size_t cap_first = mesh.vertices.size();
    for (uint64_t i = 0; i <= n; ++i) {
        for (uint64_t j = 0; j <= n; ++j) {
            const Vec3 p{x + static_cast<float>(j) / count, block_top, y + static_cast<float>(i) / count};
            push_grid_vertex(mesh, displaced(p) + Vec3{0.0f, lift, 0.0f}, up, fill_colour);
        }
    }
    push_grid_indices(mesh, cap_first, n);

    const float top_half_width = 0.06f * line_scale * 0.5f;
    const float foot_half_width = 0.05f * line_scale * 0.5f;
    for (size_t s = 0; s < 4; ++s) {
        const BlockSide& side = block_sides[s];
        const Vec3 a = tile_origin + side.start;
        const Vec3 b = tile_origin + side.end;
        const Vec3 m = side.normal;
        // The side before this one, which shares corner a; for side 0 it wraps round to side 3.
        const Vec3 m_before = block_sides[(s + 3) % 4].normal;
        const Vec3 a_floor{a.x, 0.0f, a.z};
        const Vec3 b_floor{b.x, 0.0f, b.z};

        push_ribbon(mesh, noisy_polyline(a, b, n), up, m * lift + Vec3{0.0f, lift + line_standoff, 0.0f},
                    top_half_width, line_colour);

        if (open[s]) {
            const size_t face_first = mesh.vertices.size();
            for (uint64_t r = 0; r <= n; ++r) {
                // Runs from the block's top at r = 0 down to the floor at r = n; for n = 4 the
                // second row is at 0.7125.
                const float height = block_top - (static_cast<float>(r) / count) * block_top;
                for (uint64_t c = 0; c <= n; ++c) {
                    const float t = static_cast<float>(c) / count;
                    const Vec3 p{a.x + t * (b.x - a.x), height, a.z + t * (b.z - a.z)};
                    push_grid_vertex(mesh, displaced(p) + m * lift, m, fill_colour);
                }
            }
            push_grid_indices(mesh, face_first, n);

            // The extra 0.02 upward keeps the foot line clear of the floor.
            push_ribbon(mesh, noisy_polyline(a_floor, b_floor, n), m,
                        m * (lift + line_standoff) + Vec3{0.0f, 0.02f, 0.0f}, foot_half_width, line_colour);
        }

        // Each side handles only the corner it starts from, so no corner line is drawn twice. If
        // only side 3 is open, sides 3 and 0 draw theirs, which are that face's two corners.
        if (open[s] || open[(s + 3) % 4]) {
            const Vec3 diagonal = normalise_or_zero(m + m_before);
            // The lift is applied along both normals in full, which puts the line where the two
            // lifted faces would meet; the standoff then pushes it outward along the diagonal.
            push_ribbon(mesh, noisy_polyline(a_floor, a, n), diagonal,
                        (m + m_before) * lift + diagonal * line_standoff, foot_half_width, line_colour);
        }
    }
    assert(mesh.vertices.size() <= max_mesh_vertices);
}

}  // namespace bm
