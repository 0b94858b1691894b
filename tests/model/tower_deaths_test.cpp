// Tests of each side's memory of the tiles where towers shot its workers.
#include "model/tower_deaths.h"

#include "model/thread_state.h"

#include <gtest/gtest.h>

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

// A tile is deadly to the side whose worker died there while the tower stands: not to another
// side, and not once the tower is forgotten or gone.
TEST(TowerDeaths, ATileIsKeptFromTheSideOnlyWhileTheTowerStands) {
    ScopedMapSize size(10, 10);
    Game g = with_towers();
    remember_tower_death(g, worker(0, 2.5f, 3.5f), 9);
    remember_tower_death(g, worker(0, 5.5f, 5.5f), 11);
    EXPECT_TRUE(deadly_for_workers(g, 0, 32));
    EXPECT_FALSE(deadly_for_workers(g, 2, 32));
    EXPECT_FALSE(deadly_for_workers(g, 0, 33));
    forget_tower_deaths(g, 9);
    EXPECT_FALSE(deadly_for_workers(g, 0, 32));
    EXPECT_TRUE(deadly_for_workers(g, 0, 55));
    g.towers.pop_back();
    EXPECT_FALSE(deadly_for_workers(g, 0, 55));
}

// Past 64 tiles a side forgets its oldest; the other sides keep theirs.
TEST(TowerDeaths, ASideKeepsItsNewestTiles) {
    ScopedMapSize size(10, 10);
    Game g = with_towers();
    remember_tower_death(g, worker(2, 0.5f, 9.5f), 9);
    for (uint32_t i = 0; i <= tower_deaths_kept; ++i) {
        const float x = static_cast<float>(i % 10) + 0.5f, y = static_cast<float>(i / 10) + 0.5f;
        remember_tower_death(g, worker(0, x, y), 9);
    }
    EXPECT_EQ(g.tower_deaths.size(), tower_deaths_kept + 1);
    EXPECT_TRUE(deadly_for_workers(g, 2, 90));
    EXPECT_FALSE(deadly_for_workers(g, 0, 0));
    EXPECT_TRUE(deadly_for_workers(g, 0, 1));
    EXPECT_TRUE(deadly_for_workers(g, 0, tower_deaths_kept));
}

}  // namespace
}  // namespace bm
