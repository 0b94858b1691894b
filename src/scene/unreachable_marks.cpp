// unreachable_marks: one mesh of shells and crosses over the marks no imp can reach.
#include "scene/unreachable_marks.h"

#include <cmath>

#include "model/thread_state.h"
#include "scene/mesh_primitives.h"
#include "scene/tile_outline.h"

namespace bm {

namespace {

// Within 16-bit indices with room for one more tile's shell and cross.
constexpr size_t max_vertices = 60000;
constexpr float shell_lift = 0.05f;
constexpr float cross_height = wall_height + 0.09f;
constexpr float cross_half_width = 0.06f;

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

}  // namespace

uint32_t unreachable_fill_colour(float t) {
    const float breath = 0.5f + 0.5f * std::sin(2.5f * t);
    const auto alpha = static_cast<uint32_t>(70.0f + 60.0f * breath);
    return pack_colour(60, 110, 200, alpha);
}

void draw_unreachable_marks(Gfx& gfx, const Game& game, std::span<const TileIndex> tiles, uint64_t subdivisions,
                            float t) {
    if (tiles.empty()) return;
    const MapSize size = map_size();
    if (size.w == 0 || game.map.t.size() != size.w * size.h) return;
    const uint32_t fill = unreachable_fill_colour(t);
    const uint64_t n = subdivisions == 0 ? 1 : subdivisions;
    MeshData mesh;
    for (TileIndex i : tiles) {
        if (i >= game.map.t.size() || !is_solid_kind(game.map.t[i].k)) continue;
        if (mesh.vertices.size() > max_vertices) break;
        const auto x = static_cast<int32_t>(i % size.w);
        const auto y = static_cast<int32_t>(i / size.w);
        push_tile_outline(mesh, game.map.t, x, y, n, 1.4f, shell_lift, fill, unreachable_line_colour);
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        push_bar(mesh, {fx + 0.2f, fy + 0.2f}, {fx + 0.8f, fy + 0.8f}, unreachable_cross_colour);
        push_bar(mesh, {fx + 0.8f, fy + 0.2f}, {fx + 0.2f, fy + 0.8f}, unreachable_cross_colour);
    }
    if (!mesh.vertices.empty()) gfx.draw_mesh(mesh);
}

}  // namespace bm
