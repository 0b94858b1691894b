/*
 * Checks how script zones become tile lists and points, and how script statements use them to
 * place units. Zone functions take no map argument, so the purely geometric tests set the map's
 * size with ScopedMapSize before calling them. Tile indices run row by row, y times the width plus
 * x, and the expected numbers rely on that. The later tests run a spawn statement against a small
 * match and read the outcome from the end or the whole of `game.ents`.
 */
#include "rules/script_zones.h"

#include "rules/script_statements.h"
#include "script_fixture.h"

#include <cmath>

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::Match;

TEST(ScriptZoneGeometry, TilesOfEachShape) {
    // With a width of 64, the rect from (2, 3) to (4, 3) starts at 3 * 64 + 2 = 194 and ends at
    // 196.
    ScopedMapSize size(64, 64);
    ZoneDoc tiles_zone;
    tiles_zone.shape = "tiles";
    // A repeated tile stays repeated, so (5, 5) gives 5 * 64 + 5 = 325 twice, while the two points
    // outside the map are dropped.
    tiles_zone.tiles = std::vector<TilePoint>{{5, 5}, {5, 5}, {-1, 2}, {64, 0}};
    ZoneDoc capital = test::circle_zone("c", 10, 10);
    capital.shape = "Circle";
    ZoneDoc empty_shape = test::circle_zone("c", 10, 10);
    empty_shape.shape = "";
    struct Case {
        const char* name;
        ZoneDoc zone;
        size_t count;
        // Despite its name, this is compared with the whole result; left empty, it leaves just the
        // count to be checked.
        std::vector<TileIndex> first;
    };
    const std::vector<Case> cases = {
        {"rect", test::rect_zone("r", 2, 3, 4, 3), 3, {194, 195, 196}},
        {"rect reversed", test::rect_zone("r", 4, 3, 2, 3), 3, {194, 195, 196}},
        {"circle", test::circle_zone("c", 10, 10), 13, {}},
        {"Circle", capital, 13, {}},
        {"empty shape", empty_shape, 13, {}},
        {"line", test::line_zone("l", 0, 0, 3, 0), 4, {0, 1, 2, 3}},
        {"tiles", tiles_zone, 2, {325, 325}},
        {"negative radius", test::circle_zone("c", 10, 10, -1.0f), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = zone_tiles(c.zone);
        EXPECT_EQ(got.size(), c.count);
        if (!c.first.empty()) { EXPECT_EQ(got, c.first); }
    }
}

TEST(ScriptZoneGeometry, HugeZonesGiveTheSameTilesAsTheMapHolds) {
    ScopedMapSize size(64, 64);
    EXPECT_EQ(zone_tiles(test::circle_zone("c", 10, 10, 1e9f)).size(), 64u * 64u);
    // Corners of 1e30 fit no integer type, and C++ leaves such a conversion undefined, so the
    // limits have to be cut to the map first.
    EXPECT_EQ(zone_tiles(test::rect_zone("r", -1e30f, -1e30f, 1e30f, 1e30f)).size(), 64u * 64u);
    // A far-reaching line through the map's row 5 covers that row once, in order.
    const auto row = zone_tiles(test::line_zone("l", -1e12f, 5.0f, 1e12f, 5.0f));
    ASSERT_EQ(row.size(), 64u);
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i], 5u * 64u + i);
    // Of this long diagonal the map holds (0, 0) to (63, 63), which is 64 tiles with 4095 as the
    // last.
    const auto diag = zone_tiles(test::line_zone("l", -100.0f, -100.0f, 200.0f, 200.0f));
    ASSERT_EQ(diag.size(), 64u);
    EXPECT_EQ(diag.front(), 0u);
    EXPECT_EQ(diag.back(), 63u * 64u + 63u);
}

TEST(ScriptZoneGeometry, Contains) {
    const ZoneDoc circle = test::circle_zone("c", 10, 10);
    EXPECT_TRUE(zone_contains(circle, 12.4f, 10.6f));
    EXPECT_FALSE(zone_contains(circle, 12.6f, 10.5f));
    const ZoneDoc line = test::line_zone("l", 0, 0, 3, 0);
    // A line has tiles but contains no point, not even one in the middle of tile (1, 0), which it
    // covers.
    EXPECT_FALSE(zone_contains(line, 1.5f, 0.5f));
    const ZoneDoc rect = test::rect_zone("r", 2, 2, 5, 7);
    // The far corner's tile belongs to the rect whole: with corner 5, x runs up to but not
    // including 6.0.
    EXPECT_TRUE(zone_contains(rect, 5.9f, 7.9f));
    EXPECT_FALSE(zone_contains(rect, 6.0f, 3.0f));
    ZoneDoc no_corner = rect;
    // Without its second corner a rect contains nothing, rather than falling back to a single
    // tile.
    no_corner.to.reset();
    EXPECT_FALSE(zone_contains(no_corner, 3.0f, 3.0f));
}

TEST(ScriptZoneGeometry, KindNames) {
    EXPECT_EQ(unit_kind_from_script_name(" Battlemage "), 21);
    EXPECT_EQ(unit_kind_from_script_name("knight"), 5);
    EXPECT_EQ(unit_kind_from_script_name("CHAINBREAKER"), 12);
    // Trader gets 255, the same answer as an unknown name or an empty one.
    EXPECT_EQ(unit_kind_from_script_name("Trader"), 255);
    // Trimming covers Unicode spaces as well, here an ideographic space and a no-break space.
    EXPECT_EQ(unit_kind_from_script_name("\u3000ogre\u00a0"), 4);
    EXPECT_EQ(unit_kind_from_script_name("\u212Anight"), 5);  // Kelvin sign lowers to k
    EXPECT_EQ(unit_kind_from_script_name("dragon"), 255);
    EXPECT_EQ(unit_kind_from_script_name(""), 255);
}

TEST(ScriptZoneGeometry, StandableFilterKeepsOrderAndDropsWhatHoldsNoUnit) {
    Match m(4, 4, TileKind::Floor);
    std::vector<TileIndex> list = {5, 2, 9};
    m.game.map.t[2].k = TileKind::Rock;
    EXPECT_EQ(filter_standable_tiles(list, m.game.map.t, UnitKind::Knight), (std::vector<TileIndex>{5, 9}));
    m.game.map.t[0].k = TileKind::Drawbridge;
    m.game.map.t[1].k = TileKind::Drawbridge;
    // The closed bit matters by kind: a closed drawbridge holds no unit, while a closed door still
    // does.
    m.game.map.t[1].rs = rs_closed_bit;
    m.game.map.t[3].k = TileKind::Door;
    m.game.map.t[3].rs = rs_closed_bit;
    m.game.map.t[4].k = TileKind::Water;
    m.game.map.t[6].k = TileKind::Lava;
    m.game.map.t[7].k = TileKind::Tower;
    const std::vector<TileIndex> all = {0, 1, 3, 4, 6, 7};
    EXPECT_EQ(filter_standable_tiles(all, m.game.map.t, UnitKind::Knight), (std::vector<TileIndex>{0, 3}));
    // Flying adds water and lava for the bat, but neither the closed drawbridge nor the tower.
    EXPECT_EQ(filter_standable_tiles(all, m.game.map.t, UnitKind::Bat), (std::vector<TileIndex>{0, 3, 4, 6}));
    EXPECT_TRUE(filter_standable_tiles({}, m.game.map.t, UnitKind::Bat).empty());
}

TEST(ScriptZoneGeometry, SpawnAtSetsSideAndRefusesBadTiles) {
    Match m(8, 8);
    m.at(1, 1).k = TileKind::Rock;
    EXPECT_FALSE(script_spawn_at(m.game, 0, 5, 1, 1.5f, 1.5f));
    EXPECT_FALSE(script_spawn_at(m.game, 0, 5, 1, -1.5f, 1.5f));
    EXPECT_FALSE(script_spawn_at(m.game, 0, 5, 1, 8.5f, 1.5f));
    // Side 1 makes the unit a hero, and the level of 0 passed here comes out as 1.
    const auto hero = script_spawn_at(m.game, 1, 5, 0, 2.5f, 2.5f);
    ASSERT_TRUE(hero);
    EXPECT_TRUE(m.game.ents.back().hero);
    EXPECT_EQ(m.game.ents.back().level, 1u);
    ASSERT_TRUE(script_spawn_at(m.game, 3, 5, 2, 2.5f, 2.5f));
    EXPECT_EQ(m.game.ents.back().side, 3);
    EXPECT_FALSE(m.game.ents.back().hero);
    // Side 6 is not kept: the spawn still succeeds, with the unit on side 0.
    ASSERT_TRUE(script_spawn_at(m.game, 6, 5, 2, 2.5f, 2.5f));
    EXPECT_EQ(m.game.ents.back().side, 0);
}

TEST(ScriptZoneGeometry, GroupPlacementSharesFewTiles) {
    MissionScripts scripts;
    ZoneDoc zone = test::rect_zone("z", 2, 2, 3, 3);
    test::ScriptMatch m(scripts, {zone}, 16);
    // Two rocks leave tiles (3, 2) and (2, 3), indices 35 and 50, for five units.
    m.at(2, 2).k = TileKind::Rock;
    m.at(3, 3).k = TileKind::Rock;
    Block spawn{block::Spawn{0, "knight", test::num(5), test::num(1), Place{place::Zone{"z"}}, ""}};
    run_statement(m.game, m.script(), spawn, {});
    ASSERT_EQ(m.game.ents.size(), 5u);
    // The shift in x repeats after three units and stays under half a tile, so flooring x still
    // finds the unit's own tile.
    const float offsets[] = {0.0f, 0.15f, 0.3f, 0.0f, 0.15f};
    for (size_t i = 0; i < 5; ++i) {
        const Ent& e = m.game.ents[i];
        const float base = std::floor(e.x) + 0.5f;
        EXPECT_NEAR(e.x - base, offsets[i], 1e-5) << i;
        const TileIndex t = tile_at(e.x, e.y);
        EXPECT_TRUE(t == 2 * 16 + 3 || t == 3 * 16 + 2) << i;
    }
}

TEST(ScriptZoneGeometry, FlyersSpawnOverWaterWalkersDoNot) {
    MissionScripts scripts;
    test::ScriptMatch m(scripts, {test::rect_zone("pool", 1, 1, 3, 3)}, 16);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) m.at(x, y).k = TileKind::Water;
    run_statement(m.game, m.script(), Block{block::Spawn{0, "bat", test::num(5), test::num(1), Place{place::Zone{"pool"}}, ""}}, {});
    EXPECT_EQ(m.game.ents.size(), 5u);
    // No tile of the pool holds a knight, so the statement adds nobody and the five bats remain
    // the total.
    run_statement(m.game, m.script(), Block{block::Spawn{0, "knight", test::num(5), test::num(1), Place{place::Zone{"pool"}}, ""}}, {});
    EXPECT_EQ(m.game.ents.size(), 5u);
}

TEST(ScriptZoneGeometry, PickZoneTiles) {
    ScopedMapSize size(64, 64);
    const std::vector<TileIndex> tiles = {65, 130};
    // Tiles 65 and 130 are (1, 1) and (2, 2); three points from two tiles means a tile is used
    // again.
    const auto pts = pick_zone_tiles(tiles, 0, 0, 3);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0], (MapPoint{1.5f, 1.5f}));
    EXPECT_EQ(pts[1], (MapPoint{2.5f, 2.5f}));  // 7919 is odd
    EXPECT_TRUE(pick_zone_tiles({}, 3, 0, 4).empty());
}

}  // namespace
}  // namespace bm
