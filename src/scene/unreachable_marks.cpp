// unreachable_marks: shells and crosses over the marks no imp can reach, kept on the GPU.
#include "scene/unreachable_marks.h"

#include <cmath>

#include "model/thread_state.h"
#include "scene/mesh_primitives.h"
#include "scene/tile_outline.h"

namespace bm {

namespace {

constexpr float shell_lift = 0.05f;
constexpr float cross_height = wall_height + 0.09f;
constexpr float cross_half_width = 0.06f;
constexpr size_t key_head = 3;  // map width, height and wall detail before the marks

// The fill is drawn white and takes its breathing colour from the tint's first pixel.
constexpr uint32_t fill_marker = pack_colour(255, 255, 255, 255);
constexpr Vec2 fill_uv{0.25f, 0.5f};
constexpr Vec2 line_uv{0.75f, 0.5f};

// At most this many vertices for one mark: its shell (push_tile_outline's bound) and two bars.
uint64_t vertices_per_mark(uint64_t n) { return 5 * (n + 1) * (n + 1) + 48 * n + 8; }

// A flat bar across the block's top from corner a to corner b.
void push_bar(MeshData& mesh, Vec2 a, Vec2 b, uint32_t colour) {
    const float dx = b.x - a.x;
    const float dz = b.y - a.y;
    const float length = std::sqrt(dx * dx + dz * dz);
    const float nx = -dz / length * cross_half_width;
    const float nz = dx / length * cross_half_width;
    const Vec3 up{0.0f, 1.0f, 0.0f};
    push_quad(mesh,
              {Vec3{a.x + nx, cross_height, a.y + nz}, Vec3{b.x + nx, cross_height, b.y + nz},
               Vec3{b.x - nx, cross_height, b.y - nz}, Vec3{a.x - nx, cross_height, a.y - nz}},
              {Vec2{}, Vec2{}, Vec2{}, Vec2{}}, {colour, colour, colour, colour}, {up, up, up, up});
}

bool solid_at(const Game& game, uint64_t x, uint64_t y, int dx, int dy) {
    const MapSize size = map_size();
    if ((dx < 0 && x == 0) || (dy < 0 && y == 0)) return true;
    const uint64_t nx = x + static_cast<uint64_t>(static_cast<int64_t>(dx));
    const uint64_t ny = y + static_cast<uint64_t>(static_cast<int64_t>(dy));
    if (nx >= size.w || ny >= size.h) return true;  // outside the map counts as closed
    return is_solid_kind(game.map.t[ny * size.w + nx].k);
}

// Everything the pieces are built from: the map's size, the detail and, for every mark drawn, its
// tile with the sides that open onto ground (the shell's faces). Empty when nothing is drawn.
void build_key(std::vector<uint64_t>& key, const Game& game, std::span<const TileIndex> tiles, uint64_t n) {
    key.clear();
    const MapSize size = map_size();
    if (tiles.empty() || size.w == 0 || game.map.t.size() != size.w * size.h || vertices_per_mark(n) > max_mesh_vertices)
        return;
    key.push_back(size.w);
    key.push_back(size.h);
    key.push_back(n);
    for (TileIndex i : tiles) {
        if (i >= game.map.t.size() || !is_solid_kind(game.map.t[i].k)) continue;
        const uint64_t x = i % size.w;
        const uint64_t y = i / size.w;
        uint64_t open = 0;
        for (size_t s = 0; s < orthogonal_dirs.size(); ++s)
            if (!solid_at(game, x, y, orthogonal_dirs[s].dx, orthogonal_dirs[s].dy)) open |= uint64_t{1} << s;
        key.push_back(i << 4 | open);
    }
    if (key.size() == key_head) key.clear();
}

void upload_piece(Gfx& gfx, UnreachableShells& kept, MeshData& mesh) {
    if (mesh.vertices.empty()) return;
    const KeptMeshId id = gfx.upload_mesh(mesh);
    if (id.id != 0) kept.pieces.push_back(id);
    mesh.vertices.clear();
    mesh.indices.clear();
}

void build_pieces(Gfx& gfx, const Game& game, UnreachableShells& kept) {
    const uint64_t w = kept.key[0];
    const uint64_t n = kept.key[2];
    const uint64_t per_mark = vertices_per_mark(n);
    MeshData mesh;
    mesh.texture = kept.tint;
    for (size_t k = key_head; k < kept.key.size(); ++k) {
        if (mesh.vertices.size() + per_mark > max_mesh_vertices) upload_piece(gfx, kept, mesh);
        const TileIndex i = kept.key[k] >> 4;
        const auto x = static_cast<int32_t>(i % w);
        const auto y = static_cast<int32_t>(i / w);
        const size_t first = mesh.vertices.size();
        push_tile_outline(mesh, game.map.t, x, y, n, 1.4f, shell_lift, fill_marker, unreachable_line_colour);
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        push_bar(mesh, {fx + 0.2f, fy + 0.2f}, {fx + 0.8f, fy + 0.8f}, unreachable_cross_colour);
        push_bar(mesh, {fx + 0.8f, fy + 0.2f}, {fx + 0.2f, fy + 0.8f}, unreachable_cross_colour);
        const std::array<uint8_t, 4> marker = unpack_colour(fill_marker);
        for (size_t v = first; v < mesh.vertices.size(); ++v)
            mesh.vertices[v].uv = mesh.vertices[v].color == marker ? fill_uv : line_uv;
    }
    upload_piece(gfx, kept, mesh);
}

// The tint's two pixels: this frame's fill, then white.
Image tint_image(float t) {
    const std::array<uint8_t, 4> fill = unpack_colour(unreachable_fill_colour(t));
    return Image{2, 1, {fill[0], fill[1], fill[2], fill[3], 255, 255, 255, 255}};
}

}  // namespace

uint32_t unreachable_fill_colour(float t) {
    const float breath = 0.5f + 0.5f * std::sin(2.5f * t);
    const auto alpha = static_cast<uint32_t>(70.0f + 60.0f * breath);
    return pack_colour(60, 110, 200, alpha);
}

void draw_unreachable_marks(Gfx& gfx, const Game& game, std::span<const TileIndex> tiles, uint64_t subdivisions,
                            float t, UnreachableShells& kept) {
    build_key(kept.next_key, game, tiles, subdivisions == 0 ? 1 : subdivisions);
    if (kept.next_key != kept.key) {
        free_unreachable_shells(gfx, kept);
        std::swap(kept.key, kept.next_key);
        if (!kept.key.empty()) {
            if (kept.tint.id == 0) kept.tint = gfx.make_texture(tint_image(t));
            build_pieces(gfx, game, kept);
        }
    }
    if (kept.pieces.empty()) return;
    gfx.update_texture(kept.tint, tint_image(t));
    for (KeptMeshId piece : kept.pieces) gfx.draw_kept_mesh(piece);
}

void free_unreachable_shells(Gfx& gfx, UnreachableShells& kept) {
    for (KeptMeshId piece : kept.pieces) gfx.free_mesh(piece);
    kept.pieces.clear();
    kept.key.clear();
}

}  // namespace bm
