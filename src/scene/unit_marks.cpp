// unit_marks: ground discs and side rings under the units.
#include "scene/unit_marks.h"

#include <array>
#include <cmath>

#include "scene/picking.h"
#include "scene/soul_cores.h"
#include "scene/unit_figures.h"

namespace bm {

// The first match wins, so the order of the tests matters: a captive hero is grey, and a guard of
// side 2 to 4 shows its side's hue because the guard flag is tested after the side.
Tint4 unit_ring_colour(const Ent& e) {
    if (e.captive != 0) return {0.6f, 0.6f, 0.6f, 0.6f};
    if (e.hero && e.guard) return {1.0f, 0.85f, 0.3f, 0.9f};
    if (e.hero) return {0.5f, 0.8f, 1.0f, 0.8f};
    if (e.side == neutral_side) return {0.85f, 0.55f, 0.25f, 0.85f};
    if (e.side >= 2 && e.side <= 4) {
        const Hue h = side_hue(e.side);
        return {h.r, h.g, h.b, 0.85f};
    }
    if (e.guard) return {1.0f, 0.85f, 0.3f, 0.9f};
    return {0.95f, 0.3f, 0.35f, 0.7f};
}

void draw_ground_marks(Gfx& gfx, const Game& game, const Mat4* view) {
    const std::array<std::array<float, 2>, 33>& ring = ring32_cos_sin();
    for (const Ent& e : game.ents) {
        if (!unit_drawable(e) || !unit_in_sight(game.map, e)) continue;
        const bool big = e.kind == UnitKind::Ogre || e.kind == UnitKind::Paladin || e.kind == UnitKind::Jailer ||
                         e.kind == UnitKind::Chainbreaker || e.kind == UnitKind::Giant;
        const float r = big ? 0.32f : 0.24f;
        const float h = unit_floor_height(game.map, e.draw_x, e.draw_y, 0.03f, 0.0f);
        // The tested box must enclose all that is drawn: the ring's centre line runs at r + 0.03
        // and h + 0.02, so r + 0.06 leaves room for the line's thickness.
        if (!can_be_seen(view, reach_around(e.draw_x, e.draw_y, r + 0.06f, h, h + 0.03f))) continue;
        draw_disc_3d(gfx, {e.draw_x, h + 0.012f, e.draw_y}, {0.0f, 0.0f, 0.0f, 0.4f}, 12, r);
        const Tint4 c = unit_ring_colour(e);
        // The ring lies 0.008 above the disc, which keeps the two from fighting over depth where
        // they overlap.
        const float R = r + 0.03f, y = h + 0.02f;
        Vec3 prev{e.draw_x + R, y, e.draw_y};
        for (size_t i = 0; i < 32; ++i) {
            // The table holds 33 points for 32 segments, so i + 1 stays in range at i = 31.
            const Vec3 next{e.draw_x + R * ring[i + 1][0], y, e.draw_y + R * ring[i + 1][1]};
            draw_thick_line_3d(gfx, prev, next, c, 0.035f);
            prev = next;
        }
    }
}

}  // namespace bm
