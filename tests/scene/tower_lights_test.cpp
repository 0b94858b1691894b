// Tests of the tower lights: ember pulse and heights, the flash, the muzzle fire, the rune
// stones, the heroes' dark towers and the phase by list place.
#include "scene/tower_lights.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/immediate_shapes.h"
#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Used by near3 and by the direct checks, so box sizes and positions share one tolerance.
constexpr float eps = 1e-4f;

// Compares axis by axis. A NaN on any axis makes its comparison false, so it never counts as near.
bool near3(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps; }

// Recorded calls carry no names, so a part is found by its box size, which works only while that
// size is unique to it. The pointers lead into gfx.calls and go stale once it is cleared or grows.
std::vector<const GfxCall*> boxes_sized(const RecordingGfx& gfx, Vec3 size) {
    std::vector<const GfxCall*> out;
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawBox && near3(c.b, size)) out.push_back(&c);
    return out;
}

// Flash and aim keep the defaults of Tower; tests that need them set them on the result.
Tower tower_at(TileIndex tile, TowerKind kind, uint32_t level, bool hero = false) {
    Tower t;
    t.tile = tile;
    t.kind = kind;
    t.level = level;
    t.hero = hero;
    return t;
}

TEST(TowerLights, ArrowEmbersPulseAtTheirHeightsAndFlashAddsTwice) {
    // At time 0 the first tower's pulse is at its middle, so alpha is the plain 0.55. A flash of
    // 0.1 adds twice its value and gives 0.75.
    for (float flash : {0.0f, 0.1f}) {
        SCOPED_TRACE(flash);
        SceneFixture f;
        Tower t = tower_at(0, TowerKind::Arrow, 1);
        t.flash = flash;
        f.game.towers = {t};
        draw_tower_lights(f.gfx, f.game, 0.0f);
        const float heights[3] = {0.415f, 0.605f, 0.795f};
        // Each band is narrower than the one below it, and that difference in size lets
        // boxes_sized find one band at a time.
        const float widths[3] = {0.61f, 0.57f, 0.53f};
        for (int k = 0; k < 3; ++k) {
            const auto band = boxes_sized(f.gfx, {widths[k], 0.025f, widths[k]});
            ASSERT_EQ(band.size(), 1u);
            EXPECT_NEAR(band[0]->a.y, heights[k], eps);
            EXPECT_EQ(band[0]->color.a, colour_byte(0.55f + 2.0f * flash));
        }
        const auto slits = boxes_sized(f.gfx, {0.05f, 0.18f, 0.02f});
        ASSERT_EQ(slits.size(), 2u);
        EXPECT_NEAR(slits[0]->a.y, 0.45f, eps);
    }
}

TEST(TowerLights, CannonMuzzleGrowsWithFlash) {
    SceneFixture f;
    Tower t = tower_at(0, TowerKind::Cannon, 1);
    t.flash = 0.2f;
    t.aim = 0.0f;
    f.game.towers = {t};
    draw_tower_lights(f.gfx, f.game, 0.0f);
    const auto spheres = scene_test::calls_of(f.gfx, GfxOp::DrawSphere);
    ASSERT_EQ(spheres.size(), 2u);
    // A flash of 0.2 gives the two spheres the sizes 0.16 and 0.32, the second twice the first.
    EXPECT_NEAR(spheres[0]->value, 0.16f, eps);
    EXPECT_NEAR(spheres[1]->value, 0.32f, eps);
    // With aim 0 the barrel points along x, so the fire sits 0.7 from the tile's centre on that
    // axis and z stays at 0.5.
    EXPECT_TRUE(near3(spheres[0]->a, {0.5f + 0.7f, 0.6f + 0.24f, 0.5f}));
}

TEST(TowerLights, RuneStonesByLevelAndCircling) {
    for (uint32_t level : {1u, 3u}) {
        SCOPED_TRACE(level);
        for (bool hero : {false, true}) {
            SceneFixture f;
            f.game.towers = {tower_at(0, TowerKind::Rune, level, hero)};
            draw_tower_lights(f.gfx, f.game, 0.5f);
            const auto stones = boxes_sized(f.gfx, {0.1f, 0.12f, 0.1f});
            // Level 1 has three stones and level 3 has five, with or without a hero.
            ASSERT_EQ(stones.size(), level + 2);
            // The first stone is on a circle of radius 0.62 around the tile's centre. At time 0.5
            // it has turned 0.6 radians, which fits 1.2 radians per unit of time.
            EXPECT_NEAR(stones[0]->a.x, 0.5f + 0.62f * std::cos(0.6f), eps);
            EXPECT_NEAR(stones[0]->a.z, 0.5f + 0.62f * std::sin(0.6f), eps);
        }
    }
}

TEST(TowerLights, HeroesArrowAndCannonStayDarkAndHiddenTowersStillCount) {
    SceneFixture f;
    f.game.towers = {tower_at(0, TowerKind::Arrow, 3, true), tower_at(1, TowerKind::Cannon, 3, true)};
    draw_tower_lights(f.gfx, f.game, 1.0f);
    // Not one call may be recorded, whereas a hero's rune tower keeps its stones, as the test
    // above shows.
    EXPECT_TRUE(f.gfx.calls.empty());

    // A hidden first tower still shifts the second's phase by one radian.
    SceneFixture g;
    g.fog_everything();
    g.see(1, 0);
    g.game.towers = {tower_at(0, TowerKind::Arrow, 1), tower_at(1, TowerKind::Arrow, 1)};
    draw_tower_lights(g.gfx, g.game, 0.0f);
    const auto band = boxes_sized(g.gfx, {0.61f, 0.025f, 0.61f});
    ASSERT_EQ(band.size(), 1u);
    // The band stands over tile 1, so it belongs to the second tower.
    EXPECT_NEAR(band[0]->a.x, 1.5f, eps);
    // One radian at time 0 gives 0.55 + 0.35 * sin(1), about 0.84. Had the hidden tower been left
    // out of the count, the result would be 0.55.
    EXPECT_EQ(band[0]->color.a, colour_byte(std::min(1.0f, 0.55f + 0.35f * std::sin(1.0f))));
}

TEST(TowerLights, EveryModelGivesFiniteGeometry) {
    SceneFixture f;
    // Runs through four kinds, with and without a hero, at three levels: 24 towers stacked on one
    // tile. The overlap does not matter, since only finite numbers are checked, and level 0 tries
    // the lowest value the unsigned field can hold.
    for (uint8_t k = 0; k < 4; ++k)
        for (bool hero : {false, true})
            for (uint32_t level : {0u, 1u, 3u}) f.game.towers.push_back(tower_at(17, static_cast<TowerKind>(k), level, hero));
    draw_tower_lights(f.gfx, f.game, 0.0f);
    EXPECT_FALSE(f.gfx.calls.empty());
    EXPECT_TRUE(scene_test::all_finite(f.gfx));
}

}  // namespace
}  // namespace bm
