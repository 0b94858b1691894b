// effect_glows: each effect drawn from its own record and age; nothing kept between frames.
#include "scene/effect_glows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scene/immediate_shapes.h"
#include "scene/mesh_primitives.h"
#include "scene/picking.h"

namespace bm {

namespace {

// Turns each effect record into immediate lines, spheres, boxes and discs. draw_effect_glows walks
// the game's list, skips an effect whose effect_reach box is out of view, and passes the rest to
// draw_effect, which derives an EffectLook and picks a routine by kind. Motion and fading come
// from the fraction of life gone, with frame time adding flicker to lightning and one projectile
// style. A routine that draws further out than before needs effect_reach widened to match, or the
// effect vanishes at the screen's edge while part of it should still show.
constexpr float pi = 3.14159265f;
constexpr float two_pi = 6.2831855f;

// Values shared by the drawing routines: colour bytes scaled to 0 to 1, the life fraction p for
// growth and its complement q for fading. The scale is copied unclamped.
struct EffectLook {
    float p = 0.0f;  // fraction of the life gone
    float q = 1.0f;  // 1 - p
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;  // the record's own alpha
    float s = 1.0f;  // size
};

EffectLook look_of(const VisualEffect& e) {
    EffectLook l;
    l.p = effect_fraction(e);
    l.q = 1.0f - l.p;
    l.r = static_cast<float>(e.colour[0]) / 255.0f;
    l.g = static_cast<float>(e.colour[1]) / 255.0f;
    l.b = static_cast<float>(e.colour[2]) / 255.0f;
    l.a = static_cast<float>(e.colour[3]) / 255.0f;
    l.s = e.scale;
    return l;
}

// Takes the record's colour but not its alpha. That counts only where a caller passes l.a, as some
// projectile heads do.
Tint4 tint(const EffectLook& l, float alpha) { return {l.r, l.g, l.b, alpha}; }

// The flight point at u, with the arc factor `arc_factor`.
Vec3 flight_point(const VisualEffect& e, float u, float arc_factor) {
    // Records keep floor position in x and y and height in z, while the renderer's y points up.
    // Record y therefore becomes world z here and in the other routines.
    const float dx = e.x1 - e.x0;
    const float dz = e.y1 - e.y0;
    // The arc rises with distance and is zero at both ends. With factor 0.22 and a flight of 10,
    // the middle (u = 0.5) lies 2.2 above the straight line.
    const float arc = arc_factor * std::sqrt(dx * dx + dz * dz);
    const float height = e.z0 + u * (e.z1 - e.z0);
    return {e.x0 + u * dx, height + arc * std::sin(u * pi), e.y0 + u * dz};
}

void draw_projectile(Gfx& gfx, const VisualEffect& e, const EffectLook& l, float time) {
    const float arc = projectile_arc_factor(e.style);
    const Vec3 head = flight_point(e, l.p, arc);
    const float s = l.s;
    switch (e.style) {
        case 0: {
            // The trail reaches back by a share of the flight that grows with scale up to 1.5, and
            // stops at the start point. At p = 0.5 and scale 1 it begins at 0.15; at scale 2 it
            // would begin at -0.025 and is held at 0. The arc of 0 matches this style's own
            // factor, so head and tail share one straight path.
            const Vec3 tail = flight_point(e, std::max(0.0f, l.p - 0.35f * std::min(s, 1.5f)), 0.0f);
            draw_thick_line_3d(gfx, tail, head, tint(l, 0.8f), 0.06f * s);
            draw_sphere_3d(gfx, head, 0.08f * s, tint(l, l.a));
            if (s > 1.35f) draw_sphere_3d(gfx, head, 0.16f * s, tint(l, 0.25f));
            return;
        }
        case 1:
        case 9:
        case 10: {
            // A point slightly earlier on the same arc gives the direction of travel, so the shaft
            // tilts along the curve. At p = 0 both points coincide and there is no direction,
            // hence the normalise that allows for zero.
            const Vec3 back = flight_point(e, std::clamp(l.p - 0.08f, 0.0f, 1.0f), arc);
            const Vec3 d = normalise_or_zero(head - back);
            draw_thick_line_3d(gfx, head - d * 0.3f, head, {0.4706f, 0.3294f, 0.1882f, 1.0f}, 0.03f);
            draw_box_3d(gfx, head, {0.035f, 0.035f, 0.035f}, {0.7843f, 0.7843f, 0.8235f, 1.0f});
            draw_box_3d(gfx, head - d * 0.28f, {0.05f, 0.05f, 0.05f}, {0.902f, 0.902f, 0.902f, 1.0f});
            return;
        }
        case 2:
            draw_sphere_3d(gfx, head, 0.1f * s, {0.0941f, 0.0941f, 0.1098f, 1.0f});
            draw_sphere_3d(gfx, head, 0.14f * s, {1.0f, 0.6f, 0.2f, 0.15f});
            return;
        case 3: {
            // The start position shifts the phase, so projectiles launched from different x
            // positions do not pulse in step. The size varies by 12 percent either way.
            const float pulse = 1.0f + 0.12f * std::sin(e.x0 + 30.0f * time);
            draw_sphere_3d(gfx, head, 0.08f * s * pulse, {1.0f, 0.95f, 0.6f, 1.0f});
            draw_sphere_3d(gfx, head, 0.14f * s * pulse, {1.0f, 0.55f, 0.12f, 0.8f});
            draw_sphere_3d(gfx, head, 0.24f * s * pulse, {1.0f, 0.3f, 0.05f, 0.25f});
            return;
        }
        default: {
            const Vec3 tail = flight_point(e, std::clamp(l.p - 0.3f, 0.0f, 1.0f), 0.0f);
            draw_thick_line_3d(gfx, tail, head, tint(l, 0.7f), 0.06f * s);
            draw_sphere_3d(gfx, head, 0.08f * s, tint(l, l.a));
            draw_sphere_3d(gfx, head, 0.17f * s, tint(l, 0.25f));
            return;
        }
    }
}

void draw_lightning(Gfx& gfx, const VisualEffect& e, const EffectLook& l, float time) {
    Vec3 points[10];
    for (int k = 0; k < 10; ++k) {
        // Ten points run from height 7 down to 0. The first and last get no sideways offset, so
        // the bolt always lands on the effect's own position.
        const float kf = static_cast<float>(k);
        // Every strike of a frame shares these offsets.
        const float o = (k == 0 || k == 9) ? 0.0f : 0.5f * std::sin(13.7f * kf + 50.0f * time);
        points[k] = {e.x0 + o, 7.0f - 7.0f * kf / 9.0f, e.y0 + 0.5f * o};
    }
    for (int k = 0; k < 9; ++k) draw_thick_line_3d(gfx, points[k], points[k + 1], {1.0f, 1.0f, 0.85f, l.q}, 0.12f);
    // The ground flash widens from 0.8 to 2.4 over the life while it fades out.
    draw_disc_3d(gfx, {e.x0, 0.05f, e.y0}, {1.0f, 1.0f, 0.7f, 0.35f * l.q}, 24, 1.6f * (l.p + 0.5f));
}

void draw_burst(Gfx& gfx, const VisualEffect& e, const EffectLook& l) {
    const int n = l.s > 1.35f ? 10 : 6;
    const float reach = (0.3f * l.p + 0.1f) * l.s;
    const Vec3 start{e.x0, e.z0, e.y0};
    for (int k = 0; k < n; ++k) {
        const float angle = two_pi * static_cast<float>(k) / static_cast<float>(n);
        const Vec3 end{e.x0 + reach * std::cos(angle),
                       e.z0 + (static_cast<float>(k) - static_cast<float>(n) / 2.0f + 0.5f) * 0.06f * l.s,
                       e.y0 + reach * std::sin(angle)};
        draw_thick_line_3d(gfx, start, end, tint(l, l.q), 0.04f * l.s);
    }
    if (l.s > 1.6f) draw_disc_3d(gfx, {e.x0, 0.03f, e.y0}, tint(l, 0.3f * l.q), 12, 1.3f * reach);
}

void draw_healing_signs(Gfx& gfx, const VisualEffect& e, const EffectLook& l) {
    // The signs climb from 0.3 to 1.2 above the start, the second and third a further 0.1 and 0.2
    // higher. Two crossed boxes form each plus.
    const float b = 0.9f * l.p + 0.3f;
    const Vec3 centres[3] = {{e.x0 - 0.2f, e.z0 + b, e.y0}, {e.x0, e.z0 + b + 0.1f, e.y0},
                             {e.x0 + 0.2f, e.z0 + b + 0.2f, e.y0}};
    for (const Vec3& c : centres) {
        draw_box_3d(gfx, c, {0.16f, 0.05f, 0.05f}, tint(l, l.q));
        draw_box_3d(gfx, c, {0.05f, 0.16f, 0.05f}, tint(l, l.q));
    }
}

void draw_sparks(Gfx& gfx, const VisualEffect& e, const EffectLook& l, bool rising) {
    for (int k = 0; k < 4; ++k) {
        const float kf = static_cast<float>(k);
        // The angle comes from the position instead of a random number, so each spark keeps its
        // direction from frame to frame without stored state.
        const float theta = rising ? 3.0f * e.x0 + 1.9f * kf : 5.0f * e.y0 + 1.7f * kf;
        const float spread = (rising ? 0.3f : 0.35f) * l.p;
        // Rising sparks go from 0.2 to 0.9 above the start, falling ones from 0.6 down to 0.1.
        const float height = rising ? e.z0 + 0.2f + 0.7f * l.p : e.z0 + 0.6f - 0.5f * l.p;
        draw_box_3d(gfx, {e.x0 + spread * std::cos(theta), height, e.y0 + spread * std::sin(theta)},
                    {0.06f, 0.06f, 0.06f}, tint(l, l.q));
    }
}

void draw_shock_ring(Gfx& gfx, const VisualEffect& e, const EffectLook& l) {
    // The radius grows from 0.3 to 1.5 and ignores the record's scale.
    const float r = 1.2f * l.p + 0.3f;
    const std::array<std::array<float, 2>, 33>& ring = ring32_cos_sin();
    for (size_t k = 0; k < 32; ++k) {
        draw_thick_line_3d(gfx, {e.x0 + r * ring[k][0], 0.05f, e.y0 + r * ring[k][1]},
                           {e.x0 + r * ring[k + 1][0], 0.05f, e.y0 + r * ring[k + 1][1]}, tint(l, l.q), 0.035f);
    }
}

}  // namespace

float effect_fraction(const VisualEffect& effect) {
    // Written as a negated test so that a NaN life also counts as over.
    if (!(effect.life > 0.0f)) return 1.0f;
    const float p = effect.age / effect.life;
    // Comparisons with NaN are false, so clamp would not bring it into range; a NaN age is caught
    // here first.
    if (std::isnan(p)) return 1.0f;
    return std::clamp(p, 0.0f, 1.0f);
}

float projectile_arc_factor(uint8_t style) {
    switch (style) {
        case 1:
        case 9:
        case 10: return 0.04f;
        case 2: return 0.22f;
        case 3: return 0.12f;
        default: return 0.0f;
    }
}

void draw_effect(Gfx& gfx, const VisualEffect& effect, float time) {
    const EffectLook l = look_of(effect);
    switch (effect.kind) {
        case 0: draw_projectile(gfx, effect, l, time); return;
        case 1: draw_lightning(gfx, effect, l, time); return;
        case 2: draw_burst(gfx, effect, l); return;
        case 3:
            draw_sphere_3d(gfx, {effect.x0, 0.3f, effect.y0}, (0.5f * l.p + 0.2f) * l.s, tint(l, 0.4f * l.q));
            return;
        case 4: draw_healing_signs(gfx, effect, l); return;
        case 5: draw_sparks(gfx, effect, l, true); return;
        case 6: draw_sparks(gfx, effect, l, false); return;
        case 7: draw_shock_ring(gfx, effect, l); return;
        case 8: draw_disc_3d(gfx, {effect.x0, 0.03f, effect.y0}, tint(l, 0.45f * l.q), 4, 0.55f); return;
        default: return;
    }
}

namespace {

// A box that holds all an effect draws: its path with the arc over it, a lightning strike from
// the sky, the widest ring, burst or ground disc of any kind around its ends, and the healing
// signs, which rise up to 1.6 over their start whatever the effect's scale.
WorldBox effect_reach(const VisualEffect& e) {
    // The absolute value keeps a negative scale from shrinking the box.
    const float s = std::fabs(e.scale);
    const float dx = e.x1 - e.x0, dz = e.y1 - e.y0;
    // The widest fixed-size shape is the lightning flash, which reaches 2.4; the scale term covers
    // shapes that grow with the record's scale.
    const float margin = 2.6f + s;
    // The 0.25 must stay above the largest value projectile_arc_factor returns, now 0.22, or the
    // top of a long lob falls outside the box.
    const float top = std::max({e.z0, e.z1, e.kind == 1 ? 7.0f : 0.0f}) + 0.25f * std::sqrt(dx * dx + dz * dz);
    return {{std::min(e.x0, e.x1) - margin, std::min({e.z0, e.z1, 0.0f}) - 1.0f - s, std::min(e.y0, e.y1) - margin},
            {std::max(e.x0, e.x1) + margin, top + std::max(1.6f, 1.0f + s), std::max(e.y0, e.y1) + margin}};
}

}  // namespace

void draw_effect_glows(Gfx& gfx, const Game& game, float time, const Mat4* view) {
    for (const VisualEffect& e : game.effects)
        if (can_be_seen(view, effect_reach(e))) draw_effect(gfx, e, time);
}

}  // namespace bm
