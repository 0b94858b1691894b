// soul_cores: the plinths and beating hearts of the Soul Cores.
#include "scene/soul_cores.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "model/thread_state.h"
#include "scene/picking.h"

namespace bm {

namespace {

constexpr float pi = 3.14159265f;

Tint4 bytes(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Keeps the sign of its input, so the result lies in 0 to 1 only for values that are not negative.
float frac(float v) { return v - std::trunc(v); }

// A health fraction with NaN as 0.
float clamp_health(float h) { return h > 0.0f ? std::min(h, 1.0f) : 0.0f; }

// (x, z) scaled to unit length, or (0, 0) when that cannot be done.
std::array<float, 2> unit_xz(float x, float z) {
    const float len = std::sqrt(x * x + z * z);
    const float inv = 1.0f / len;
    // A zero vector gives an infinite inverse, and an overflowing length gives 0; both end as no
    // direction instead of a NaN in the vertices.
    if (!(inv > 0.0f) || !std::isfinite(inv)) return {0.0f, 0.0f};
    return {x * inv, z * inv};
}

Vec3 core_centre(TilePoint core) {
    // A core covers 3 by 3 tiles from its corner tile, so its middle is 1.5 tiles in.
    return {static_cast<float>(core.x) + 1.5f, 0.0f, static_cast<float>(core.y) + 1.5f};
}

bool rival_shown(const Game& game, const Rival& rival) {
    if (!rival.alive) return false;
    // The wide signed type lets a centre left of or above the map stay negative, so it is caught
    // before the casts to unsigned.
    const int64_t cx = int64_t{rival.core.x} + 1, cy = int64_t{rival.core.y} + 1;
    const MapSize size = map_size();
    if (cx < 0 || cy < 0 || static_cast<uint64_t>(cx) >= size.w || static_cast<uint64_t>(cy) >= size.h) {
        // A centre off the map has no fog entry: it lies beyond the explored list.
        return true;
    }
    return tile_shown(game.map, static_cast<TileIndex>(cy) * size.w + static_cast<TileIndex>(cx));
}

}  // namespace

Hue side_hue(SideIndex side) {
    switch (side) {
    case 2: return {0.3f, 0.95f, 0.4f};
    case 3: return {0.35f, 0.55f, 1.0f};
    case 4: return {1.0f, 0.85f, 0.25f};
    default: return {1.0f, 0.2f, 0.2f};
    }
}

Tint4 tint_to_hue(Hue hue, float low, float span, Tint4 colour) {
    // Dividing by the strongest channel makes it reach low + span exactly, and the floor of 0.001
    // prevents division by zero for a black hue. Hue (0.35, 0.55, 1.0) with low 0.1 and span 0.6
    // gives (0.31, 0.43, 0.7).
    const float m = std::max({hue.r, hue.g, hue.b, 0.001f});
    return {low + hue.r * span / m, low + hue.g * span / m, low + hue.b * span / m, colour.a};
}

Tint4 tint_heart(Hue hue, Tint4 c) {
    // Keeping the darkest and brightest values preserves the contrast of the red original; only
    // the channels that carry them change.
    const float lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
    return tint_to_hue(hue, lo, hi - lo, c);
}

// From 0.9 beats a second at full health to 2.5 at none.
float heart_beat_rate(float health) { return 0.9f + 1.6f * (1.0f - clamp_health(health)); }

uint32_t heart_crack_count(float health) {
    const int32_t n = to_i32(7.0f * (1.0f - clamp_health(health)));
    // At zero health the formula gives 7, which the clamp holds at 6.
    return static_cast<uint32_t>(std::clamp(n, 0, 6));
}

void draw_core_plinth(Gfx& gfx, Vec3 base, float time) {
    const float x = base.x, y = base.y, z = base.z;
    gfx.draw_box({x, y + 0.08f, z}, {2.9f, 0.16f, 2.9f}, Color{34, 17, 23, 255});
    gfx.draw_box({x, y + 0.22f, z}, {2.3f, 0.14f, 2.3f}, Color{42, 21, 27, 255});
    gfx.draw_box({x, y + 0.36f, z}, {1.5f, 0.14f, 1.5f}, Color{52, 26, 32, 255});
    gfx.draw_box({x, y + 0.48f, z}, {0.8f, 0.1f, 0.8f}, Color{60, 30, 36, 255});
    static constexpr std::array<std::array<float, 2>, 4> corners = {{{-1.2f, -1.2f}, {1.2f, -1.2f}, {1.2f, 1.2f}, {-1.2f, 1.2f}}};
    static constexpr std::array<float, 5> horn_widths = {0.172f, 0.144f, 0.116f, 0.088f, 0.06f};
    for (int i = 0; i < 4; ++i) {
        const float cx = corners[i][0], cz = corners[i][1];
        gfx.draw_box({x + cx, y + 0.3f, z + cz}, {0.36f, 0.6f, 0.36f}, Color{32, 16, 22, 255});
        Vec3 prev{};
        for (int k = 0; k <= 5; ++k) {
            const float q = static_cast<float>(k) / 5.0f;
            // The horn leans outwards with the square of q, so it starts upright and bends more
            // towards its tip, 0.9 above its start. The last of the five segments is the pale tip.
            const Vec3 p{x + cx + 0.22f * cx * q * q, y + 0.55f + 0.18f * static_cast<float>(k), z + cz + 0.22f * cz * q * q};
            if (k > 0)
                draw_thick_line_3d(gfx, prev, p, k == 5 ? bytes(200, 180, 150) : bytes(38, 19, 25), horn_widths[k - 1]);
            prev = p;
        }
        const float sx = x + cx + 0.12f * cx, sz = z + cz + 0.12f * cz;
        // The corner index shifts the phase so that the four chains do not sway together.
        const float sway = 0.02f * std::sin(static_cast<float>(i) + 1.3f * time);
        for (int k = 0; k <= 9; ++k) {
            // The chain covers 82% of the way to the centre line, ending near the heart. The sine
            // below is zero at both ends and sags by 0.18 between them; alternating widths suggest
            // links. The point at k = 0 replaces the value left in prev by the horn.
            const float kk = 0.82f * static_cast<float>(k) / 9.0f;
            const Vec3 p{sx + kk * (x - sx), sway - 0.18f * std::sin(pi * static_cast<float>(k) / 9.0f) + y + 1.3f + 0.25f * kk,
                         sz + kk * (z - sz)};
            if (k > 0) draw_thick_line_3d(gfx, prev, p, bytes(70, 64, 72), (k - 1) % 2 == 0 ? 0.06f : 0.035f);
            prev = p;
        }
    }
}

void draw_heart(Gfx& gfx, Vec3 base, std::optional<Hue> hue, float health, float time, float side_x,
                float side_z) {
    health = clamp_health(health);
    const float x = base.x, y = base.y, z = base.z;
    const float p = frac(heart_beat_rate(health) * time);
    const auto bump = [](float v, float at) {
        const float d = (v - at) / 0.06f;
        return std::exp(-d * d);
    };
    // A beat is a strong bump followed by a weaker one at a fifth of the cycle. The pulse peaks at
    // about 1, so s swells the heart by about 9%.
    const float pulse = bump(p, 0.02f) + 0.65f * bump(p, 0.2f);
    const float s = 1.0f + 0.09f * pulse;
    const Vec3 m{x, y + 1.55f + 0.03f * std::sin(1.1f * time), z};
    // The lobes spread along the caller's sideways direction, so the heart keeps its outline
    // towards the camera. A zero direction puts both lobes on the vertical axis.
    const auto [fx, fz] = unit_xz(side_x, side_z);
    const ViewAxis axis = view_axis();
    const auto [ux, uz] = unit_xz(axis.x, axis.z);
    // Only the horizontal part of the view axis is used, so the shifts along it leave the height
    // of specks and cracks alone.
    const Vec3 toward{ux, 0.0f, uz};
    const auto tint = [&](Tint4 c) { return hue ? tint_heart(*hue, c) : c; };

    // Red falls from 0.76 at full health to 0.38 at none, and a beat adds up to about 0.2.
    const Tint4 col1 = tint(Tint4{0.38f + 0.38f * health + 0.2f * pulse, 0.02f + 0.04f * pulse, 0.07f, 1.0f});
    const Tint4 col4 = tint(Tint4{0.9f * col1.r, col1.g, col1.b, 1.0f});
    // Two mirrored lobes form the top, and the spheres below them shrink down the axis into a
    // point.
    draw_sphere_3d(gfx, m + Vec3{-0.21f * s * fx, 0.12f * s, -0.21f * s * fz}, 0.306f * s, col1);
    draw_sphere_3d(gfx, m + Vec3{0.21f * s * fx, 0.12f * s, 0.21f * s * fz}, 0.306f * s, col1);
    draw_sphere_3d(gfx, m + Vec3{0.0f, -0.05f * s, 0.0f}, 0.36f * s, col1);
    draw_sphere_3d(gfx, m + Vec3{0.0f, -0.22f * s, 0.0f}, 0.28f * s, col4);
    draw_sphere_3d(gfx, m + Vec3{0.0f, -0.36f * s, 0.0f}, 0.18f * s, col4);
    draw_sphere_3d(gfx, m + Vec3{0.0f, -0.46f * s, 0.0f}, 0.09f * s, col4);
    draw_sphere_3d(gfx, m + Vec3{-0.12f * s * fx, 0.2f * s, -0.12f * s * fz}, 0.1f * s, tint({1.0f, 0.75f, 0.7f, 0.75f}));

    for (int i = 0; i < 7; ++i) {
        const float a = 0.9f * static_cast<float>(i) + 0.4f;
        // The green channel flickers between 0.5 and 0.8, with the index keeping the specks out of
        // step.
        const float r = 0.5f + 0.3f * (0.5f + 0.5f * std::sin(static_cast<float>(i) + 3.0f * time));
        const Vec3 c = m + Vec3{0.22f * s * std::cos(a) * fx, 0.2f * s * std::sin(a) - 0.05f, 0.22f * s * std::cos(a) * fz} +
                       toward * 0.3f;
        draw_box_3d(gfx, c, {0.05f, 0.05f, 0.05f}, tint({1.0f, r, 0.45f, 0.8f}));
    }
    // The glow shells come after the solid spheres they surround; their alpha peaks near 0.28 and
    // 0.11 on the beat.
    draw_sphere_3d(gfx, m, 0.75f * s, tint({1.0f, 0.15f, 0.15f, 0.16f + 0.12f * pulse}));
    draw_sphere_3d(gfx, m, 1.1f * s, tint({1.0f, 0.1f, 0.1f, 0.06f + 0.05f * pulse}));

    const uint32_t cracks = heart_crack_count(health);
    for (uint32_t i = 0; i < cracks; ++i) {
        // The angle depends on the index alone, so existing cracks stay in place when falling
        // health adds another.
        const float a = 2.3f * static_cast<float>(i);
        const Vec3 q1 = m + Vec3{0.08f * std::cos(a) * fx, 0.1f * std::sin(a), 0.08f * std::cos(a) * fz};
        const Vec3 q2 = q1 + Vec3{0.25f * std::cos(a) * fx, 0.22f * std::sin(1.7f * a), 0.25f * std::cos(a) * fz};
        draw_thick_line_3d(gfx, q1 + toward * 0.37f, q2 + toward * 0.33f, tint({0.08f, 0.0f, 0.02f, 1.0f}), 0.025f);
    }

    // The bright wave runs outwards at 1.6 times the beat phase: it reaches the vein ends at p =
    // 0.625 and has left them for the rest of the beat. Low health dims the veins to 40%.
    const float yy = y + 0.02f, p2 = 1.6f * p, h2 = 0.4f + 0.6f * health;
    for (int j = 0; j < 8; ++j) {
        const float b = 0.785f * static_cast<float>(j) + 0.2f;
        const float cb = std::cos(b), sb = std::sin(b);
        Vec3 prev{x + 1.3f * cb, yy, z + 1.3f * sb};
        for (int k = 1; k <= 6; ++k) {
            const float u = static_cast<float>(k) / 6.0f;
            const float r = 1.3f + 2.2f * u;
            // A fixed value from ray and segment stands in for randomness. It shifts the point at
            // right angles to the ray, so the veins look crooked but do not crawl from frame to
            // frame.
            const float w = std::sin(static_cast<float>(3 + 7 * j + 3 * (k - 1)));
            const Vec3 pt{x + r * cb - 0.18f * w * sb, yy, z + r * sb + 0.18f * w * cb};
            const float d = (u - p2) / 0.18f;
            const float g = std::exp(-d * d);
            draw_thick_line_3d(gfx, prev, pt, tint({1.0f, 0.15f + 0.3f * g, 0.1f, (1.0f - 0.5f * u) * (0.25f + 0.7f * g) * h2}),
                               0.05f);
            prev = pt;
        }
    }

    for (int i = 0; i < 10; ++i) {
        // Each spark loops in about 2.9 seconds from its own starting phase. Over the loop it
        // rises 2 units, drifts out, shrinks from 0.05 to 0.01 and fades to nothing, so its
        // restart is not seen as a cut.
        const float u = frac(0.137f * static_cast<float>(i) + 0.35f * time);
        const float r = 0.2f + 0.5f * u;
        const float e = 0.01f + 0.04f * (1.0f - u);
        const float a = 2.4f * static_cast<float>(i);
        draw_box_3d(gfx, {m.x + r * std::cos(a), m.y - 0.2f + 2.0f * u, m.z + r * std::sin(a)}, {e, e, e},
                    tint({1.0f, 0.45f + 0.4f * (1.0f - u), 0.15f, 1.0f - u}));
    }
}

void draw_player_core_plinth(Gfx& gfx, const Game& game, float time, const Mat4* view) {
    if (can_be_seen(view, structure_reach(core_centre(game.map.core))))
        draw_core_plinth(gfx, core_centre(game.map.core), time);
}

void draw_rival_core_plinths(Gfx& gfx, const Game& game, float time, const Mat4* view) {
    // Adding the side to the time makes the chains of different sides sway out of step.
    for (const Rival& rival : game.rivals)
        if (rival_shown(game, rival) && can_be_seen(view, structure_reach(core_centre(rival.core))))
            draw_core_plinth(gfx, core_centre(rival.core), time + static_cast<float>(rival.side));
}

void draw_core_hearts(Gfx& gfx, const Game& game, const Cam& cam, float time, const Mat4* view) {
    // This is the floor direction at right angles to the eye direction for the same yaw: at yaw 0
    // the eye is towards +z and the side is +x.
    const float side_x = std::cos(cam.yaw), side_z = -std::sin(cam.yaw);
    if (can_be_seen(view, structure_reach(core_centre(game.map.core))))
        draw_heart(gfx, core_centre(game.map.core), std::nullopt, game.core_hp / 2000.0f, time, side_x, side_z);
    // Rivals share the player's scale of 2000 health, but get their side's hue and a time shift of
    // 0.37 per side, so the hearts do not beat in unison.
    for (const Rival& rival : game.rivals)
        if (rival_shown(game, rival) && can_be_seen(view, structure_reach(core_centre(rival.core))))
            draw_heart(gfx, core_centre(rival.core), side_hue(rival.side), rival.hp / 2000.0f,
                       time + 0.37f * static_cast<float>(rival.side), side_x, side_z);
}

}  // namespace bm
