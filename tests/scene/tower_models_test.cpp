// Tests of the tower bodies: parts by level, the stone models' bands and rungs, the aim, the
// flash brightening, the Rune tower's colour sets and the fog.
#include "scene/tower_models.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/immediate_shapes.h"
#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Runs draw_towers on a SceneFixture and reads back the draw calls its gfx recorded. Those calls
// carry no part names, so a box is recognised by its size and a ribbon by the height it starts
// from; changing a dimension in the model makes the matching lookup here find nothing. Each test
// fills game.towers, draws, then counts or locates parts. Calls pile up in gfx.calls, so a test
// that compares two draws must copy and clear them in between.
constexpr float eps = 1e-4f;

bool near3(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps; }

size_t boxes_sized(const RecordingGfx& gfx, Vec3 size) {
    size_t n = 0;
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawBox && near3(c.b, size)) ++n;
    return n;
}

// Returns the first match in draw order, or null. The pointer leads into gfx.calls, so it dangles
// once that vector is cleared or grows.
const GfxCall* box_sized(const RecordingGfx& gfx, Vec3 size) {
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawBox && near3(c.b, size)) return &c;
    return nullptr;
}

const GfxCall* last_box_sized(const RecordingGfx& gfx, Vec3 size) {
    for (auto c = gfx.calls.rbegin(); c != gfx.calls.rend(); ++c)
        if (c->op == GfxOp::DrawBox && near3(c->b, size)) return &*c;
    return nullptr;
}

// Ribbons (four-vertex meshes) whose first end lies at height y.
size_t ribbons_from_height(const RecordingGfx& gfx, float y) {
    size_t n = 0;
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawMesh && c.vertices.size() == 4 &&
            std::abs((c.vertices[0].position.y + c.vertices[1].position.y) * 0.5f - y) < eps)
            ++n;
    return n;
}

// A tile index is row x 16 + column, so 3 * 16 + 4 is column 4, row 3, with its centre at x 4.5, z
// 3.5. Fields not set here keep their defaults.
Tower tower_at(TileIndex tile, TowerKind kind, uint32_t level, bool hero = false) {
    Tower t;
    t.tile = tile;
    t.kind = kind;
    t.level = level;
    t.hero = hero;
    return t;
}

constexpr Vec3 head_size{0.15f, 0.14f, 0.15f};

TEST(TowerModels, MasterArrowGrowsSpikesHeadsBannerAndHornsByLevel) {
    struct Case {
        uint32_t level;
        size_t spikes, heads, banners, horns;
    };
    for (Case c : {Case{1, 6, 1, 0, 0}, Case{2, 8, 2, 1, 2}, Case{3, 10, 4, 1, 2}}) {
        SCOPED_TRACE(c.level);
        SceneFixture f;
        f.game.towers = {tower_at(5 * 16 + 5, TowerKind::Arrow, c.level)};
        draw_towers(f.gfx, f.game);
        // At level 3 p is 1.63, so spikes start at 1.66 and horns at 1.68. That gap of 0.02 is far
        // wider than eps, so neither count picks up the other's ribbons.
        const float p = 1.03f + 0.3f * static_cast<float>(c.level - 1);
        EXPECT_EQ(ribbons_from_height(f.gfx, p + 0.03f), c.spikes);
        EXPECT_EQ(boxes_sized(f.gfx, head_size), c.heads);
        EXPECT_EQ(boxes_sized(f.gfx, {0.22f, 0.34f, 0.02f}), c.banners);
        EXPECT_EQ(ribbons_from_height(f.gfx, p + 0.05f), c.level == 3 ? c.horns : 0u);
    }
}

TEST(TowerModels, StoneArrowBandsAndRungsByWallHeight) {
    struct Case {
        uint32_t level;
        size_t bands, rungs;
    };
    for (Case c : {Case{1, 3, 6}, Case{2, 4, 8}, Case{3, 6, 10}}) {
        SCOPED_TRACE(c.level);
        SceneFixture f;
        f.game.towers = {tower_at(5, TowerKind::Arrow, c.level, true)};
        draw_towers(f.gfx, f.game);
        EXPECT_EQ(boxes_sized(f.gfx, {0.68f, 0.025f, 0.68f}), c.bands);
        EXPECT_EQ(boxes_sized(f.gfx, {0.2f, 0.025f, 0.03f}), c.rungs);
        EXPECT_EQ(boxes_sized(f.gfx, {0.09f, 0.09f, 0.09f}), c.level);  // lamps
    }
    SceneFixture f;
    f.game.towers = {tower_at(5, TowerKind::Arrow, 1, true)};
    draw_towers(f.gfx, f.game);
    const GfxCall* first_band = box_sized(f.gfx, {0.68f, 0.025f, 0.68f});
    ASSERT_NE(first_band, nullptr);
    EXPECT_NEAR(first_band->a.y, 0.22f, eps);
}

TEST(TowerModels, CannonAimTurnsOnlyTheGun) {
    SceneFixture f;
    Tower cannon = tower_at(3 * 16 + 4, TowerKind::Cannon, 2);
    f.game.towers = {cannon};
    draw_towers(f.gfx, f.game);
    // A copy, because the clear below empties the record and the two draws are later compared call
    // by call.
    const std::vector<GfxCall> level = f.gfx.calls;
    f.gfx.calls.clear();
    // A quarter turn: the muzzle's offset in x and z goes from (0.56, 0) to (0, 0.56), so a
    // growing aim turns +x towards +z. Its height g = 0.99 stays the same.
    f.game.towers[0].aim = 1.5707963f;
    draw_towers(f.gfx, f.game);
    const Vec3 centre{4.5f, 0.0f, 3.5f};
    const float g = 0.84f + 0.15f;
    const GfxCall* muzzle = last_box_sized(f.gfx, {0.26f, 0.26f, 0.26f});
    ASSERT_NE(muzzle, nullptr);
    EXPECT_TRUE(near3(muzzle->a, centre + Vec3{0.0f, g, 0.56f}));
    RecordingGfx straight;
    straight.calls = level;
    const GfxCall* old_muzzle = last_box_sized(straight, {0.26f, 0.26f, 0.26f});
    ASSERT_NE(old_muzzle, nullptr);
    EXPECT_TRUE(near3(old_muzzle->a, centre + Vec3{0.56f, g, 0.0f}));
    // Drums, bolts and deck stay where they were.
    ASSERT_EQ(level.size(), f.gfx.calls.size());
    // With equal call counts, index k stands for the same part in both draws. This holds only
    // while the drawing order does not depend on the aim.
    for (size_t k = 0; k < level.size(); ++k) {
        if (level[k].op != GfxOp::DrawBox) continue;
        const Vec3 s = level[k].b;
        // The drum's height at level 2 is (0.4 + 0.15) / 3, about 0.183. Boxes of other sizes are
        // passed over, since the gun's parts are expected to move.
        const bool drum_part = near3(s, {0.86f, (0.4f + 0.15f) / 3.0f, 0.688f}) || near3(s, {0.045f, 0.045f, 0.045f}) ||
                               near3(s, {0.66f, 0.08f, 0.66f});
        if (drum_part) {
            EXPECT_TRUE(near3(level[k].a, f.gfx.calls[k].a)) << k;
        }
    }
}

TEST(TowerModels, FlashBrightensStoneByTwoAndMasterByNineteenSixteenthsButNotLamps) {
    struct Case {
        bool hero;
        Vec3 size;   // a dark part of the model
        float base;  // its red before the flash's factor
        float quiet, lit;
    };
    // A tower at rest is already dimmed, stone by 0.75 and master by 0.8. A flash replaces these
    // with 1.5 and 1.55, ratios of 2 and 1.9375. The master part's red of 34 thus goes from about
    // 27 to about 53.
    for (Case c : {Case{true, {0.94f, 0.08f, 0.94f}, 0.1891f, 0.75f, 1.5f},
                   Case{false, {0.92f, 0.14f, 0.92f}, 34.0f / 255.0f, 0.8f, 1.55f}}) {
        SCOPED_TRACE(c.hero);
        for (float flash : {0.0f, 0.5f}) {
            SceneFixture f;
            Tower t = tower_at(5, TowerKind::Arrow, 2, c.hero);
            t.flash = flash;
            f.game.towers = {t};
            draw_towers(f.gfx, f.game);
            const GfxCall* part = box_sized(f.gfx, c.size);
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->color.r, colour_byte(c.base * (flash > 0.0f ? c.lit : c.quiet)));
            if (c.hero) {
                const GfxCall* lamp = box_sized(f.gfx, {0.09f, 0.09f, 0.09f});
                ASSERT_NE(lamp, nullptr);
                EXPECT_EQ(lamp->color, (Color{240, 200, 70, 255}));
            }
        }
    }
}

TEST(TowerModels, RuneDarkForMastersPaleForHeroesAndHeroesMagicIsStone) {
    for (bool hero : {false, true}) {
        SCOPED_TRACE(hero);
        SceneFixture f;
        f.game.towers = {tower_at(5, TowerKind::Rune, 1, hero)};
        draw_towers(f.gfx, f.game);
        const GfxCall* base = box_sized(f.gfx, {0.96f, 0.14f, 0.96f});
        ASSERT_NE(base, nullptr);
        // Only red is compared, at the resting factor 0.75: about 93 for the pale set, between 52
        // and 53 for the dark one.
        EXPECT_EQ(base->color.r, hero ? colour_byte(0.4868f * 0.75f) : colour_byte(70.0f / 255.0f * 0.75f));
        EXPECT_EQ(boxes_sized(f.gfx, head_size), 0u);
    }
    SceneFixture f;
    f.game.towers = {tower_at(5, TowerKind::Magic, 1, true)};
    draw_towers(f.gfx, f.game);
    EXPECT_EQ(boxes_sized(f.gfx, {0.58f, 0.08f, 0.58f}), 1u);         // the stone cap
    EXPECT_EQ(boxes_sized(f.gfx, {0.34f, 1.2f, 0.34f}), 0u);          // no master spire
    EXPECT_EQ(boxes_sized(f.gfx, head_size), 0u);
}

TEST(TowerModels, UnseenTowerAndUnknownKindDrawNothing) {
    SceneFixture f;
    f.fog_everything();
    f.game.towers = {tower_at(5, TowerKind::Arrow, 1), tower_at(6, TowerKind::Rune, 3, true)};
    draw_towers(f.gfx, f.game);
    EXPECT_TRUE(f.gfx.calls.empty());
    f.see(6, 0);
    draw_towers(f.gfx, f.game);
    EXPECT_FALSE(f.gfx.calls.empty());

    SceneFixture g;
    // 7 lies outside the kinds 0 to 3 drawn in the next test. Both hero values are tried because
    // masters and heroes get different models.
    g.game.towers = {tower_at(5, static_cast<TowerKind>(7), 1), tower_at(5, static_cast<TowerKind>(7), 1, true)};
    draw_towers(g.gfx, g.game);
    EXPECT_TRUE(g.gfx.calls.empty());
}

TEST(TowerModels, LevelZeroAndEdgeTilesGiveFiniteGeometry) {
    SceneFixture f;
    // Tile 255 is column 15, row 15, the last of a 16 x 16 map. Level 0 matters because level - 1
    // on an unsigned level wraps to 4294967295. All 24 towers share one tile, which is harmless as
    // only finiteness is checked.
    for (uint8_t k = 0; k < 4; ++k)
        for (bool hero : {false, true})
            for (uint32_t level : {0u, 1u, 3u}) f.game.towers.push_back(tower_at(255, static_cast<TowerKind>(k), level, hero));
    draw_towers(f.gfx, f.game);
    EXPECT_FALSE(f.gfx.calls.empty());
    EXPECT_TRUE(scene_test::all_finite(f.gfx));
}

}  // namespace
}  // namespace bm
