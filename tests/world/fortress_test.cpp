// fortress: walls, gates, keep, vaults, towers, garrison and patrols of a fort plan.
#include "world/fortress.h"

#include "world_fixtures.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::blank_game;
using test::tile;

FortPlan plain(int32_t x, int32_t y, int32_t w, int32_t h) {
    FortPlan p;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    return p;
}

TEST(Fortress, WallRectangle) {
    Game g = blank_game(32, 32, TileKind::Earth);
    wall_rectangle(g.map.t, 0, 5, 6, 9, TileKind::Treasury);
    EXPECT_EQ(tile(g, 0, 5).k, TileKind::Rock);  // the outer ring is left alone
    const Tile& wall = tile(g, 6, 7);
    EXPECT_EQ(wall.k, TileKind::Earth);
    EXPECT_EQ(wall.o, Side::Hero);
    EXPECT_TRUE(wall.rf);
    EXPECT_EQ(wall.h, 30.0f);
    EXPECT_EQ(tile(g, 3, 7).k, TileKind::Treasury);
    EXPECT_EQ(tile(g, 3, 7).o, Side::Hero);
    EXPECT_EQ(tile(g, 3, 7).h, 0.0f);
    const Game before = g;
    wall_rectangle(g.map.t, 10, 10, 9, 12, TileKind::Floor);
    EXPECT_EQ(g, before);
}

TEST(Fortress, GatesKeepAndHeroGate) {
    Game g = blank_game(64, 64, TileKind::Earth);
    FortPlan p = plain(20, 20, 21, 21);  // centre (30, 30)
    p.gates = {0, 1, 7};
    p.keep = true;
    p.hero_gate = true;
    build_fortress(g, p);
    EXPECT_EQ(g.map.gate, (TilePoint{29, 29}));
    EXPECT_EQ(tile(g, 30, 30).k, TileKind::Gate);
    EXPECT_EQ(tile(g, 30, 30).o, Side::Hero);
    // Keep three rows south of the centre, its Shard in the middle and its door in the south wall.
    EXPECT_EQ(tile(g, 30, 33).k, TileKind::Shard);
    EXPECT_EQ(tile(g, 30, 35).k, TileKind::Floor);
    EXPECT_TRUE(tile(g, 29, 35).rf);
    // North gate: opening in the wall and two approach tiles outward.
    for (int32_t x = 29; x <= 31; ++x) {
        EXPECT_EQ(tile(g, x, 20).k, TileKind::Floor);
        EXPECT_EQ(tile(g, x, 20).o, Side::Hero);
        EXPECT_EQ(tile(g, x, 19).k, TileKind::Floor);
        EXPECT_EQ(tile(g, x, 19).o, Side::None);
        EXPECT_EQ(tile(g, x, 18).k, TileKind::Floor);
        EXPECT_EQ(tile(g, x, 17).k, TileKind::Earth);
    }
    EXPECT_EQ(tile(g, 40, 30).k, TileKind::Floor);  // east
    EXPECT_TRUE(tile(g, 30, 40).rf);                // no south gate; code 7 is ignored
    EXPECT_TRUE(tile(g, 20, 30).rf);
}

TEST(Fortress, VaultsTowersAndTheirSlots) {
    Game g = blank_game(64, 64, TileKind::Earth);
    FortPlan p = plain(10, 10, 25, 21);  // x1 34, y1 30, centre (22, 20)
    p.vaults = 5;
    p.vault_gold = 17;
    p.tower_kinds = {0, 1, 2, 3, 0, 1, 2, 3, 0};
    p.tower_level = 2;
    build_fortress(g, p);
    // Four vault rooms at the corners, gold below 18 still puts 1 on each tile.
    const TilePoint rooms[4] = {{11, 11}, {29, 11}, {11, 25}, {29, 25}};
    for (const TilePoint& r : rooms)
        for (int32_t y = r.y + 1; y <= r.y + 3; ++y)
            for (int32_t x = r.x + 1; x <= r.x + 3; ++x) {
                EXPECT_EQ(tile(g, x, y).k, TileKind::Treasury);
                EXPECT_EQ(tile(g, x, y).g, 1);
            }
    EXPECT_EQ(tile(g, 15, 13).k, TileKind::Floor);  // door east of the first room
    EXPECT_EQ(tile(g, 29, 13).k, TileKind::Floor);  // door west of the second
    // Corner slots move five tiles in; the side slots stay two tiles inside the wall.
    const TilePoint want[8] = {{17, 12}, {27, 12}, {17, 28}, {27, 28}, {22, 12}, {22, 28}, {12, 20}, {32, 20}};
    ASSERT_EQ(g.towers.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const Tower& t = g.towers[i];
        EXPECT_EQ(tile_xy(t.tile), want[i]) << i;
        EXPECT_EQ(tile(g, want[i].x, want[i].y).k, TileKind::Tower);
        EXPECT_EQ(t.kind, static_cast<TowerKind>(i % 4));
        EXPECT_EQ(t.level, 2u);
        EXPECT_TRUE(t.hero);
        EXPECT_EQ(t.id, static_cast<uint32_t>(i + 1));
        EXPECT_EQ(t.cd, 1.0f);
    }
    EXPECT_EQ(g.towers[1].hp, 450.0f * 1.4f);
    EXPECT_EQ(g.towers[3].hp, 1400.0f * 1.4f);
    EXPECT_EQ(g.next_id, 9u);
}

TEST(Fortress, TowerSlotOnAWallGetsNoTower) {
    Game g = blank_game(64, 64, TileKind::Earth);
    FortPlan p = plain(10, 10, 15, 9);  // centre (17, 14); the keep spans rows 12-16
    p.keep = true;
    p.tower_kinds = {0, 1, 2, 3, 0};
    build_fortress(g, p);
    // Slot 4 (17, 12) lies on the keep's north wall: no tower, and its kind is used up.
    ASSERT_EQ(g.towers.size(), 4u);
    EXPECT_EQ(tile(g, 17, 12).k, TileKind::Earth);
    EXPECT_EQ(g.towers[3].kind, TowerKind::Rune);
}

TEST(Fortress, GarrisonOnItsRingOrAtTheNorthSlot) {
    Game g = blank_game(64, 64, TileKind::Earth);
    FortPlan p = plain(10, 10, 21, 15);  // centre (20, 17), rx 7, ry 4
    p.garrison = {{UnitKind::Knight, 0}};
    build_fortress(g, p);
    ASSERT_EQ(g.ents.size(), 1u);
    const Ent& e = g.ents[0];
    EXPECT_EQ(e.x, 20.5f + 0.6f * 7.0f);
    EXPECT_EQ(e.y, 17.5f);
    EXPECT_EQ(e.level, 1u);
    EXPECT_TRUE(e.hero);
    EXPECT_TRUE(e.guard);
    EXPECT_EQ(*e.home, (MapPoint{e.x, e.y}));

    Game blocked = blank_game(64, 64, TileKind::Earth);
    FortPlan r = plain(10, 10, 12, 12);  // centre (15, 15), rx 2.5: the ring spot is the keep's east wall
    r.keep = true;
    r.garrison = {{UnitKind::Archer, 3}};
    build_fortress(blocked, r);
    EXPECT_EQ(blocked.ents[0].x, 15.5f);
    EXPECT_EQ(blocked.ents[0].y, 12.5f);
}

TEST(Fortress, PatrolsStartAtEveryOtherWaypoint) {
    Game g = blank_game(64, 64, TileKind::Earth);
    FortPlan p = plain(10, 10, 21, 21);  // centre (20, 20), x1 = y1 = 30
    p.patrols = {{{UnitKind::Knight, 2}, {UnitKind::Archer, 2}}, {}, {{UnitKind::Knight, 4}}};
    build_fortress(g, p);
    ASSERT_EQ(g.ents.size(), 3u);
    const std::vector<TilePoint> waypoints = {{13, 22}, {22, 13}, {27, 18}, {18, 27}};
    EXPECT_EQ(g.ents[0].patrol, waypoints);
    EXPECT_EQ(g.ents[0].x, 13.5f - 0.2f);
    EXPECT_EQ(g.ents[1].x, 13.5f + 0.2f);
    EXPECT_EQ(g.ents[0].patrol_k, 1u);
    // Group 2 (the empty group 1 still counts) gathers at waypoint 0 again: (2 * 2) mod 4.
    EXPECT_EQ(g.ents[2].x, 13.5f - 0.2f);
    EXPECT_EQ(g.ents[2].y, 22.5f);
    EXPECT_EQ(g.ents[2].patrol_k, 1u);
}

TEST(Fortress, AFortOffTheMapIsLeftOut) {
    Game g = blank_game(64, 64, TileKind::Earth);
    const Game before = g;
    FortPlan p = plain(50, 50, 30, 30);
    p.garrison = {{UnitKind::Knight, 1}};
    build_fortress(g, p);
    EXPECT_EQ(g, before);
    build_fortress(g, plain(-3, 5, 10, 10));
    EXPECT_EQ(g, before);
}

}  // namespace
}  // namespace bm
