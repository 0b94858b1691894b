// gateways: portal arches and vortices, the Hero Gate's stonework, light and rubble.
#include "scene/gateways.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/thread_state.h"
#include "scene/immediate_shapes.h"
#include "scene/picking.h"

namespace bm {

namespace {

// Draws portals and the Hero Gate in two stages: stone shapes, then glows animated from a time
// value. Each public draw function tests the fog at the centre tile of the 3 x 3 block and the
// view, then builds its shapes around the block's centre, with a ruined gate skipping the fog
// test. A portal's owner picks a hue that reaches both arch and vortex, and a portal without one
// gets fixed greys and a shorter vortex. Nothing is stored between calls: motion comes from sines
// and fractions of the time passed in.
constexpr float pi = 3.14159265f;

Tint4 bytes(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Truncates towards zero, so a negative input gives a negative result: -0.25 stays -0.25. The
// result lies in 0 to 1 only for times that are not negative.
float frac(float v) { return v - std::trunc(v); }

// The signs are tested before the casts to unsigned, where -1 would turn into a huge number.
bool in_map(int64_t x, int64_t y) {
    const MapSize size = map_size();
    return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < size.w && static_cast<uint64_t>(y) < size.h;
}

// Row by row: on a map 85 wide, (3, 2) is 2 x 85 + 3 = 173. Callers test in_map first, since an x
// past the edge would land in the next row.
TileIndex index_of(int64_t x, int64_t y) { return static_cast<TileIndex>(y) * map_size().w + static_cast<TileIndex>(x); }

// The fog rule at the centre tile of a 3 x 3 structure; a centre off the map has no fog.
bool centre_shown(const Game& game, TilePoint top_left) {
    const int64_t x = int64_t{top_left.x} + 1, y = int64_t{top_left.y} + 1;
    if (!in_map(x, y)) return true;
    return tile_shown(game.map, index_of(x, y));
}

// A byte colour, or its tint with low level and span given in bytes.
Tint4 shade(const std::optional<Hue>& hue, Tint4 unowned, float low, float span) {
    if (!hue) return unowned;
    return tint_to_hue(*hue, low / 255.0f, span / 255.0f, Tint4{});
}

void draw_arch(Gfx& gfx, float X, float Z, const std::optional<Hue>& hue) {
    // The two slabs are stacked: the lower spans heights 0 to 0.1, the upper 0.1 to 0.18. At 2.9
    // wide the lower one stays inside the three tiles.
    draw_box_3d(gfx, {X, 0.05f, Z}, {2.9f, 0.1f, 2.9f}, shade(hue, bytes(56, 54, 60), 30, 28));
    draw_box_3d(gfx, {X, 0.14f, Z}, {2.4f, 0.08f, 1.4f}, shade(hue, bytes(64, 62, 68), 34, 32));
    static constexpr std::array<float, 5> offsets = {1.28f, 1.22f, 1.28f, 1.22f, 1.28f};
    // Steps of 0.36 under stones 0.34 tall leave joints of 0.02, while the offsets make every
    // other stone stand 0.06 further out.
    static constexpr std::array<float, 5> heights = {0.32f, 0.68f, 1.04f, 1.4f, 1.76f};
    static constexpr std::array<float, 5> greys = {62, 67, 72, 77, 82};
    static constexpr std::array<float, 5> lows = {33, 35, 38, 40, 43};
    static constexpr std::array<float, 5> spans = {31, 34, 36, 39, 41};
    const Tint4 bone = hue ? bytes(212, 200, 176) : bytes(150, 146, 140);
    for (float sign : {-1.0f, 1.0f}) {
        for (int k = 0; k < 5; ++k)
            draw_box_3d(gfx, {X + sign * offsets[k], heights[k], Z}, {0.42f, 0.34f, 0.5f},
                        shade(hue, bytes(greys[k], greys[k] - 2, greys[k] + 4), lows[k], spans[k]));
        // The stones reach 0.25 from the centre plane, so lines at 0.26 run just clear of their
        // front and back faces.
        for (float dz : {0.26f, -0.26f})
            draw_thick_line_3d(gfx, {X + sign * 0.98f, 0.2f, Z + dz}, {X + sign * 0.98f, 1.95f, Z + dz}, bone, 0.06f);
    }
    // Nine stones on a half ellipse from angle 0 to pi, 1.25 wide and 1.125 high about height 2.
    // The middle one, k = 4, sits at 3.125, and k % 3 cycles three shades.
    for (int k = 0; k <= 8; ++k) {
        const float a = static_cast<float>(k) * pi / 8.0f;
        const float j = static_cast<float>(k % 3);
        draw_box_3d(gfx, {X + 1.25f * std::cos(a), 2.0f + 1.125f * std::sin(a), Z}, {0.4f, 0.34f, 0.52f},
                    shade(hue, bytes(72 + 4 * j, 70 + 4 * j, 76 + 4 * j), 38 + 2 * j, 36 + 2 * j));
    }
    draw_box_3d(gfx, {X, 3.245f, Z}, {0.3f, 0.28f, 0.3f}, bone);
    // Points of the right horn, starting at 0.15, the side face of the 0.3 wide box at the crown.
    // The sign mirrors them for the left one.
    static constexpr std::array<std::array<float, 2>, 5> horn = {
        {{0.15f, 3.325f}, {0.2875f, 3.560209f}, {0.425f, 3.726043f}, {0.5625f, 3.773589f}, {0.7f, 3.688823f}}};
    // One width for each stretch between two points, hence four for five points, thinning towards
    // the tip.
    static constexpr std::array<float, 4> horn_widths = {0.0825f, 0.065f, 0.0475f, 0.03f};
    for (float sign : {-1.0f, 1.0f}) {
        draw_box_3d(gfx, {X + sign * 0.07f, 3.275f, Z + 0.155f}, {0.07f, 0.07f, 0.02f}, bytes(20, 8, 16));
        for (int k = 1; k < 5; ++k)
            draw_thick_line_3d(gfx, {X + sign * horn[k - 1][0], horn[k - 1][1], Z}, {X + sign * horn[k][0], horn[k][1], Z},
                               bone, horn_widths[k - 1]);
    }
}

void draw_vortex(Gfx& gfx, float X, float Z, const std::optional<Hue>& hue, float t) {
    // The swirling surface: one fan of 28 rim vertices facing +z.
    Color surface{20, 20, 25, 216};
    if (hue) {
        // Dividing by the strongest channel brings every hue to the same dark level, the floor of
        // 0.001 keeping black from dividing by zero. A hue of (0.5, 0.25, 0) gives fractions 0.26,
        // 0.14 and 0.02, so bytes 66, 35 and 5.
        const float m = std::max({hue->r, hue->g, hue->b, 0.001f});
        surface = {colour_byte(0.02f + hue->r * 0.24f / m), colour_byte(0.02f + hue->g * 0.24f / m),
                   colour_byte(0.02f + hue->b * 0.24f / m), 234};
    }
    std::array<MeshVertex, 29> vertices;
    std::array<uint16_t, 28 * 3> indices;
    const auto vertex = [&](Vec3 p) {
        return MeshVertex{p, {0.0f, 0.0f}, {surface.r, surface.g, surface.b, surface.a}, {0.0f, 0.0f, 1.0f, 0.0f}};
    };
    vertices[0] = vertex({X, 1.3f, Z});
    for (int i = 0; i < 28; ++i) {
        const float a = 6.2831855f * static_cast<float>(i) / 28.0f;
        vertices[i + 1] = vertex({X + 0.95f * std::cos(a), 1.3f + 1.55f * std::sin(a), Z});
    }
    size_t n = 0;
    for (int i = 1; i < 28; ++i) {
        indices[n++] = 0;
        indices[n++] = static_cast<uint16_t>(i);
        indices[n++] = static_cast<uint16_t>(i + 1);
    }
    // The loop above makes 27 triangles; this one joins rim vertex 28 back to vertex 1 and closes
    // the disc.
    indices[n++] = 0;
    indices[n++] = 28;
    indices[n++] = 1;
    gfx.draw_triangles(vertices, indices, TextureId{});

    // Radians turned per unit of time: an unowned portal swirls at an eighth of the speed of an
    // owned one.
    const float k = hue ? 2.0f : 0.25f;
    // Without a hue the alpha asked for is ignored and 0.25 is used.
    const auto spiral = [&](float alpha) {
        return hue ? tint_to_hue(*hue, 0.35f, 0.65f, Tint4{1, 1, 1, alpha}) : Tint4{0.45f, 0.42f, 0.5f, 0.25f};
    };
    // Three arms a third of a turn apart (2 pi / 3 is about 2.094). Along each arm u grows from 0
    // to 21/22, carrying its boxes outwards and adding up to 4.8 radians of twist.
    for (float phase : {0.0f, 2.094f, 4.188f}) {
        const float phi = k * t + phase;
        for (int j = 0; j < 22; ++j) {
            const float u = static_cast<float>(j) / 22.0f;
            const float e = 0.05f + 0.05f * u;
            draw_box_3d(gfx, {X + 0.95f * u * std::cos(5.0f * u + phi), 1.3f + 1.395f * u * std::sin(5.0f * u + phi), Z},
                        {e, e, e}, spiral(0.3f + 0.7f * u));
        }
    }
    for (int r = 0; r < 10; ++r) {
        const float rf = static_cast<float>(r);
        // The sine moves the alpha between 0.35 and 1. Each mark lags the one before by 0.6
        // radians, so the bright spot travels from mark 0 towards mark 9.
        Tint4 c = spiral(0.35f + 0.65f * (0.5f + 0.5f * std::sin(2.0f * t - 0.6f * rf)));
        if (!hue) c.a = 0.2f;
        Vec3 centre{};
        // Marks 0 to 5 sit in pairs on the pillars at heights 0.4, 1.0 and 1.6, left one first.
        // All marks lie at Z + 0.27, in front of the stones, whose faces reach 0.25 and 0.26.
        if (r < 6) {
            centre = {r % 2 == 0 ? X - 1.25f : X + 1.25f, 0.4f + 0.6f * static_cast<float>(r / 2), Z + 0.27f};
        } else {
            // Marks 6 to 9 spread over angles 0.47 to about 2.67, which is pi - 0.47, so they are
            // even about the crown.
            const float a = (rf - 6.0f) / 3.0f * pi * 0.7f + 0.47f;
            centre = {X + 1.25f * std::cos(a), 2.0f + 1.12f * std::sin(a), Z + 0.27f};
        }
        draw_box_3d(gfx, centre, {0.12f, 0.14f, 0.02f}, c);
    }
    // What follows needs a hue to tint with: the pulsing core, the sparks and the glow on the
    // floor.
    if (!hue) return;
    draw_sphere_3d(gfx, {X, 1.3f, Z}, 0.35f + 0.05f * std::sin(3.0f * t), tint_to_hue(*hue, 0.75f, 0.25f, Tint4{1, 1, 1, 0.5f}));
    for (int i = 0; i < 14; ++i) {
        const float fi = static_cast<float>(i);
        // The spark's age, 0 to 1, starting over every 2 units of time. Steps of 0.071, about
        // 1/14, spread the 14 sparks evenly over that cycle.
        const float p = frac(0.071f * fi + 0.5f * t);
        // Even sparks fly towards +z, odd ones towards -z. With age they close in on the middle,
        // rise a little, then fall, and both size and alpha shrink, so a spark has faded out when
        // it starts over.
        const float s = i % 2 == 0 ? p : -p;
        const float e = 0.015f + 0.045f * (1.0f - p);
        draw_box_3d(gfx, {X + 0.5f * std::cos(2.4f * fi) * (1.0f - p), 1.3f - 1.9f * p * p + 0.4f * p + 0.6f * std::sin(2.4f * fi), Z + 1.1f * s},
                    {e, e, e}, tint_to_hue(*hue, 0.65f, 0.35f, Tint4{1, 1, 1, 1.0f - p}));
    }
    // At height 0.2 the disc clears the upper slab of the arch, whose top is at 0.18.
    draw_disc_3d(gfx, {X, 0.2f, Z}, tint_to_hue(*hue, 0.25f, 0.65f, Tint4{1, 1, 1, 0.12f + 0.05f * std::sin(2.0f * t)}), 24,
                 1.1f);
}

Vec3 centre_of(TilePoint p) { return {static_cast<float>(p.x) + 1.5f, 0.0f, static_cast<float>(p.y) + 1.5f}; }

// A map keeps its gate while the match counts one or its block still stands (in ruins where the
// match has none); a gate taken off the map in the editor leaves nothing.
bool gate_stands(const Game& game) {
    if (game.gate_on) return true;
    const int64_t x = int64_t{game.map.gate.x} + 1, y = int64_t{game.map.gate.y} + 1;
    // The length of the tile list is tested apart from the map size, so a list shorter than the
    // map is not read past its end.
    return in_map(x, y) && index_of(x, y) < game.map.t.size() && game.map.t[index_of(x, y)].k == TileKind::Gate;
}

}  // namespace

std::optional<Hue> portal_hue(const Game& game, TilePoint portal) {
    if (!in_map(portal.x, portal.y)) return std::nullopt;
    const TileIndex i = index_of(portal.x, portal.y);
    if (i >= game.map.t.size()) return std::nullopt;
    // Hue index 1 is not used here. Any other owner falls to the default and gets the unowned
    // look.
    switch (game.map.t[i].o) {
    case Side::Player: return side_hue(0);
    case Side::Rival1: return side_hue(2);
    case Side::Rival2: return side_hue(3);
    case Side::Rival3: return side_hue(4);
    default: return std::nullopt;
    }
}

void draw_portal_arches(Gfx& gfx, const Game& game, const Mat4* view) {
    for (const TilePoint& portal : game.map.portals) {
        if (!centre_shown(game, portal)) continue;
        const Vec3 c = centre_of(portal);
        if (!can_be_seen(view, structure_reach(c))) continue;
        draw_arch(gfx, c.x, c.z, portal_hue(game, portal));
    }
}

void draw_portal_vortices(Gfx& gfx, const Game& game, float time, const Mat4* view) {
    for (const TilePoint& portal : game.map.portals) {
        if (!centre_shown(game, portal)) continue;
        const Vec3 c = centre_of(portal);
        if (!can_be_seen(view, structure_reach(c))) continue;
        draw_vortex(gfx, c.x, c.z, portal_hue(game, portal), time);
    }
}

void draw_gate_stonework(Gfx& gfx, const Game& game, const Mat4* view) {
    if (!gate_stands(game)) return;
    const Vec3 g = centre_of(game.map.gate);
    if (!can_be_seen(view, structure_reach(g))) return;
    const float X = g.x, Z = g.z;
    // Written as a negated test so that NaN counts as destroyed too. This branch comes before the
    // fog test, which is why rubble shows whatever the fog.
    if (!(game.gate_hp > 0.0f)) {
        // Offsets of block i are cos(1.7 i) and 0.8 sin(1.7 i): block 1 lies at -0.129, 0.793.
        // Being fixed, they keep the ruin the same in every frame.
        static constexpr std::array<std::array<float, 2>, 10> rubble = {{{1.0f, 0.0f},
                                                                         {-0.12884454f, 0.79333186f},
                                                                         {-0.9667982f, -0.20443296f},
                                                                         {0.3779781f, -0.7406516f},
                                                                         {0.8693974f, 0.39529082f},
                                                                         {-0.6020119f, 0.6387897f},
                                                                         {-0.7142651f, -0.5599002f},
                                                                         {0.78607064f, -0.4945093f},
                                                                         {0.51170367f, 0.68732965f},
                                                                         {-0.91793084f, 0.31739232f}}};
        for (const auto& r : rubble) gfx.draw_box({X + r[0], 0.15f, Z + r[1]}, {0.35f, 0.3f, 0.3f}, Color{150, 150, 160, 255});
        return;
    }
    if (!centre_shown(game, game.map.gate)) return;
    const Color dark{112, 116, 132, 255}, pale{150, 155, 172, 255}, banner{232, 234, 242, 255};
    const Color gold{230, 200, 100, 255}, blue{60, 90, 170, 255}, iron{56, 58, 66, 255};
    for (float sign : {-1.0f, 1.0f}) {
        const float x = X + sign * 1.1f;
        gfx.draw_box({x, 0.12f, Z}, {0.6f, 0.24f, 0.6f}, dark);
        gfx.draw_box({x, 1.0f, Z}, {0.45f, 1.8f, 0.45f}, pale);
        gfx.draw_box({x, 0.6f, Z}, {0.48f, 0.05f, 0.48f}, dark);
        gfx.draw_box({x, 1.2f, Z}, {0.48f, 0.05f, 0.48f}, dark);
        gfx.draw_box({x, 1.92f, Z}, {0.56f, 0.12f, 0.56f}, dark);
        // The banner's back is at Z + 0.24, level with the front of the dark bands, so the upper
        // band does not cut through it. The gold emblem starts where the banner's front ends, at
        // 0.26.
        gfx.draw_box({x, 1.35f, Z + 0.25f}, {0.32f, 0.7f, 0.02f}, banner);
        gfx.draw_box({x, 1.45f, Z + 0.265f}, {0.14f, 0.14f, 0.01f}, gold);
        gfx.draw_box({x, 1.02f, Z + 0.26f}, {0.32f, 0.05f, 0.02f}, blue);
    }
    gfx.draw_box({X, 2.1f, Z}, {2.8f, 0.3f, 0.55f}, pale);
    gfx.draw_box({X, 1.88f, Z}, {1.7f, 0.14f, 0.5f}, dark);
    gfx.draw_box({X, 2.32f, Z}, {2.2f, 0.14f, 0.5f}, dark);
    // Deeper than the beam, 0.58 against 0.55, so the gold shows on both faces.
    gfx.draw_box({X, 2.2f, Z}, {0.34f, 0.5f, 0.58f}, gold);
    // Bars span heights 1.025 to 1.875: they hang from the lower beam and leave the passage
    // beneath open.
    for (int n = 0; n < 5; ++n) gfx.draw_box({X - 0.6f + 0.3f * static_cast<float>(n), 1.45f, Z}, {0.05f, 0.85f, 0.05f}, iron);
    for (float y : {1.15f, 1.5f, 1.8f}) gfx.draw_box({X, y, Z}, {1.7f, 0.05f, 0.05f}, iron);
}

void draw_gate_light(Gfx& gfx, const Game& game, float t, const Mat4* view) {
    if (!(game.gate_hp > 0.0f) || !centre_shown(game, game.map.gate)) return;
    const Vec3 g = centre_of(game.map.gate);
    if (!can_be_seen(view, structure_reach(g))) return;
    const Vec3 c{g.x, 1.0f, g.z};
    // The core swells between 0.41 and 0.49 and so stays inside the fainter sphere of 0.8.
    draw_sphere_3d(gfx, c, 0.45f + 0.04f * std::sin(3.0f * t), {0.95f, 0.97f, 1.0f, 0.95f});
    draw_sphere_3d(gfx, c, 0.8f, {0.7f, 0.85f, 1.0f, 0.2f});
    for (int k = 0; k < 8; ++k) {
        // Steps of 0.785, about pi / 4, set eight rays evenly round the circle, all turning
        // together. Their reach of 0.9 up and down keeps the lowest tip at 0.1 above the ground.
        const float th = 0.6f * t + 0.785f * static_cast<float>(k);
        draw_thick_line_3d(gfx, c, {g.x + std::cos(th), 1.0f + 0.9f * std::sin(th), g.z}, {0.85f, 0.92f, 1.0f, 0.6f}, 0.05f);
    }
}

void draw_portals_and_gate(Gfx& gfx, const Game& game) {
    draw_portal_arches(gfx, game);
    draw_gate_stonework(gfx, game);
}

void draw_portal_and_gate_glows(Gfx& gfx, const Game& game, float time) {
    draw_portal_vortices(gfx, game, time);
    draw_gate_light(gfx, game, time);
}

}  // namespace bm
