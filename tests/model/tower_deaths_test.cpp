// Tests of each side's memory of the towers and units that killed its workers.
#include "model/tower_deaths.h"

#include "model/thread_state.h"
#include "model/unit_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace bm {
namespace {

// A 10 x 10 map with the towers 9 and 11 standing.
Game with_towers() {
    Game g;
    g.map.w = g.map.h = 10;
    g.map.t.assign(100, Tile{});
    g.towers = {Tower{.id = 9, .tile = 0}, Tower{.id = 11, .tile = 99}};
    return g;
}

Ent worker(SideIndex side, float x, float y, std::vector<TileIndex> path = {}) {
    Ent e;
    e.kind = UnitKind::Worker;
    e.side = side;
    e.x = x;
    e.y = y;
    e.path = std::move(path);
    return e;
}

// Who is remembered where: a worker at work on its tile, a walking one also at its walk's end,
// once for a tile shot twice; no hero and no creature.
TEST(TowerDeaths, ATowersKillIsRememberedWhereTheWorkerStoodAndWasGoing) {
    struct Case {
        const char* what;
        Ent unit;
        std::vector<TowerDeath> remembered;
    };
    Ent hero = worker(0, 2.5f, 3.5f);
    hero.hero = true;
    Ent kobold = worker(0, 2.5f, 3.5f);
    kobold.kind = UnitKind::Kobold;
    const Case cases[] = {
        {"at work", worker(0, 2.5f, 3.5f), {{32, 9, 0}}},
        {"walking", worker(2, 2.5f, 3.5f, {33, 34, 45}), {{32, 9, 2}, {45, 9, 2}}},
        {"walking onto its last tile", worker(2, 2.5f, 3.5f, {32}), {{32, 9, 2}}},
        {"a hero's worker", hero, {}},
        {"a creature", kobold, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedMapSize size(10, 10);
        Game g = with_towers();
        remember_tower_death(g, c.unit, 9);
        remember_tower_death(g, c.unit, 9);
        EXPECT_EQ(g.tower_deaths, c.remembered);
    }
}

// A 40 x 40 map with the towers 9 and 11 standing at its corners.
Game with_far_towers() {
    Game g;
    g.map.w = g.map.h = 40;
    g.map.t.assign(1600, Tile{});
    g.towers = {Tower{.id = 9, .tile = 0}, Tower{.id = 11, .tile = 1599}};
    return g;
}

TileIndex tile_xy_40(int32_t x, int32_t y) { return static_cast<TileIndex>(y) * 40 + static_cast<TileIndex>(x); }

// The reach of a tower that shot a worker (its range and the tile's half) is deadly to the side
// whose worker it shot while the tower stands: not to another side, and not once the tower is
// forgotten or gone. A walk's end beyond the reach is kept too.
TEST(TowerDeaths, ATowersReachIsKeptFromTheSideOnlyWhileTheTowerStands) {
    ScopedMapSize size(40, 40);
    Game g = with_far_towers();
    remember_tower_death(g, worker(0, 2.5f, 3.5f, {tile_xy_40(3, 3), tile_xy_40(20, 20)}), 9);
    remember_tower_death(g, worker(0, 35.5f, 35.5f), 11);
    EXPECT_TRUE(deadly_for_workers(g, 0, tile_xy_40(2, 3)));
    EXPECT_TRUE(deadly_for_workers(g, 0, tile_xy_40(6, 0)));   // 6 tiles from the tower
    EXPECT_FALSE(deadly_for_workers(g, 0, tile_xy_40(7, 0)));  // 7 tiles
    EXPECT_FALSE(deadly_for_workers(g, 2, tile_xy_40(2, 3)));
    EXPECT_TRUE(deadly_for_workers(g, 0, tile_xy_40(20, 20)));
    EXPECT_FALSE(deadly_for_workers(g, 0, tile_xy_40(21, 20)));
    forget_tower_deaths(g, 9);
    EXPECT_FALSE(deadly_for_workers(g, 0, tile_xy_40(2, 3)));
    EXPECT_FALSE(deadly_for_workers(g, 0, tile_xy_40(20, 20)));
    EXPECT_TRUE(deadly_for_workers(g, 0, tile_xy_40(35, 35)));
    g.towers.pop_back();
    EXPECT_FALSE(deadly_for_workers(g, 0, tile_xy_40(35, 35)));
}

// Past 64 entries a side forgets its oldest; the other sides keep theirs.
TEST(TowerDeaths, ASideKeepsItsNewestEntries) {
    ScopedMapSize size(10, 10);
    Game g = with_towers();
    remember_tower_death(g, worker(2, 0.5f, 9.5f), 9);
    for (uint32_t i = 0; i <= tower_deaths_kept; ++i) {
        const float x = static_cast<float>(i % 10) + 0.5f, y = static_cast<float>(i / 10) + 0.5f;
        remember_tower_death(g, worker(0, x, y), 9);
    }
    const auto kept = [&](TowerDeath d) {
        return std::find(g.tower_deaths.begin(), g.tower_deaths.end(), d) != g.tower_deaths.end();
    };
    EXPECT_EQ(g.tower_deaths.size(), tower_deaths_kept + 1);
    EXPECT_TRUE(kept({90, 9, 2}));
    EXPECT_FALSE(kept({0, 9, 0}));
    EXPECT_TRUE(kept({1, 9, 0}));
    EXPECT_TRUE(kept({static_cast<TileIndex>(tower_deaths_kept), 9, 0}));
}

// A unit that killed a worker keeps the worker's side out of its reach around the place it held:
// a wild beast's ground around its home, another unit's own reach around where it stood. The
// memory ends when the unit dies or leaves that place by more than a tile and a half.
TEST(TowerDeaths, AKillingUnitsReachIsKeptWhileItHoldsItsPlace) {
    struct Case {
        const char* what;
        bool beast;          // a wild Beetle with its home at (10.5, 10.5), else a Kobold of side 2
        float moved_x;       // how far it walks east after the kill
        bool dies;
        bool kept;           // whether the memory outlives the move or the death
    };
    const Case cases[] = {
        {"a beast strolling 5 tiles from its home", true, 5.0f, false, true},
        {"a beast killed", true, 0.0f, true, false},
        {"a creature stepping 1 tile", false, 1.0f, false, true},
        {"a creature walking 2 tiles away", false, 2.0f, false, false},
        {"a creature killed", false, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedMapSize size(40, 40);
        Game g = with_far_towers();
        g.towers.clear();
        Ent killer;
        killer.id = 20;
        killer.kind = c.beast ? UnitKind::Beetle : UnitKind::Kobold;
        killer.side = c.beast ? neutral_side : 2;
        killer.x = 12.5f;
        killer.y = 10.5f;
        if (c.beast) killer.home = MapPoint{10.5f, 10.5f};
        g.ents.push_back(killer);
        forget_departed_killers(g);  // nothing remembered: nothing to do
        remember_unit_kill(g, worker(0, 13.5f, 10.5f), killer_place(killer));
        remember_unit_kill(g, worker(0, 13.5f, 11.5f), killer_place(killer));
        ASSERT_EQ(g.tower_deaths.size(), 1u);
        const float reach = c.beast ? 7.0f : unit_kind_info(UnitKind::Kobold).reach + 0.45f;
        const float held = c.beast ? 10.5f : 12.5f;
        const auto at_distance = [&](float d) { return tile_xy_40(static_cast<int32_t>(held + d), 10); };
        EXPECT_TRUE(deadly_for_workers(g, 0, at_distance(reach)));
        EXPECT_FALSE(deadly_for_workers(g, 0, at_distance(reach + 1.5f)));
        EXPECT_FALSE(deadly_for_workers(g, 2, at_distance(0.0f)));
        g.ents[0].x += c.moved_x;
        g.ents[0].alive = !c.dies;
        forget_departed_killers(g);
        EXPECT_EQ(g.tower_deaths.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(deadly_for_workers(g, 0, at_distance(0.0f)), c.kept);
    }
}

}  // namespace
}  // namespace bm
