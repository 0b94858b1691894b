// trap_lights: the see-through parts of the traps: the place mark and progress bar of a trap
// not yet installed, the glows of installed traps, the magic door's runes and the marker over a
// revealed trap.
#include "scene/trap_lights.h"

#include <array>
#include <cmath>

#include "scene/immediate_shapes.h"
#include "scene/picking.h"
#include "scene/trap_models.h"

namespace bm {

namespace {

// Clamped into 0 ... 1, NaN as 0.
float unit_clamp(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

// The frame's shared pulses, computed once before the walk.
struct TrapPulses {
    // Swings between 0 and 1; it is the alpha of the marker over a revealed trap and also feeds
    // the flame.
    float g = 0.0f;
    float marker = 0.0f;
    float door = 0.0f;
    float crystal = 0.0f;
    float flame = 0.0f;
    float cloud = 0.0f;
};

TrapPulses pulses_at(float t) {
    TrapPulses p;
    p.g = 0.5f + 0.5f * std::sin(6.0f * t);
    p.marker = 0.7f + 0.05f * std::sin(3.0f * t);
    p.door = 0.5f + 0.4f * (0.5f + 0.5f * std::sin(2.0f * t));
    p.crystal = 0.36f * (1.0f + 0.1f * std::sin(2.0f * t));
    // Reads g, so g must be set first; the radius then stays within 0.05 to 0.08.
    p.flame = 0.05f + 0.03f * p.g;
    p.cloud = 0.3f + 0.15f * std::sin(2.0f * t);
    return p;
}

// The id shifts the phase, so marks side by side do not blink together; alpha stays within 0.1 to
// 0.7.
void draw_place_mark(Gfx& gfx, const Trap& trap, float x, float z, float t) {
    const float a = 0.4f + 0.3f * std::sin(static_cast<float>(trap.id) + 3.0f * t);
    const Tint4 outline{0.4f, 0.85f, 1.0f, a};
    const std::array<Vec3, 4> corners{Vec3{x - 0.42f, 0.05f, z - 0.42f}, Vec3{x + 0.42f, 0.05f, z - 0.42f},
                                      Vec3{x + 0.42f, 0.05f, z + 0.42f}, Vec3{x - 0.42f, 0.05f, z + 0.42f}};
    for (size_t k = 0; k < 4; ++k) draw_thick_line_3d(gfx, corners[k], corners[(k + 1) % 4], outline, 0.04f);
    // Only stage 0 measures work. Stages 1 and 2, where the box exists and waits or is carried,
    // keep the full bar.
    float fraction = 1.0f;
    if (trap.stage == 0) {
        // A kind without a work amount gives an empty bar instead of a division by nothing. With
        // work 60 and progress 15 the fraction is 0.25, and the bar below runs from x - 0.35 to x
        // - 0.175.
        const std::optional<float> work = trap_work_amount(trap.kind);
        fraction = work ? unit_clamp(trap.progress / *work) : 0.0f;
    }
    draw_thick_line_3d(gfx, {x - 0.35f, 0.05f, z}, {x + 0.7f * fraction - 0.35f, 0.05f, z}, {1.0f, 0.7f, 0.3f, 0.8f}, 0.08f);
}

void draw_mine_ring(Gfx& gfx, const Trap& trap, float x, float z, float t) {
    const Tint4 colour{0.35f, 0.8f, 1.0f, 0.4f + 0.4f * std::sin(static_cast<float>(trap.id) + 2.5f * t)};
    // 2 pi in f32 is 6.2831855: the shared ring table holds the same points.
    const std::array<std::array<float, 2>, 33>& ring = ring32_cos_sin();
    // The table has 33 points for 32 segments, so k + 1 stays in range and the last segment closes
    // the ring.
    for (size_t k = 0; k < 32; ++k) {
        draw_thick_line_3d(gfx, {x + 0.16f * ring[k][0], 0.04f, z + 0.16f * ring[k][1]},
                           {x + 0.16f * ring[k + 1][0], 0.04f, z + 0.16f * ring[k + 1][1]}, colour, 0.035f);
    }
    draw_thick_line_3d(gfx, {x - 0.1f, 0.04f, z}, {x + 0.1f, 0.04f, z}, colour, 0.03f);
    draw_thick_line_3d(gfx, {x, 0.04f, z - 0.1f}, {x, 0.04f, z + 0.1f}, colour, 0.03f);
}

void draw_installed_glow(Gfx& gfx, const Game& game, const Trap& trap, const TrapPulses& p, float x, float z, float t) {
    const bool door = is_door_kind(trap.kind);
    // Doors and sprung traps glow whoever holds the ground. Any other trap shows only on a tile of
    // the current owner, and a tile index past the map counts as not owned.
    if (!door && !trap.sprung) {
        const bool own = trap.tile < game.map.t.size() && game.map.t[trap.tile].o == game.cur_owner;
        if (!own) return;
    }
    if (trap.revealed && !door) draw_box_3d(gfx, {x, p.marker, z}, {0.06f, 0.18f, 0.06f}, {1.0f, 1.0f, 1.0f, p.g});
    switch (trap.kind) {
    case TrapKind::Poison: draw_disc_3d(gfx, {x, 0.07f, z}, {0.4f, 1.0f, 0.3f, p.cloud}, 12, 0.22f); break;
    case TrapKind::Fire:
        draw_sphere_3d(gfx, {x + 0.24f * std::cos(trap.aim), 0.38f, z + 0.24f * std::sin(trap.aim)}, p.flame,
                       {1.0f, 0.5f, 0.1f, 0.9f});
        break;
    case TrapKind::Mine: draw_mine_ring(gfx, trap, x, z, t); break;
    case TrapKind::Frost:
        // The box is centred at a fixed height, so the pulse moves its top and its bottom alike.
        draw_box_3d(gfx, {x, 0.3f, z}, {0.12f, p.crystal, 0.12f}, {0.75f, 0.92f, 1.0f, 0.9f});
        draw_box_3d(gfx, {x + 0.1f, 0.22f, z + 0.05f}, {0.07f, 0.2f, 0.07f}, {0.7f, 0.9f, 1.0f, 0.85f});
        draw_box_3d(gfx, {x - 0.08f, 0.2f, z - 0.06f}, {0.07f, 0.16f, 0.07f}, {0.7f, 0.9f, 1.0f, 0.85f});
        draw_disc_3d(gfx, {x, 0.02f, z}, {0.6f, 0.85f, 1.0f, 0.06f}, 24, 2.5f);
        break;
    case TrapKind::MagicDoor: {
        // One strip on each face of the leaf, which spans z between open neighbours.
        const bool along_z = door_spans_z(game.map, trap.tile);
        // The offset runs across the leaf: a leaf along z has its faces at plus and minus x.
        const float dx = along_z ? 0.06f : 0.0f, dz = along_z ? 0.0f : 0.06f;
        const Tint4 rune{0.9f, 0.5f, 1.0f, p.door};
        for (float s : {-1.0f, 1.0f}) {
            draw_box_3d(gfx, {x + s * dx, 0.6f, z + s * dz}, {0.06f, 0.4f, 0.06f}, rune);
            draw_box_3d(gfx, {x + s * dx, 0.66f, z + s * dz}, {0.22f, 0.06f, 0.06f}, rune);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

std::optional<float> trap_work_amount(TrapKind kind) {
    // Indexed by the value of the kind, so the entries must keep the order of TrapKind.
    static constexpr std::array<float, trap_kind_count> work{40, 60, 75, 80, 25, 70, 60, 35, 70, 110};
    const auto k = static_cast<size_t>(kind);
    if (k >= work.size()) return std::nullopt;
    return work[k];
}

void draw_trap_lights(Gfx& gfx, const Game& game, float time, const Mat4* view) {
    if (game.traps.empty()) return;
    const TrapPulses p = pulses_at(time);
    for (const Trap& trap : game.traps) {
        // Stages 0 to 2 get the place mark and stage 3 the glow; higher values draw nothing.
        if (trap.stage > 3) continue;
        const MapPoint c = tile_center(trap.tile);
        // A frost trap's aura is the widest at 2.5, a marker the highest.
        if (!can_be_seen(view, reach_around(c.x, c.y, 2.6f, -0.1f, 1.2f))) continue;
        if (trap.stage < 3)
            draw_place_mark(gfx, trap, c.x, c.y, time);
        else
            draw_installed_glow(gfx, game, trap, p, c.x, c.y, time);
    }
}

}  // namespace bm
