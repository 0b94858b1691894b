// open_ways: a way opened through rock, water and lava where nothing else leads to the goal,
// changing the fewest tiles.
#include "world/open_ways.h"

#include "world_fixtures.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::blank_game;
using test::tile;

// A 40 x 20 field of earth parted at x = 20 by the given wall, three tiles thick; the way runs
// from (5, 10) to the tile (35, 10).
Game parted(TileKind wall) {
    Game g = blank_game(40, 20, TileKind::Earth);
    for (int32_t y = 1; y < 19; ++y)
        for (int32_t x = 19; x <= 21; ++x) tile(g, x, y).k = wall;
    return g;
}

TileIndex at(const Game& g, int32_t x, int32_t y) { return static_cast<TileIndex>(y) * g.map.w + static_cast<TileIndex>(x); }

TEST(OpenWays, ABridgeOrAnEarthPassageWhereNothingLeadsOn) {
    struct Row {
        TileKind wall;
        TileKind opened;
    };
    const Row rows[] = {{TileKind::Water, TileKind::Bridge}, {TileKind::Lava, TileKind::LavaBridge},
                        {TileKind::Rock, TileKind::Earth}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.wall));
        Game g = parted(row.wall);
        const Game before = g;
        const TileIndex goal = at(g, 35, 10);
        const auto reached = [goal](TileIndex t) { return t == goal; };
        EXPECT_EQ(open_dig_way(g.map, at(g, 5, 10), goal_test(reached)), 3u);
        uint32_t changed = 0;
        for (size_t i = 0; i < g.map.t.size(); ++i) {
            if (g.map.t[i] == before.map.t[i]) continue;
            ++changed;
            EXPECT_EQ(g.map.t[i].k, row.opened);
            EXPECT_EQ(g.map.t[i].o, Side::None);
        }
        EXPECT_EQ(changed, 3u);
        EXPECT_TRUE(dig_path_to(g.map.t, at(g, 5, 10), goal));
        // Once open, nothing more changes.
        EXPECT_EQ(open_dig_way(g.map, at(g, 5, 10), goal_test(reached)), 0u);
    }
}

TEST(OpenWays, TakesTheNarrowestPlaceAndLeavesTheRimAndTheCoresAlone) {
    // The wall is one tile thin at y = 4: one tile opens there, far from the straight line.
    Game g = parted(TileKind::Rock);
    tile(g, 19, 4).k = TileKind::Earth;
    tile(g, 21, 4).k = TileKind::Earth;
    const TileIndex goal = at(g, 35, 10);
    const auto reached = [goal](TileIndex t) { return t == goal; };
    EXPECT_EQ(open_dig_way(g.map, at(g, 5, 10), goal_test(reached)), 1u);
    EXPECT_EQ(tile(g, 20, 4).k, TileKind::Earth);

    // A goal ringed by cores, or behind the map's two-tile rock rim, cannot be opened to.
    Game ringed = blank_game(40, 20, TileKind::Earth);
    for (int32_t y = 8; y <= 12; ++y)
        for (int32_t x = 28; x <= 32; ++x)
            if (y == 8 || y == 12 || x == 28 || x == 32) tile(ringed, x, y).k = TileKind::Core;
    const Game before = ringed;
    const TileIndex inside = at(ringed, 30, 10);
    const auto in_ring = [inside](TileIndex t) { return t == inside; };
    EXPECT_EQ(open_dig_way(ringed.map, at(ringed, 5, 10), goal_test(in_ring)), 0u);
    EXPECT_EQ(ringed.map.t, before.map.t);
    const TileIndex corner = at(ringed, 0, 0);
    const auto rim = [corner](TileIndex t) { return t == corner; };
    EXPECT_EQ(open_dig_way(ringed.map, at(ringed, 5, 10), goal_test(rim)), 0u);
    EXPECT_EQ(ringed.map.t, before.map.t);
}

}  // namespace
}  // namespace bm
