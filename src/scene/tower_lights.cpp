// tower_lights: the glowing, moving parts of the towers: embers, muzzle fire, orbs, shards,
// windows and the circling rune stones.
#include "scene/tower_lights.h"

#include <algorithm>
#include <cmath>

#include "scene/immediate_shapes.h"
#include "scene/picking.h"
#include "scene/tower_models.h"

namespace bm {

namespace {

// Draws the lights that sit on the tower bodies, afresh on each call with no state kept between
// calls. draw_tower_lights walks the tower list, skips towers that are hidden or out of view,
// fills a LightFrame and hands it to the function for that kind and owner. Motion comes purely
// from the time, the tower's list index, its level and its flash. The heights repeat formulas from
// tower_models.cpp, so a change to a body there must be matched here or the lights drift off it.
constexpr float pi = 3.14159265f;

struct LightFrame {
    Vec3 origin;
    float t = 0.0f;
    float i = 0.0f;  // the tower's place in the list, as a phase
    // Level minus one, so level 1 has the base height and level 3 adds two steps of growth.
    float j = 0.0f;
    float flash = 0.0f;

    Vec3 at(float x, float y, float z) const { return origin + Vec3{x, y, z}; }
    // The sine alone swings between 0.2 and 0.9. The flash adds twice its value and the sum is
    // capped at 1, so a flash of 0.4 gives full brightness at any phase (0.2 + 0.8).
    float pulse() const { return std::min(1.0f, 0.55f + 0.35f * std::sin(2.2f * t + i) + 2.0f * flash); }
    float window(int r) const {
        // Ranges from 0.4 to 1. Each row lags the one before by 0.8 radians, so the bright spot
        // climbs from row to row.
        return 0.4f + 0.6f * (0.5f + 0.5f * std::sin(2.5f * t - 0.8f * static_cast<float>(r) + i));
    }
};

// Four window boxes of a row: +x, -x, +z, -z.
void window_row(Gfx& gfx, const LightFrame& f, float y, float inset, Vec3 x_size, Vec3 z_size, Tint4 colour) {
    draw_box_3d(gfx, f.at(inset, y, 0), x_size, colour);
    draw_box_3d(gfx, f.at(-inset, y, 0), x_size, colour);
    draw_box_3d(gfx, f.at(0, y, inset), z_size, colour);
    draw_box_3d(gfx, f.at(0, y, -inset), z_size, colour);
}

void master_arrow_lights(Gfx& gfx, const LightFrame& f) {
    const float h = 1.0f + 0.3f * f.j;
    const float p = f.pulse();
    static constexpr float widths[3] = {0.61f, 0.57f, 0.53f};
    // The centre of band k lies on the top of the k-th tier of draw_master_arrow: at level 1 that
    // is 0.415, 0.605 and 0.795, at level 2 the first is 0.49. The widths fall between those of
    // the two tiers that meet there.
    for (int k = 1; k <= 3; ++k)
        draw_box_3d(gfx, f.at(0, 0.225f + 0.25f * static_cast<float>(k) * (h - 0.24f), 0),
                    {widths[k - 1], 0.025f, widths[k - 1]}, {1.0f, 0.22f, 0.08f, p});
    const Tint4 slit{1.0f, 0.35f, 0.1f, 0.9f};
    const float y = 0.45f * h;
    draw_box_3d(gfx, f.at(0, y, 0.31f), {0.05f, 0.18f, 0.02f}, slit);
    draw_box_3d(gfx, f.at(0.31f, y, 0), {0.02f, 0.18f, 0.05f}, slit);
    draw_box_3d(gfx, f.at(0, y, -0.31f), {0.05f, 0.18f, 0.02f}, slit);
    draw_box_3d(gfx, f.at(-0.31f, y, 0), {0.02f, 0.18f, 0.05f}, slit);
}

void master_cannon_lights(Gfx& gfx, const LightFrame& f, float aim) {
    const float h = 0.6f + 0.15f * f.j;
    const float fire = 1.0f + 3.0f * f.flash;
    // Same direction and height as the barrel in draw_master_cannon: h + 0.24 equals its 0.84 +
    // 0.15 j, and 0.7 is just past the front of the muzzle cube (0.56 + 0.13).
    const Vec3 muzzle = f.at(0.7f * std::cos(aim), h + 0.24f, 0.7f * std::sin(aim));
    draw_sphere_3d(gfx, muzzle, 0.1f * fire, {1.0f, 0.5f, 0.1f, 0.95f});
    draw_sphere_3d(gfx, muzzle, 0.2f * fire, {1.0f, 0.3f, 0.05f, 0.3f});
    const float p = f.pulse();
    // The two bands sit in the middle of the 0.02 gaps between the three drums, at about 0.293 and
    // 0.447 on level 1.
    for (int k = 1; k <= 2; ++k)
        draw_box_3d(gfx, f.at(0, 0.14f + static_cast<float>(k) * (h - 0.14f) / 3.0f, 0), {0.84f, 0.02f, 0.84f},
                    {1.0f, 0.22f, 0.08f, p});
}

void master_magic_lights(Gfx& gfx, const LightFrame& f, uint32_t level) {
    const float h = 1.2f + 0.3f * f.j;
    // The orb bobs by 0.05 around h + 0.42, the height where the prongs of draw_master_magic end.
    const float o = h + 0.42f + 0.05f * std::sin(2.0f * f.t + f.i);
    const float g = 1.0f + 0.1f * std::sin(4.0f * f.t + f.i) + 2.0f * f.flash;
    draw_sphere_3d(gfx, f.at(0, o, 0), 0.15f * g, {0.85f, 0.3f, 1.0f, 0.95f});
    draw_sphere_3d(gfx, f.at(0, o, 0), 0.32f * g, {0.7f, 0.2f, 1.0f, 0.22f});
    // Widened before adding, so that the largest 32-bit level cannot wrap to zero shards.
    const uint64_t shards = uint64_t{level} + 1;
    for (uint64_t k = 0; k < shards; ++k) {
        const float kf = static_cast<float>(k);
        const float a = 2.1f * kf + 1.5f * f.t;
        draw_box_3d(gfx, f.at(0.42f * std::cos(a), o + 0.12f * std::sin(kf + 2.0f * f.t), 0.42f * std::sin(a)),
                    {0.05f, 0.12f, 0.05f}, {0.85f, 0.4f, 1.0f, 0.9f});
    }
    static constexpr float rows[3] = {0.45f, 0.62f, 0.79f};
    for (int r = 0; r < 3; ++r)
        window_row(gfx, f, rows[r] * h, 0.175f, {0.02f, 0.07f, 0.08f}, {0.08f, 0.07f, 0.02f}, {1.0f, 0.25f, 0.4f, f.window(r)});
}

void heroes_magic_lights(Gfx& gfx, const LightFrame& f) {
    const float h = 1.2f + 0.3f * f.j;
    // Mean height is h + 0.45, above the slab that draw_stone_magic puts on top of its shaft.
    const float o = 1.65f + 0.3f * f.j + 0.06f * std::sin(2.0f * f.t + f.i);
    const float g = 1.0f + 0.1f * std::sin(4.0f * f.t + f.i) + 2.0f * f.flash;
    draw_sphere_3d(gfx, f.at(0, o, 0), 0.16f * g, {0.85f, 0.5f, 1.0f, 0.95f});
    draw_sphere_3d(gfx, f.at(0, o, 0), 0.3f * g, {0.7f, 0.3f, 1.0f, 0.25f});
    static constexpr float rows[3] = {0.35f, 0.57f, 0.79f};
    for (int r = 0; r < 3; ++r)
        window_row(gfx, f, rows[r] * h, 0.21f, {0.02f, 0.08f, 0.1f}, {0.1f, 0.08f, 0.02f}, {0.8f, 0.45f, 1.0f, f.window(r)});
}

void rune_lights(Gfx& gfx, const LightFrame& f, uint32_t level) {
    const float h = 1.4f + 0.25f * f.j;
    const float g = 1.0f + 0.12f * std::sin(3.0f * f.t + f.i) + 2.5f * f.flash;
    draw_sphere_3d(gfx, f.at(0, h + 0.34f, 0), 0.1f * g, {1.0f, 0.75f, 0.3f, 0.95f});
    draw_sphere_3d(gfx, f.at(0, h + 0.36f, 0), 0.24f * g, {1.0f, 0.55f, 0.15f, 0.22f});
    for (int r = 0; r < 4; ++r) {
        const float rf = static_cast<float>(r);
        const float alpha = 0.35f + 0.65f * (0.5f + 0.5f * std::sin(2.0f * f.t - 0.9f * rf + f.i));
        // Rows divide the height above 0.5 into quarters, at 0.5, 0.725, 0.95 and 1.175 on level
        // 1, and move inwards by 0.025 each to follow the narrowing tiers.
        window_row(gfx, f, 0.5f + 0.25f * rf * (h - 0.5f), 0.37f - 0.025f * rf, {0.02f, 0.1f, 0.12f}, {0.12f, 0.1f, 0.02f},
                   {0.35f, 0.8f, 1.0f, alpha});
    }
    // At least two even at level 0, so the division below never meets zero. Level 1 has three
    // stones, 120 degrees apart.
    const uint64_t stones = uint64_t{level} + 2;
    for (uint64_t k = 0; k < stones; ++k) {
        const float kf = static_cast<float>(k);
        const float a = 2.0f * pi * kf / static_cast<float>(stones) + 1.2f * f.t;
        const Vec3 c = f.at(0.62f * std::cos(a), 0.7f * h + 0.08f * std::sin(kf + 2.0f * f.t), 0.62f * std::sin(a));
        draw_box_3d(gfx, c, {0.1f, 0.12f, 0.1f}, {0.3f, 0.75f, 1.0f, 0.9f});
        draw_sphere_3d(gfx, c, 0.12f, {0.3f, 0.7f, 1.0f, 0.2f});
    }
}

}  // namespace

void draw_tower_lights(Gfx& gfx, const Game& game, float time, const Mat4* view) {
    for (size_t index = 0; index < game.towers.size(); ++index) {
        const Tower& tower = game.towers[index];
        // Skipped towers still use up their index, so the phase of the others does not jump when
        // one is revealed or leaves the view.
        if (!tower_shown(game, tower)) continue;
        const MapPoint c = tile_center(tower.tile);
        // A tower's lamps rise at most 0.3 a level above 3 units and reach 1.5 aside.
        const float levels = static_cast<float>(std::max<int64_t>(static_cast<int64_t>(tower.level) - 1, 0));
        if (!can_be_seen(view, reach_around(c.x, c.y, 1.5f, -0.5f, 3.0f + 0.4f * levels))) continue;
        LightFrame f;
        f.origin = {c.x, 0.0f, c.y};
        f.t = time;
        f.i = static_cast<float>(index);
        // Subtracted as a signed number: level 0 gives -1 instead of wrapping to a huge value.
        f.j = static_cast<float>(static_cast<int64_t>(tower.level) - 1);
        f.flash = tower.flash;
        // Tested before the owner because both owners' Rune towers share these lights.
        if (tower.kind == TowerKind::Rune) {
            rune_lights(gfx, f, tower.level);
        } else if (tower.hero) {
            // The heroes' Arrow and Cannon towers have no lights here.
            if (tower.kind == TowerKind::Magic) heroes_magic_lights(gfx, f);
        } else {
            switch (tower.kind) {
            case TowerKind::Arrow: master_arrow_lights(gfx, f); break;
            case TowerKind::Cannon: master_cannon_lights(gfx, f, tower.aim); break;
            case TowerKind::Magic: master_magic_lights(gfx, f, tower.level); break;
            default: break;
            }
        }
    }
}

}  // namespace bm
