// Tests of the path searches on small hand-drawn maps: reachability, costs and tie-breaks.
#include "world/paths.h"

#include "base/rng.h"
#include "model/game.h"
#include "../support/grid.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace bm {
namespace {

using test::at;
using test::grid;

Path pts(std::initializer_list<std::pair<int, int>> xy) {
    Path p;
    for (auto [x, y] : xy) p.push_back(at(x, y));
    return p;
}

class Paths : public ::testing::Test {
protected:
    void TearDown() override { reset_map_size(); }
};

TEST_F(Paths, StartOnGoalGivesEmptyPathNotNoPath) {
    auto tiles = grid({"...", "..."});
    auto p = find_path_walking(tiles, at(1, 1), at(1, 1));
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->empty());
    auto near = nearest_path(std::span<const Tile>(tiles), at(2, 0), false, [](TileIndex t) { return t == at(2, 0); });
    ASSERT_TRUE(near.has_value());
    EXPECT_TRUE(near->empty());
}

TEST_F(Paths, ClosedGoalsAreNeverReachedEvenFromANeighbour) {
    auto tiles = grid({".#CT"});
    EXPECT_FALSE(find_path_walking(tiles, at(0, 0), at(1, 0)).has_value());
    tiles = grid({"#.CT"});
    EXPECT_FALSE(find_path_walking(tiles, at(1, 0), at(2, 0)).has_value());
    EXPECT_FALSE(find_path_flying(tiles, at(1, 0), at(2, 0)).has_value());
    tiles = grid({"#..T"});
    EXPECT_FALSE(find_path(tiles, true, at(2, 0), at(3, 0)).has_value());
}

TEST_F(Paths, NoCornerIsCutPastAClosedSideTile) {
    // The diagonal step NE from (0,1) to (1,0) has Earth at (0,0) beside it: two straight steps.
    auto tiles = grid({"E.", ".."});
    EXPECT_EQ(find_path_walking(tiles, at(0, 1), at(1, 0)), pts({{1, 1}, {1, 0}}));
    // Flyers obey the same rule past Rock.
    tiles = grid({"#W", "W."});
    EXPECT_EQ(find_path_flying(tiles, at(0, 1), at(1, 0)), pts({{1, 1}, {1, 0}}));
}

TEST_F(Paths, WalkersNeverCrossWaterFlyersDoDiagonallyToo) {
    auto tiles = grid({".W", "W."});
    EXPECT_FALSE(find_path_walking(tiles, at(0, 0), at(1, 1)).has_value());
    EXPECT_EQ(find_path_flying(tiles, at(0, 0), at(1, 1)), pts({{1, 1}}));
    tiles = grid({".L."});
    EXPECT_FALSE(find_path_walking(tiles, at(0, 0), at(2, 0)).has_value());
    EXPECT_EQ(find_path_flying(tiles, at(0, 0), at(2, 0)), pts({{1, 0}, {2, 0}}));
}

TEST_F(Paths, DoorsAndDrawbridgesByTheirClosedBit) {
    struct Case {
        const char* row;
        bool walk;
        bool dig;
    };
    const Case cases[] = {
        {".D.", true, true},    // an open door is open ground for walkers
        {".d.", false, true},   // a locked door blocks walkers; the digging search pays 100 for it
        {".B.", true, true},
        {".b.", false, false},  // a raised drawbridge is closed to every search
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto tiles = grid({c.row});
        EXPECT_EQ(find_path_walking(tiles, at(0, 0), at(2, 0)).has_value(), c.walk);
        EXPECT_EQ(dig_path_to(tiles, at(0, 0), at(2, 0)).has_value(), c.dig);
    }
}

TEST_F(Paths, DiggingSearchTreatsADoorAsCostlyNotOpen) {
    auto tiles = grid({".....",
                       "#.D.#",
                       "#####"});
    // From (1,1) to (3,1): straight through the door costs 100 + 10. Over the top row the two
    // diagonals would pass the door, which blocks them, so that way is N, E, E, S = 40.
    EXPECT_EQ(dig_path_to(tiles, at(1, 1), at(3, 1)), pts({{1, 0}, {2, 0}, {3, 0}, {3, 1}}));
}

TEST_F(Paths, EqualCostsKeepTheFirstPredecessorInExpansionOrder) {
    // (2,1) is reached at cost 24 both by E then SE (via (1,0)) and by SE then E (via (1,1));
    // (1,0) is settled first (cost 10 before 14), and a tie never replaces a predecessor.
    auto tiles = grid({"...", "..."});
    EXPECT_EQ(find_path_walking(tiles, at(0, 0), at(2, 1)), pts({{1, 0}, {2, 1}}));
    // Among tiles of equal cost the lower index is taken first: from the middle of the top row,
    // the nearest-goal search tries W (index 0) before E (index 2).
    auto first = nearest_path(std::span<const Tile>(tiles), at(1, 0), false,
                              [](TileIndex t) { return t == at(0, 0) || t == at(2, 0); });
    EXPECT_EQ(first, pts({{0, 0}}));
}

TEST_F(Paths, ReinforcedEarthIsTenTimesTheCostOfPlainEarth) {
    // A wall in column 1, rows 0-3: digging through costs 70 + 10, the way round row 4 costs 100.
    auto plain = grid({".E.", ".E.", ".E.", ".E.", "..."});
    EXPECT_EQ(dig_path_to(plain, at(0, 0), at(2, 0)), pts({{1, 0}, {2, 0}}));
    auto hard = grid({".R.", ".R.", ".R.", ".R.", "..."});
    auto around = dig_path_to(hard, at(0, 0), at(2, 0));
    ASSERT_TRUE(around.has_value());
    EXPECT_EQ(around->size(), 10u);
    for (TileIndex t : *around) EXPECT_NE(hard[t].k, TileKind::Earth);
}

TEST_F(Paths, DiggingCostsByKind) {
    // Two ways from (0,0) to (2,0): straight through the middle tile, or round the bottom row
    // through a tile of the listed kind (10 + 10 + 10 + cost of X + 10 ... see below).
    struct Case {
        char middle;
        bool through;  // the straight route through the middle wins
    };
    // Round the bottom: S, E, E, N = 40. Straight: entry cost of the middle + 10.
    const Case cases[] = {
        {'E', false},  // 70 + 10 > 40
        {'M', false},  // 60 + 10 > 40
        {'G', false},  // 120 + 10 > 40
        {'.', true},   // 10 + 10 < 40
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middle);
        std::string top = std::string(".") + c.middle + ".";
        auto tiles = grid({top, "..."});
        auto p = dig_path_to(tiles, at(0, 0), at(2, 0));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->front() == at(1, 0), c.through);
    }
    // Rock, Water, Lava, Core and Tower are closed to digging.
    for (char closed : {'#', 'W', 'L', 'C', 'T'}) {
        SCOPED_TRACE(closed);
        auto tiles = grid({std::string(".") + closed + "."});
        EXPECT_FALSE(dig_path_to(tiles, at(0, 0), at(2, 0)).has_value());
    }
    // Steel is dug when nothing else leads on: 3000 + 10, but reachable.
    auto steel = grid({".S."});
    EXPECT_EQ(dig_path_to(steel, at(0, 0), at(2, 0)), pts({{1, 0}, {2, 0}}));
}

TEST_F(Paths, AHeldPathIsNotReplaced) {
    auto tiles = grid({"...."});
    const std::optional<Path> held = pts({{1, 0}});
    EXPECT_EQ(dig_path_to(held, tiles, at(0, 0), at(3, 0)), held);
    EXPECT_EQ(dig_path_to(std::nullopt, tiles, at(0, 0), at(3, 0)), pts({{1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(Paths, DigPathToCoreStopsBesideThePlayersCore) {
    auto tiles = grid({"..EE",
                       "#EEC",
                       "..cE"});
    auto p = find_dig_path_to_core(tiles, at(0, 0));
    ASSERT_TRUE(p.has_value());
    ASSERT_FALSE(p->empty());
    EXPECT_TRUE(adjacent_core(tiles, p->back(), Side::Player).has_value());
    EXPECT_NE(tiles[p->back()].k, TileKind::Core);
}

TEST_F(Paths, TunnelNeverEntersTheTargetOwnersOtherGround) {
    // The player's ground fills rows 1-3; the target (2,1) touches unowned floor above it.
    auto tiles = grid({".....",
                       "PPPPP",
                       "PPPPP"});
    Game game;
    game.map.t = tiles;
    auto p = find_tunnel_path(game, at(0, 0), at(2, 1));
    EXPECT_EQ(p, pts({{1, 0}, {2, 0}, {2, 1}}));
    // The walking search crosses the player's floor freely and takes the diagonal at once.
    EXPECT_EQ(find_path_walking(tiles, at(0, 0), at(2, 1)), pts({{1, 0}, {2, 1}}));
    // A target inside the territory is out of reach.
    game.map.t = grid({".....", "PPPPP", "PPPPP", "PPPPP"});
    EXPECT_FALSE(find_tunnel_path(game, at(0, 0), at(2, 2)).has_value());
}

TEST_F(Paths, TunnelPricesSolidGroundLikeDiggingButNeverWater) {
    Game game;
    // Earth costs 70 + 10 to the rival's tile; the way round costs 40.
    game.map.t = grid({".EQ", "..."});
    EXPECT_EQ(find_tunnel_path(game, at(0, 0), at(2, 0)), pts({{0, 1}, {1, 1}, {2, 1}, {2, 0}}));
    game.map.t = grid({".WQ"});
    EXPECT_FALSE(find_tunnel_path(game, at(0, 0), at(2, 0)).has_value());
    // The owner rule is taken as written: for an unowned target every other unowned tile is closed.
    game.map.t = grid({"...."});
    EXPECT_FALSE(find_tunnel_path(game, at(0, 0), at(3, 0)).has_value());
    EXPECT_EQ(find_tunnel_path(game, at(0, 0), at(1, 0)), pts({{1, 0}}));
}

TEST_F(Paths, BedsAndPostsByOwnerAndOccupant) {
    auto tiles = grid({"......"});
    tiles[at(2, 0)].k = TileKind::Lair;
    tiles[at(2, 0)].o = Side::Player;
    tiles[at(2, 0)].b = 7;  // taken
    tiles[at(4, 0)].k = TileKind::Lair;
    tiles[at(4, 0)].o = Side::Rival1;
    tiles[at(5, 0)].k = TileKind::Lair;
    tiles[at(5, 0)].o = Side::Player;
    EXPECT_EQ(rest_path_to_bed(tiles, at(0, 0), false, TileKind::Lair, Side::Player),
              pts({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
    EXPECT_FALSE(sleep_path_to_bed(tiles, at(0, 0), false, TileKind::Aerie, Side::Player).has_value());

    tiles[at(3, 0)].k = TileKind::GuardPost;
    tiles[at(3, 0)].o = Side::Player;
    tiles[at(3, 0)].r = 9;  // reserved by unit 8
    EXPECT_FALSE(path_to_guard_post(tiles, at(0, 0), Side::Player, 4).has_value());
    EXPECT_EQ(path_to_guard_post(tiles, at(0, 0), Side::Player, 8), pts({{1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(Paths, BesideATileMeansManhattanDistanceOne) {
    auto tiles = grid({"...", "...", "..."});
    // From a corner, the nearest orthogonal neighbour of the centre is one straight step away;
    // the centre itself does not count.
    EXPECT_EQ(path_beside_tile(tiles, at(0, 0), at(1, 1)), pts({{1, 0}}));
    EXPECT_EQ(path_beside_tile(tiles, at(1, 1), at(1, 1)), pts({{1, 0}}));
}

TEST_F(Paths, WageTreasuryFallsBackToTheCoreOnlyWithoutTreasuryTiles) {
    Game game;
    game.map.t = grid({"...C", "...."});
    game.map.t[at(0, 1)].k = TileKind::Treasury;
    game.map.t[at(0, 1)].o = Side::Player;
    game.counts[0] = 1;
    // The master owns a Treasury, but it holds no gold: no path, although the Core is near.
    EXPECT_FALSE(path_to_wage_treasury(game, at(1, 0), false).has_value());
    game.map.t[at(0, 1)].g = 5;
    EXPECT_EQ(path_to_wage_treasury(game, at(1, 0), false), pts({{0, 1}}));
    game.map.t[at(0, 1)] = test::tile_of('.');
    game.counts[0] = 0;
    EXPECT_EQ(path_to_wage_treasury(game, at(1, 0), false), pts({{2, 0}}));
}

TEST_F(Paths, AMasterWithoutATreasuryIsPaidBesideItsOwnCore) {
    Game game;
    game.map.t = grid({"c.....C"});
    game.cur_owner = Side::Rival1;
    game.counts[0] = 0;
    EXPECT_EQ(path_to_wage_treasury(game, at(4, 0), false), pts({{3, 0}, {2, 0}, {1, 0}}));
}

TEST_F(Paths, CaptiveHeroWithinOneTileAndNotCarried) {
    auto tiles = grid({"......"});
    Ent hero;
    hero.hero = true;
    hero.captive = 1;
    hero.x = 4.7f;
    hero.y = 0.2f;
    std::vector<Ent> units{hero};
    EXPECT_EQ(path_to_captive_hero(tiles, at(0, 0), units), pts({{1, 0}, {2, 0}, {3, 0}}));
    units[0].carrier = 3;
    EXPECT_FALSE(path_to_captive_hero(tiles, at(0, 0), units).has_value());
}

TEST_F(Paths, TargetCoreByTheSidesHeart) {
    auto tiles = grid({"..C..", "W.H.c"});
    EXPECT_EQ(path_to_target_core(tiles, at(0, 0), false, 0), pts({{1, 0}}));
    // The Gate (2,1): the diagonal to (1,1) would pass the Water at (0,1), so two straight steps.
    EXPECT_EQ(path_to_target_core(tiles, at(0, 0), false, 1), pts({{1, 0}, {1, 1}}));
    // Rival1's Core (4,1): the diagonal from (1,0) to (2,1) would pass the player's Core.
    EXPECT_EQ(path_to_target_core(tiles, at(0, 0), false, 2), pts({{1, 0}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_FALSE(path_to_target_core(tiles, at(0, 0), false, 3).has_value());
    EXPECT_FALSE(path_to_target_core(tiles, at(0, 0), false, 6).has_value());
}

TEST_F(Paths, AGoalTestMayRunASearchOfItsOwn) {
    auto tiles = grid({".....", ".###.", "....."});
    const std::span<const Tile> view(tiles);
    // The goal: a tile from which the far corner is reachable in exactly 4 steps.
    auto p = nearest_path(view, at(0, 0), false, [&](TileIndex t) {
        auto inner = find_path_walking(view, t, at(4, 2));
        return inner && inner->size() == 4;
    });
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->back(), at(2, 0));  // cost 20 like (0, 2), and the lower index
    EXPECT_EQ(find_path_walking(view, at(0, 0), at(4, 0)), pts({{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

TEST_F(Paths, RepeatedSearchesGiveTheSameAnswer) {
    // The reused tables must not leak one search's costs into the next.
    auto tiles = grid({"....", ".EE.", "...."});
    const auto first = find_path_walking(tiles, at(0, 0), at(3, 2));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dig_path_to(tiles, at(3, 2), at(0, 0)).has_value(), true);
        EXPECT_EQ(find_path_walking(tiles, at(0, 0), at(3, 2)), first);
    }
}

// The search led toward boxes around the goals finds the goal and path the flood does, on scattered
// ground of open floor (many equal costs), rock, earth (some reinforced), ore, steel, water, doors,
// drawbridges and a master's floor, with goal tiles in room-like blocks and alone, more clusters
// than there are boxes, goals on the edge, goals out of reach and starts on a goal; and to single
// tiles, as the searches to one tile are led. Every rule: walking, flying, digging, a flyer digging
// and tunnelling.
TEST_F(Paths, ASearchLedTowardTheGoalsFindsWhatTheFloodFinds) {
    XorShift32 rng{0x5eed1u};
    for (const auto& sides : {std::pair{7u, 5u}, std::pair{24u, 24u}, std::pair{61u, 37u}}) {
        const uint32_t w = sides.first, h = sides.second;  // plain names: lambdas below use them
        ScopedMapSize size(w, h);
        for (int map = 0; map < 10; ++map) {
            std::vector<Tile> tiles(static_cast<size_t>(w) * h);
            const uint32_t open = 55 + rng_below(rng, 40);  // percent of plain floor
            for (Tile& t : tiles) {
                const uint32_t r = rng_below(rng, 100);
                t = test::scattered_tile(r, rng_below(rng, 10), open);
            }
            // Goal tiles: a few blocks and some strays, some of them reserved (not goals).
            const uint32_t blocks = rng_below(rng, 12);
            for (uint32_t b = 0; b < blocks; ++b) {
                const uint32_t x0 = rng_below(rng, w), y0 = rng_below(rng, h);
                const uint32_t bw = 1 + rng_below(rng, 5), bh = 1 + rng_below(rng, 4);
                for (uint32_t y = y0; y < std::min(h, y0 + bh); ++y)
                    for (uint32_t x = x0; x < std::min(w, x0 + bw); ++x) {
                        Tile& t = tiles[static_cast<size_t>(y) * w + x];
                        t = Tile{TileKind::Library};
                        t.r = rng_below(rng, 3) == 0 ? 7 : 0;
                    }
            }
            for (uint32_t i = 0; i < 3; ++i) tiles[rng_below(rng, w * h)] = Tile{TileKind::Library};
            const auto room = [&](TileIndex t) { return tiles[t].k == TileKind::Library && tiles[t].r == 0; };
            GoalBoxes boxes;
            for (TileIndex t = 0; t < tiles.size(); ++t)
                if (room(t)) add_goal_box(boxes, t);
            for (int trial = 0; trial < 16; ++trial) {
                const TileIndex start = rng_below(rng, w * h);
                const TileIndex one = rng_below(rng, w * h);
                const TilePoint p = tile_xy(one);
                const TileBox one_box{static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y),
                                      static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y)};
                const auto is_one = [one](TileIndex t) { return t == one; };
                for (const PathRule rule :
                     {PathRule::Walk, PathRule::Fly, PathRule::Dig, PathRule::DigFly, PathRule::Tunnel}) {
                    const SearchSetup setup{rule, Side::Player, one};
                    const auto compare = [&](const auto& goal, std::span<const TileBox> to, const char* what) {
                        Path flood, led;
                        const bool flooded = search_path(flood, tiles, setup, start, goal);
                        const bool found = search_path_toward(led, tiles, setup, start, goal_test(goal), to);
                        ASSERT_EQ(found, flooded) << what << " rule " << static_cast<int>(rule) << " " << w << "x" << h
                                                  << " map " << map << " start " << start;
                        EXPECT_EQ(led, flood) << what << " rule " << static_cast<int>(rule) << " " << w << "x" << h
                                              << " map " << map << " start " << start;
                    };
                    compare(room, boxes.view(), "rooms");
                    compare(is_one, std::span<const TileBox>(&one_box, 1), "one tile");
                }
            }
        }
    }
}

// Boxes gather a room's tiles into one, start new ones for far tiles, and once all are taken the
// nearest widens to hold a tile: every goal tile lies in a box.
TEST_F(Paths, GoalBoxesHoldEveryTileTheyAreGiven) {
    ScopedMapSize size(100, 100);
    GoalBoxes boxes;
    for (uint32_t y = 10; y < 14; ++y)
        for (uint32_t x = 20; x < 26; ++x) add_goal_box(boxes, y * 100 + x);
    ASSERT_EQ(boxes.count, 1u);
    EXPECT_EQ(boxes.box[0].x0, 20u);
    EXPECT_EQ(boxes.box[0].y1, 13u);
    std::vector<TileIndex> given;
    for (uint32_t i = 0; i < 30; ++i) {
        const TileIndex t = (i * 37 % 100) * 100 + (i * 53 % 100);
        given.push_back(t);
        add_goal_box(boxes, t);
    }
    EXPECT_EQ(boxes.count, max_goal_boxes);
    for (TileIndex t : given) {
        const uint32_t x = static_cast<uint32_t>(t % 100), y = static_cast<uint32_t>(t / 100);
        const std::span<const TileBox> held = boxes.view();
        EXPECT_TRUE(std::any_of(held.begin(), held.end(),
                                [&](const TileBox& b) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; }))
            << x << "," << y;
    }
}

// A unit given a path holds exactly it and the given one is left empty, as after a move; the old
// path's buffer is used again by the next search, holding only that search's path.
TEST(SparePaths, AUnitsOldPathIsReusedByTheNextSearch) {
    Ent unit;
    unit.path = {1, 2, 3, 4, 5, 6, 7, 8};
    const TileIndex* old = unit.path.data();
    Path given = {9, 10};
    set_unit_path(unit, std::move(given));
    EXPECT_EQ(unit.path, (Path{9, 10}));
    EXPECT_TRUE(given.empty());
    Path next = spare_path();
    EXPECT_EQ(next.data(), old);
    EXPECT_TRUE(next.empty());
    recycle_path(std::move(next));
    const std::vector<Tile> tiles(9 * 9, Tile{TileKind::Floor});
    ScopedMapSize size(9, 9);
    const std::optional<Path> found = find_path_walking(tiles, 0, 2);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->data(), old);
    EXPECT_EQ(*found, (Path{1, 2}));
}

// A walk kept off closed tiles takes the plain walk where none lies on it, goes around them where
// a way around exists, never cuts a corner past one, and finds nothing where they bar every way.
TEST_F(Paths, AWalkKeptOffClosedTilesGoesAroundThem) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> closed;
        std::optional<size_t> length;  // of the path to (4, 1); none: no path
        bool plain;                    // the same path as the plain walk
    };
    const Case cases[] = {
        {"nothing closed", {}, 4, true},
        {"closed off the way", {{0, 2}, {4, 0}}, 4, true},
        {"closed on the way", {{2, 1}}, 4, false},
        {"a wall with a gap at the top", {{2, 1}, {2, 2}}, 4, false},
        {"a wall across", {{2, 0}, {2, 1}, {2, 2}}, std::nullopt, false},
        {"the goal closed", {{4, 1}}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tiles = grid({".....", ".....", "....."});
        std::vector<TileIndex> shut;
        for (auto [x, y] : c.closed) shut.push_back(at(x, y));
        const auto closed = [&](TileIndex t) { return std::find(shut.begin(), shut.end(), t) != shut.end(); };
        const auto goal = [](TileIndex t) { return t == at(4, 1); };
        const std::span<const Tile> view(tiles);
        const std::optional<Path> kept = nearest_path_avoiding(view, at(0, 1), goal, closed);
        ASSERT_EQ(kept.has_value(), c.length.has_value());
        if (!kept) continue;
        EXPECT_EQ(kept->size(), *c.length);
        EXPECT_EQ(kept->back(), at(4, 1));
        TileIndex from = at(0, 1);
        for (TileIndex t : *kept) {
            EXPECT_FALSE(closed(t)) << "steps onto " << t;
            const TilePoint a = tile_xy(from), b = tile_xy(t);
            // A diagonal step passes two tiles beside it: neither may be closed.
            if (a.x != b.x && a.y != b.y) {
                EXPECT_FALSE(closed(at(a.x, b.y)) || closed(at(b.x, a.y))) << "cuts a corner into " << t;
            }
            from = t;
        }
        EXPECT_EQ(*kept == *nearest_path(view, at(0, 1), false, goal), c.plain);
    }
}

// A walk searched only as far as its length allows is the walk itself when that short, and
// nothing when the walk is longer or there is none: on random ground with walls, water and
// doors, from near goals and far ones.
TEST_F(Paths, AShortWalkIsTheWalkWhenItIsShortEnough) {
    XorShift32 rng{0x51a11u};
    const uint32_t w = 40, h = 30;
    ScopedMapSize size(w, h);
    for (int map = 0; map < 10; ++map) {
        std::vector<Tile> tiles(static_cast<size_t>(w) * h);
        for (Tile& t : tiles) {
            const uint32_t r = rng_below(rng, 100);
            t.k = r < 65 ? TileKind::Floor : r < 85 ? TileKind::Earth : r < 92 ? TileKind::Water : TileKind::Door;
            if (t.k == TileKind::Door) t.rs = r % 2 == 0 ? rs_closed_bit : 0;
        }
        uint32_t short_enough = 0;
        for (int trial = 0; trial < 60; ++trial) {
            const TileIndex start = rng_below(rng, w * h);
            const TilePoint s = tile_xy(start);
            // Half the goals within four tiles, the others anywhere.
            const int32_t gx = trial % 2 == 0 ? s.x - 4 + static_cast<int32_t>(rng_below(rng, 9))
                                              : static_cast<int32_t>(rng_below(rng, w));
            const int32_t gy = trial % 2 == 0 ? s.y - 4 + static_cast<int32_t>(rng_below(rng, 9))
                                              : static_cast<int32_t>(rng_below(rng, h));
            if (gx < 0 || gy < 0 || gx >= static_cast<int32_t>(w) || gy >= static_cast<int32_t>(h)) continue;
            const TileIndex goal = static_cast<TileIndex>(gy) * w + static_cast<TileIndex>(gx);
            const std::optional<Path> walk = find_path_walking(tiles, start, goal);
            for (const size_t steps : {size_t{0}, size_t{1}, size_t{3}, size_t{8}, size_t{20}}) {
                const std::optional<Path> short_walk = find_short_walk(tiles, start, goal, steps);
                const bool fits = walk && walk->size() <= steps;
                short_enough += fits ? 1 : 0;
                EXPECT_EQ(short_walk, fits ? walk : std::nullopt)
                    << "map " << map << " start " << start << " goal " << goal << " steps " << steps;
            }
        }
        EXPECT_GT(short_enough, 0u);
    }
}

}  // namespace
}  // namespace bm
