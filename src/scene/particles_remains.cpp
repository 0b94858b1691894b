// particles_remains: solid particles, spent arrows, scorch marks and boulders; no fog test.
#include "scene/particles_remains.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "scene/immediate_shapes.h"
#include "scene/picking.h"
#include "scene/mesh_primitives.h"
#include "scene/particle_glows.h"

namespace bm {

namespace {

// The passes walk the game's particle, ground mark and roller lists, skip the kinds they don't
// handle, cull each item by a box around it and turn its position and age into shapes on the spot.
// Map x and y become world x and z, and a particle's own z becomes height. Blocks, strokes, arrows
// and boulders go straight to gfx, while scorch marks are gathered into one mesh and submitted
// together. Nothing is kept between frames, so sizes, fades and splatter layouts must follow from
// the records and the map alone.
constexpr float two_pi = 6.2831855f;

Tint4 byte_tint(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

void draw_block(Gfx& gfx, const Particle& p) {
    const float v = particle_fraction(p);
    // Full size for three quarters of the life, then a linear shrink to nothing. The factor 4
    // makes the branches meet, as 4 * (1 - 0.75) is 1; at v = 0.9 the edge is 0.4 of the size.
    const float edge = v <= 0.75f ? p.size : 4.0f * (1.0f - v) * p.size;
    const float height = p.kind == 5 ? 0.4f * edge : edge;
    draw_box_3d(gfx, {p.x, p.z, p.y}, {edge, height, edge},
                byte_tint(p.colour[0], p.colour[1], p.colour[2], p.colour[3]));
}

void draw_stroke(Gfx& gfx, const Particle& p) {
    const float v = particle_fraction(p);
    const Vec3 d = normalise_or_zero({p.vx, 0.0f, p.vy});
    const float half = 0.17f * (1.0f - v * v);
    const float h = -0.23f + 0.01f * std::sin(2.0f * p.x + 3.0f * p.age);
    // Two linear ramps share the colour (1, 0.45, 0.1) at v = 0.5, so brown warms to orange and
    // then darkens to near black without a jump.
    Tint4 colour;
    if (v < 0.5f) {
        const float w = 2.0f * v;
        colour = {0.45f + 0.55f * w, 0.31f + 0.14f * w, 0.18f - 0.08f * w, 1.0f};
    } else {
        const float w = 2.0f * (v - 0.5f);
        colour = {1.0f - 0.92f * w, 0.45f - 0.4f * w, 0.1f - 0.06f * w, 1.0f};
    }
    const Vec3 front{p.x + half * d.x, h, p.y + half * d.z};
    draw_thick_line_3d(gfx, {p.x - half * d.x, h, p.y - half * d.z}, front, colour, 0.03f);
    if (v < 0.6f) draw_box_3d(gfx, front, {0.035f, 0.035f, 0.035f}, byte_tint(200, 200, 210));
}

void draw_spent_arrow(Gfx& gfx, const Particle& p) {
    const float left = p.life - p.age;
    // k falls from 1 to 0 over the last 10 units of life and shortens shaft and tail box together.
    // With 4 left, the tail stands 0.128 behind the arrow's position instead of 0.32.
    const float k = left < 10.0f ? left / 10.0f : 1.0f;
    const Vec3 d = normalise_or_zero({p.vx, p.vz, p.vy});  // (x, height, y)
    const Vec3 at{p.x, p.z, p.y};
    const Vec3 tail = at - d * (0.32f * k);
    draw_thick_line_3d(gfx, tail, at + d * 0.03f, byte_tint(116, 80, 46), 0.03f);
    const float e = 0.05f * k;
    draw_box_3d(gfx, tail, {e, e, e}, byte_tint(226, 226, 226));
}

// Dropping the low 8 bits leaves 24, which a float holds exactly, so the result stays below 1;
// converting all 32 bits could round up to 1.
float unit_of(uint32_t state) { return static_cast<float>(state >> 8) * (1.0f / 16777216.0f); }

// A point off the map, or past the end of a tile list shorter than w x h, counts as no bridge.
bool on_bridge(const Game& game, float x, float y) {
    const int64_t col = to_i32(x);
    const int64_t row = to_i32(y);
    if (col < 0 || row < 0 || static_cast<uint64_t>(col) >= game.map.w || static_cast<uint64_t>(row) >= game.map.h)
        return false;
    const size_t i = static_cast<size_t>(row) * game.map.w + static_cast<size_t>(col);
    if (i >= game.map.t.size()) return false;
    const TileKind k = game.map.t[i].k;
    return k == TileKind::Bridge || k == TileKind::LavaBridge || k == TileKind::Drawbridge;
}

}  // namespace

uint32_t scorch_seed(float x, float y) {
    // The seed hangs on position alone, which keeps a mark's splatters still from frame to frame.
    const uint32_t a = static_cast<uint32_t>(to_i32(73.0f * x));
    const uint32_t b = static_cast<uint32_t>(to_i32(91.0f * y));
    return (a * 0x9e3779b1u) ^ (b * 0x85ebca77u);
}

uint32_t scorch_step(uint32_t h) { return (h ^ (h >> 13)) * 1274126177u; }

void push_scorch_mark(MeshData& mesh, const Game& game, const Particle& mark) {
    const float floor = on_bridge(game, mark.x, mark.y) ? 0.046f : 0.016f;
    const float v = particle_fraction(mark);
    // Full strength up to v = 0.6, then a linear fade to 0; at v = 0.8, f is 0.5 and the soot's
    // alpha 0.16.
    const float f = v < 0.6f ? 1.0f : 1.0f - (v - 0.6f) / 0.4f;
    const float size = mark.size;
    const Tint4 soot{0.03f, 0.025f, 0.022f, 0.32f * f};
    const Tint4 deep{0.015f, 0.012f, 0.01f, 0.3f * f};
    push_mesh_vertices(mesh, {mark.x, floor, mark.y}, soot, 10, 0.65f * size);
    push_mesh_vertices(mesh, {mark.x, floor, mark.y}, deep, 8, 0.39f * size);
    uint32_t s = scorch_step(scorch_seed(mark.x, mark.y));
    for (int i = 1; i <= 5; ++i) {
        // Each splatter takes three successive values, for angle, distance and radius, and hands
        // the last on to the next. One more step in here would rearrange every mark.
        const uint32_t ha = scorch_step(s);
        const uint32_t hb = scorch_step(ha);
        const uint32_t hc = scorch_step(hb);
        s = hc;
        const float theta = unit_of(ha) * two_pi;
        const float reach = size * (0.25f + 0.3f * unit_of(hb));
        const float rho = size * (0.3f + 0.25f * unit_of(hc));
        // Each splatter lies 0.0005 above the one before, 0.0025 at most, and the glow below lies
        // at 0.004, so overlapping discs don't share a plane and fight for depth.
        const Vec3 centre{mark.x + reach * std::cos(theta), floor + 0.0005f * static_cast<float>(i),
                          mark.y + reach * std::sin(theta)};
        push_mesh_vertices(mesh, centre, soot, 10, rho);
        push_mesh_vertices(mesh, centre, deep, 8, 0.6f * rho);
    }
    // The glow follows the age itself, not the fraction of life; at age 2 its alpha is 0.45 *
    // 0.25, about 0.11.
    if (mark.age < 4.0f) {
        const float fade = 1.0f - mark.age / 4.0f;
        push_mesh_vertices(mesh, {mark.x, floor + 0.004f, mark.y}, {1.0f, 0.38f, 0.08f, 0.45f * fade * fade}, 12,
                           0.45f * size);
    }
}

void draw_solid_particles(Gfx& gfx, const Game& game, float, const Mat4* view) {
    for (const Particle& p : game.particles) {
        if (p.kind != 3 && p.kind != 5) continue;
        const float reach = std::fabs(p.size) + 0.01f;
        if (can_be_seen(view, reach_around(p.x, p.y, reach, p.z - reach, p.z + reach))) draw_block(gfx, p);
    }
    // A stroke lies at about -0.23 whatever its particle's height.
    for (const Particle& p : game.particles)
        if (p.kind == 11 && can_be_seen(view, reach_around(p.x, p.y, 0.25f, -0.3f, -0.16f))) draw_stroke(gfx, p);
    for (const Particle& p : game.ground_marks)
        if (p.kind == 6 && can_be_seen(view, reach_around(p.x, p.y, 0.4f, p.z - 0.4f, p.z + 0.4f)))
            draw_spent_arrow(gfx, p);
}

void draw_roller_boulders(Gfx& gfx, const Game& game, float, const Mat4* view) {
    for (const Roller& r : game.rollers) {
        if (!can_be_seen(view, reach_around(r.x, r.y, 0.4f, -0.1f, 0.7f))) continue;
        draw_sphere_3d(gfx, {r.x, 0.3f, r.y}, 0.3f, byte_tint(120, 112, 104));
        const float c = 0.22f * std::cos(9.0f * r.t);
        draw_box_3d(gfx, {r.x + std::abs(r.dy) * c, 0.3f + 0.22f * std::sin(9.0f * r.t), r.y + std::abs(r.dx) * c},
                    {0.1f, 0.1f, 0.1f}, byte_tint(80, 74, 70));
    }
}

void draw_disc_batch(Gfx& gfx, const Game& game, float, const Mat4* view) {
    MeshData mesh;
    for (const Particle& p : game.ground_marks) {
        if (p.kind != 7) continue;
        // Its splatters reach 0.55 of its size out and are as wide again.
        if (!can_be_seen(view, reach_around(p.x, p.y, 1.2f * std::fabs(p.size) + 0.05f, 0.0f, 0.06f))) continue;
        push_scorch_mark(mesh, game, p);
    }
    if (mesh.vertices.empty()) return;
    gfx.draw_mesh(mesh);
}

}  // namespace bm
