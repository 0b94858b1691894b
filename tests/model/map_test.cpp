// Tests of the tile queries: clamping, adjacency, cores, walkability, portals and sight lines.
#include "model/map.h"
#include "model/ground_side.h"

#include "model/game.h"
#include "model/thread_state.h"
#include "../support/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace bm {
namespace {

using test::at;
using test::grid;

class TileQueries : public ::testing::Test {
protected:
    void TearDown() override { reset_map_size(); }
};

TEST_F(TileQueries, TileAtTruncatesSaturatesAndClamps) {
    set_map_size(64, 64);
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
        int32_t cx, cy;
    };
    const Case cases[] = {
        {-3.7f, 1e12f, 0, 63},  // toward zero, then clamped
        {nan, 5.5f, 0, 5},
        {63.99f, 0.99f, 63, 0},
        {64.0f, -0.5f, 63, 0},  // -0.5 truncates to 0
        {-inf, inf, 0, 63},
        {10.2f, 20.9f, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(tile_at(c.x, c.y), static_cast<TileIndex>(c.cy) * 64 + static_cast<TileIndex>(c.cx));
    }
}

TEST_F(TileQueries, UnsetMapSizeReadsAsSixtyFourAndStaysSet) {
    reset_map_size();
    EXPECT_EQ(tile_at(100.0f, 100.0f), 63u * 64 + 63);
    EXPECT_TRUE(detail::current_map_size.set);
    EXPECT_EQ(map_size().w, 64u);
    {
        ScopedMapSize scoped(10, 5);
        EXPECT_EQ(tile_at(100.0f, 100.0f), 4u * 10 + 9);
    }
    EXPECT_EQ(map_size().w, 64u);
}

TEST_F(TileQueries, CentreAndCoordinatesUseTheCurrentWidth) {
    set_map_size(10, 4);
    EXPECT_EQ(tile_xy(23), (TilePoint{3, 2}));
    EXPECT_EQ(tile_center(23), (MapPoint{3.5f, 2.5f}));
}

TEST_F(TileQueries, AdjacencyIsOrthogonalOnly) {
    set_map_size(8, 8);
    struct Case {
        TilePoint a, b;
        bool adjacent;
    };
    const Case cases[] = {
        {{3, 3}, {3, 2}, true}, {{3, 3}, {4, 3}, true}, {{3, 3}, {4, 4}, false},
        {{3, 3}, {3, 3}, false}, {{7, 0}, {0, 1}, false},  // the next row's first tile is not beside the last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiles_adjacent(at(c.a.x, c.a.y), at(c.b.x, c.b.y)), c.adjacent) << c.a.x << "," << c.a.y;
    }
}

TEST_F(TileQueries, NeighbourTileStepsInSearchOrderAndStaysOnTheMap) {
    set_map_size(5, 3);
    // From the middle every step lands, in the order N, E, S, W, NE, SE, SW, NW.
    const TilePoint around[8] = {{2, 0}, {3, 1}, {2, 2}, {1, 1}, {3, 0}, {3, 2}, {1, 2}, {1, 0}};
    for (size_t d = 0; d < step_dirs.size(); ++d) {
        EXPECT_EQ(neighbour_tile(at(2, 1), d), std::optional<TileIndex>(at(around[d].x, around[d].y))) << d;
    }
    // At the edges a step off the map finds nothing rather than the next or previous row.
    struct Case {
        TilePoint from;
        size_t dir;
    };
    const Case off_map[] = {{{0, 0}, 0}, {{0, 0}, 3}, {{0, 0}, 7}, {{4, 0}, 1}, {{4, 1}, 5}, {{0, 2}, 2}, {{0, 1}, 6}};
    for (const Case& c : off_map) {
        EXPECT_EQ(neighbour_tile(at(c.from.x, c.from.y), c.dir), std::nullopt)
            << c.from.x << "," << c.from.y << " step " << c.dir;
    }
}

TEST_F(TileQueries, AdjacentCorePrefersNorthAndChecksTheOwner) {
    auto tiles = grid({".C.", "C.c", "..."});
    EXPECT_EQ(adjacent_core(tiles, at(1, 1), Side::Player), at(1, 0));  // north before west
    EXPECT_EQ(adjacent_core(tiles, at(1, 1), Side::Rival1), at(2, 1));
    EXPECT_FALSE(adjacent_core(tiles, at(1, 1), Side::Rival2).has_value());
    EXPECT_FALSE(adjacent_core(tiles, at(2, 2), Side::Player).has_value());
    // The edge: tile (0, 0) has no north or west neighbour, and its east one is a Core.
    EXPECT_EQ(adjacent_core(tiles, at(0, 0), Side::Player), at(1, 0));
}

TEST_F(TileQueries, AdjacentCoreTileBySide) {
    auto tiles = grid({"CH.", ".c."});
    EXPECT_EQ(adjacent_core_tile(tiles, at(0, 1), 0), at(0, 0));
    EXPECT_EQ(adjacent_core_tile(tiles, at(2, 0), 1), at(1, 0));
    EXPECT_EQ(adjacent_core_tile(tiles, at(2, 1), 2), at(1, 1));
    EXPECT_FALSE(adjacent_core_tile(tiles, at(2, 1), 3).has_value());
    EXPECT_FALSE(adjacent_core_tile(tiles, at(0, 1), 6).has_value());
}

TEST_F(TileQueries, WalkableAt) {
    auto tiles = grid({".dbBW#V"});
    struct Case {
        int32_t x, y;
        bool walkable;
    };
    const Case cases[] = {
        {0, 0, true},   {1, 0, true},    // a locked door still counts as walkable here
        {2, 0, false},  {3, 0, true},    // raised and lowered drawbridge
        {4, 0, false},  {5, 0, false},   {6, 0, true},
        {-1, 0, false}, {7, 0, false},   {0, 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(walkable_at(tiles, c.x, c.y), c.walkable) << c.x << "," << c.y;
}

TEST_F(TileQueries, PortalAtTakesTheEarliestOverlappingPortal) {
    const std::vector<TilePoint> portals = {{10, 10}, {11, 11}, {0, 0}};
    EXPECT_EQ(portal_at(portals, 12, 12), 0u);
    EXPECT_EQ(portal_at(portals, 13, 13), 1u);
    EXPECT_EQ(portal_at(portals, 2, 2), 2u);
    EXPECT_FALSE(portal_at(portals, 3, 0).has_value());
    EXPECT_FALSE(portal_at(portals, 9, 10).has_value());
}

TEST_F(TileQueries, LineClear) {
    auto tiles = grid({".....", "..E..", "..W..", "..D..", "....."});
    struct Case {
        float x0, y0, x1, y1;
        bool clear;
    };
    const Case cases[] = {
        {0.5f, 1.5f, 4.5f, 1.5f, false},  // across the Earth wall
        {0.5f, 2.5f, 4.5f, 2.5f, true},   // across Water
        {0.5f, 3.5f, 4.5f, 3.5f, true},   // across a Door
        {2.4f, 1.5f, 2.6f, 1.5f, true},   // under 0.25 apart: nothing sampled, even inside Earth
        {1.9f, 1.5f, 3.1f, 1.5f, false},
        {-5.0f, 0.5f, 4.5f, 0.5f, true},  // samples off the map are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        EXPECT_EQ(line_clear(tiles, c.x0, c.y0, c.x1, c.y1), c.clear);
    }
    const float nan = std::nanf("");
    EXPECT_TRUE(line_clear(tiles, nan, 0.5f, 4.5f, 1.5f));
}

TEST_F(TileQueries, OwnedByCurrentDoesNotClamp) {
    Game game;
    game.map.t = grid({"PQ", ".."});
    EXPECT_TRUE(owned_by_current(game, 0.5f, 0.5f));
    EXPECT_FALSE(owned_by_current(game, 1.5f, 0.5f));
    EXPECT_FALSE(owned_by_current(game, -0.5f, 0.5f));  // a negative position is off the map
    EXPECT_FALSE(owned_by_current(game, -1.5f, 0.5f));
    EXPECT_FALSE(owned_by_current(game, 0.5f, 2.5f));
    game.cur_owner = Side::Rival1;
    EXPECT_TRUE(owned_by_current(game, 1.9f, 0.1f));
}

TEST_F(TileQueries, KindAndSideNamesRoundTrip) {
    for (int k = 0; k < tile_kind_count; ++k) {
        const TileKind kind = static_cast<TileKind>(k);
        EXPECT_EQ(tile_kind_from_name(tile_kind_name(kind)), kind);
    }
    EXPECT_EQ(tile_kind_name(TileKind::LavaBridge), "LavaBridge");
    EXPECT_EQ(tile_kind_name(TileKind::Grove), "Grove");
    EXPECT_FALSE(tile_kind_from_name("floor").has_value());
    EXPECT_EQ(side_from_name("Rival3"), Side::Rival3);
    EXPECT_EQ(owner_of_side(4), Side::Rival3);
    EXPECT_EQ(owner_of_side(6), Side::None);
}

// A tile's owner code names the side that owner_of_side gave it: the player, the heroes and each
// rival seat.
TEST_F(TileQueries, OwnerCodesAndSidesRoundTrip) {
    const std::pair<Side, SideIndex> owners[] = {
        {Side::Player, player_side}, {Side::Hero, hero_side}, {Side::Rival1, 2}, {Side::Rival2, 3}, {Side::Rival3, 4},
    };
    for (const auto& [owner, side] : owners) {
        EXPECT_EQ(side_of_owner(owner), side);
        EXPECT_EQ(owner_of_side(side_of_owner(owner)), owner);
    }
}

}  // namespace
}  // namespace bm
