// Rival masters: the think cycle and the building half of a turn.
#include "rules/rival_ai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <queue>

#include "base/rng.h"
#include "model/master_swap.h"
#include "rival_fixture.h"
#include "rules/research.h"

namespace bm {
namespace {

using test::RivalMatch;

// One turn now.
void take_turn(RivalMatch& m) {
    m.rival().think_t = 0.01f;
    rival_ai_step(m.game, 0);
}

TEST(RivalThink, TheTimerRunsDownAndATurnFollowsInTheSameCall) {
    for (uint8_t difficulty : {0, 1, 2}) {
        RivalMatch m(40, 30, 20, 15, difficulty);
        m.rival().think_t = 0.03f;
        m.game.mana = 1000.0f;
        rival_ai_step(m.game, 0);
        EXPECT_NEAR(m.rival().think_t, 0.01f, 1e-6f);
        EXPECT_EQ(m.count_workers(), 0u);
        rival_ai_step(m.game, 0);
        EXPECT_EQ(m.count_workers(), 1u);  // the turn summoned
        const float base = rival_tier(difficulty).think_period;
        EXPECT_GE(m.rival().think_t, 0.85f * base);
        EXPECT_LE(m.rival().think_t, 1.15f * base);
    }
}

TEST(RivalSummon, WorkersUpToTheCapOfTheLandAndTheDifficulty) {
    struct Row {
        uint8_t difficulty;
        uint32_t workers;
        float mana;
        bool small_land;  // fewer than 30 own tiles
        bool summons;
    };
    const Row rows[] = {
        {0, 5, 1000.0f, false, false}, {0, 4, 80.0f, false, true}, {0, 4, 79.0f, false, false},
        {0, 4, 80.0f, true, false},    {1, 5, 100.0f, false, true}, {1, 5, 99.0f, false, false},
        {2, 6, 1000.0f, false, false},  // 81 own tiles: 81 / 30 + 4 = 6
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.difficulty) << " " << row.workers << " " << row.mana);
        RivalMatch m(40, 30, 20, 15, row.difficulty);
        if (row.small_land) m.shrink_land_to(29);
        for (uint32_t i = 0; i < row.workers; ++i) m.add_rival_unit(UnitKind::Worker, 17.5f, 12.5f);
        m.game.mana = row.mana;
        take_turn(m);
        EXPECT_EQ(m.count_workers(), row.workers + (row.summons ? 1u : 0u));
    }
}

TEST(RivalDigMarks, MarksOreFirstThenEarthWithinReachAndNeverTheRim) {
    RivalMatch m(30, 30, 6, 15, 0);
    m.at(13, 15).k = TileKind::Gold;  // r + 2 from the centre: sweep A only
    for (int i = 0; i < 40; ++i) m.add_rival_unit(UnitKind::Worker, 4.5f, 13.5f);
    take_turn(m);
    EXPECT_TRUE(m.at(13, 15).m);
    EXPECT_EQ(m.at(13, 15).mb, 2);
    EXPECT_EQ(m.marked_tiles(), 11u);  // at most 11 new marks a turn
    for (int i = 0; i < 30; ++i) take_turn(m);
    for (int32_t y = 0; y < 30; ++y) {
        EXPECT_FALSE(m.at(1, y).m);
        EXPECT_FALSE(m.at(0, y).m);
    }
    // Nothing beyond the reach of its land, nothing of another side.
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            if (!m.at(x, y).m) continue;
            EXPECT_LE(std::abs(x - 6), 8);
            EXPECT_LE(std::abs(y - 15), 8);
            EXPECT_TRUE(m.at(x, y).o == Side::None || m.at(x, y).o == Side::Rival1);
        }
}

TEST(RivalDigMarks, TooManyMarksHoldTheRadiusAndAnEmptyNeighbourhoodGrowsIt) {
    RivalMatch busy(40, 40, 20, 20, 0);
    busy.at(20, 15).m = true;
    busy.at(20, 15).mb = 2;  // one mark beside its land, no workers: 1 > 4 x 0
    busy.game.mana = 0.0f;   // and none summoned
    take_turn(busy);
    EXPECT_EQ(busy.marked_tiles(), 1u);
    EXPECT_EQ(busy.rival().radius, 5);

    // In rock there is nothing to mark: the radius grows by two a turn up to the limit.
    for (uint8_t difficulty : {0, 2}) {
        RivalMatch bare(60, 60, 30, 30, difficulty, TileKind::Rock);
        std::vector<int32_t> radii;
        for (int i = 0; i < 12; ++i) {
            take_turn(bare);
            radii.push_back(bare.rival().radius);
        }
        EXPECT_EQ(radii.front(), 7);
        EXPECT_EQ(radii.back(), rival_tier(difficulty).radius_limit);
    }
}

// What a rival has left to dig: marks its workers cannot walk up to hold nothing, and once its
// radius is at its limit with nothing else to dig, the trees within it are cut.
TEST(RivalDigMarks, MarksOutOfItsWorkersReachHoldNothingAndTreesAreCutLast) {
    struct Case {
        const char* what;
        TileKind ground;
        bool sealed_mark;     // a marked gold tile sealed in the ground, beyond its workers
        bool at_limit;        // its radius already at its difficulty's limit
        int32_t radius_after;
        bool trees_marked;
    };
    const Case cases[] = {
        {"rock, a sealed mark", TileKind::Rock, true, false, 7, false},
        {"rock, no mark", TileKind::Rock, false, false, 7, false},
        {"forest, radius below its limit", TileKind::Tree, false, false, 7, false},
        {"forest, radius at its limit", TileKind::Tree, false, true, 11, true},
        {"forest, a sealed mark, radius at its limit", TileKind::Tree, true, true, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RivalMatch m(60, 60, 30, 30, 0, c.ground);
        m.add_rival_unit(UnitKind::Worker, 30.5f, 32.5f);
        m.game.mana = 0.0f;
        if (c.sealed_mark) {
            m.at(30, 22).k = TileKind::Gold;
            m.at(30, 22).m = true;
            m.at(30, 22).mb = 2;
        }
        if (c.at_limit) m.rival().radius = 11;
        take_turn(m);
        EXPECT_EQ(m.rival().radius, c.radius_after);
        uint64_t trees = 0;
        for (const Tile& t : m.game.map.t)
            if (t.k == TileKind::Tree && t.m && t.mb == 2) ++trees;
        EXPECT_EQ(trees > 0, c.trees_marked) << trees;
        EXPECT_LE(trees, 11u);
    }
}

TEST(RivalGold, ShortOfMoneyItTunnelsTowardTheNearestOre) {
    RivalMatch m(40, 30, 10, 15, 1, TileKind::Rock);
    for (int32_t x = 15; x <= 30; ++x) m.at(x, 17).k = TileKind::Earth;
    m.at(31, 17).k = TileKind::Gold;
    m.at(31, 18).k = TileKind::Gold;
    m.game.gold = 900.0f;
    m.game.mana = 0.0f;
    take_turn(m);
    // The tunnel is marked only as far as the land's reach (5 tiles past its edge at x = 14).
    EXPECT_TRUE(m.at(16, 17).m);
    EXPECT_TRUE(m.at(19, 17).m);
    EXPECT_FALSE(m.at(20, 17).m);
    EXPECT_FALSE(m.at(31, 17).m);

    // A tree on the way is cut as the earth is dug.
    RivalMatch wooded(40, 30, 10, 15, 1, TileKind::Rock);
    for (int32_t x = 15; x <= 30; ++x) wooded.at(x, 17).k = x == 17 ? TileKind::Tree : TileKind::Earth;
    wooded.at(31, 17).k = TileKind::Gold;
    wooded.game.gold = 900.0f;
    wooded.game.mana = 0.0f;
    take_turn(wooded);
    EXPECT_TRUE(wooded.at(16, 17).m);
    EXPECT_TRUE(wooded.at(17, 17).m);
    EXPECT_TRUE(wooded.at(19, 17).m);

    RivalMatch rich(40, 30, 10, 15, 1, TileKind::Rock);
    for (int32_t x = 15; x <= 30; ++x) rich.at(x, 17).k = TileKind::Earth;
    rich.at(31, 17).k = TileKind::Gold;
    rich.game.gold = 1001.0f;  // above 1.5 x payroll + 1000 with nobody to pay
    take_turn(rich);
    EXPECT_FALSE(rich.at(16, 17).m);
}

// A rival with its treasury and lair, no creatures and more gold than the reserve that alone
// kept it seeking, but short of a farm's 100 x 12 + 200: it goes for gold instead of waiting for
// good; with the farm's price in hand it does not.
TEST(RivalGold, ShortOfTheNextRoomsPriceItTunnelsTowardOre) {
    for (const float gold : {1053.0f, 1400.0f}) {
        SCOPED_TRACE(gold);
        RivalMatch m(40, 30, 10, 15, 0, TileKind::Rock);
        for (int32_t x = 15; x <= 30; ++x) m.at(x, 17).k = TileKind::Earth;
        m.at(31, 17).k = TileKind::Gold;
        m.game.mana = 0.0f;
        m.game.gold = 5000.0f;
        take_turn(m);
        take_turn(m);
        ASSERT_EQ(m.game.counts[0], 9u);
        ASSERT_EQ(m.game.counts[1], 12u);
        ASSERT_EQ(m.game.counts[2], 0u);
        EXPECT_FALSE(m.at(16, 17).m);  // rich, it sought no gold
        m.game.gold = gold;
        take_turn(m);
        EXPECT_EQ(m.at(16, 17).m, gold < 1400.0f);
        EXPECT_EQ(m.game.counts[2], gold < 1400.0f ? 0u : 12u);
    }
}

// The dig search's path, or nothing.
template <typename Goal>
std::optional<Path> rival_dig_search(const Game& game, TileIndex start, TilePoint anchor, int32_t limit,
                                     const Goal& goal) {
    Path out;
    if (!rival_dig_search_into(out, game, start, anchor, limit, goal_test(goal))) return std::nullopt;
    return out;
}

TEST(RivalDigSearch, PricesTheGroundAndKeepsToItsSquare) {
    RivalMatch m(20, 9, 4, 4, 0, TileKind::Rock);
    // Two ways from (8, 4) to (14, 4): earth straight through a steel plug, or floor around it.
    for (int32_t x = 9; x <= 14; ++x) m.at(x, 4).k = TileKind::Earth;
    m.at(11, 4).k = TileKind::Steel;
    for (int32_t x = 9; x <= 13; ++x) m.at(x, 6).k = TileKind::Floor;
    m.at(9, 5).k = TileKind::Floor;
    m.at(13, 5).k = TileKind::Floor;
    const TileIndex start = m.idx(8, 4), goal = m.idx(14, 4);
    auto is_goal = [&](TileIndex t) { return t == goal; };
    const std::optional<Path> path = rival_dig_search(m.game, start, TilePoint{8, 4}, 10, is_goal);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->back(), goal);
    EXPECT_EQ(std::find(path->begin(), path->end(), m.idx(11, 4)), path->end());
    EXPECT_NE(std::find(path->begin(), path->end(), m.idx(11, 6)), path->end());
    // A limit that cuts the detour off leaves the steel as the only way.
    const std::optional<Path> tight = rival_dig_search(m.game, start, TilePoint{11, 4}, 1, is_goal);
    EXPECT_FALSE(tight);
    const std::optional<Path> plug = rival_dig_search(m.game, start, TilePoint{11, 2}, 3, is_goal);
    ASSERT_TRUE(plug);
    EXPECT_NE(std::find(plug->begin(), plug->end(), m.idx(11, 4)), plug->end());
    // Rock, water and towers cannot be entered.
    m.at(11, 4).k = TileKind::Water;
    EXPECT_FALSE(rival_dig_search(m.game, start, TilePoint{11, 2}, 3, is_goal));
}

// The dig search as a binary heap on (cost, tile): the order the search must settle tiles in.
std::optional<Path> heap_dig_search(const Game& game, TileIndex start, TilePoint anchor, int32_t limit,
                                    const std::function<bool(TileIndex)>& goal) {
    using Entry = std::pair<uint64_t, TileIndex>;
    std::vector<uint64_t> best(game.map.t.size(), UINT64_MAX);
    std::vector<TileIndex> from(game.map.t.size(), 0);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    best[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        const auto [cost, tile] = open.top();
        open.pop();
        if (cost > best[tile]) continue;
        if (goal(tile)) {
            Path path;
            for (TileIndex t = tile; t != start; t = from[t]) path.insert(path.begin(), t);
            return path;
        }
        const int64_t x = static_cast<int64_t>(tile % game.map.w), y = static_cast<int64_t>(tile / game.map.w);
        for (const StepDir d : orthogonal_dirs) {
            const int64_t nx = x + d.dx, ny = y + d.dy;
            if (nx < 0 || ny < 0 || nx >= static_cast<int64_t>(game.map.w) || ny >= static_cast<int64_t>(game.map.h))
                continue;
            if (std::max(std::abs(nx - anchor.x), std::abs(ny - anchor.y)) > limit) continue;
            const TileIndex next = static_cast<TileIndex>(ny) * game.map.w + static_cast<TileIndex>(nx);
            const uint64_t step = rival_dig_cost(game.map.t[next]);
            if (step == 0 || cost + step >= best[next]) continue;
            best[next] = cost + step;
            from[next] = tile;
            open.push({cost + step, next});
        }
    }
    return std::nullopt;
}

TEST(RivalDigSearch, SettlesTilesInTheOrderOfAHeapOnCostAndIndex) {
    // Scattered ground of every price, many equal-cost ties, goals near and far and none at all.
    RivalMatch m(48, 40, 24, 20, 0, TileKind::Earth);
    uint64_t state = 77;
    const auto draw = [&](uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    const TileKind kinds[] = {TileKind::Earth, TileKind::Earth, TileKind::Floor, TileKind::Rock,  TileKind::Gold,
                              TileKind::Steel, TileKind::Door,  TileKind::Tree,  TileKind::Water, TileKind::Drawbridge};
    for (Tile& t : m.game.map.t) {
        if (t.k == TileKind::Core || t.o != Side::None || draw(3) != 0) continue;
        t.k = kinds[draw(10)];
        t.rf = draw(5) == 0;
        t.rs = static_cast<uint8_t>(draw(2));
    }
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const TileIndex start = draw(m.game.map.t.size());
        const TilePoint anchor{static_cast<int32_t>(draw(48)), static_cast<int32_t>(draw(40))};
        const int32_t limit = static_cast<int32_t>(draw(30));
        const TileIndex target = draw(m.game.map.t.size());
        const TileKind wanted = kinds[draw(10)];
        const auto one_tile = [&](TileIndex t) { return t == target; };
        const auto of_kind = [&](TileIndex t) { return t != start && m.game.map.t[t].k == wanted; };
        EXPECT_EQ(rival_dig_search(m.game, start, anchor, limit, one_tile),
                  heap_dig_search(m.game, start, anchor, limit, one_tile));
        EXPECT_EQ(rival_dig_search(m.game, start, anchor, limit, of_kind),
                  heap_dig_search(m.game, start, anchor, limit, of_kind));
    }
}

TEST(RivalRooms, BuildsTheFirstWantedRoomOrSavesForIt) {
    RivalMatch m(40, 30, 20, 15, 0);
    m.game.mana = 0.0f;
    m.game.gold = 739.0f;  // a treasury costs 9 x 60 + 200
    take_turn(m);
    EXPECT_EQ(m.game.counts[0], 0u);
    EXPECT_EQ(m.game.counts[1], 0u);
    m.game.gold = 740.0f;
    take_turn(m);
    EXPECT_EQ(m.game.counts[0], 9u);
    // Short of the lair's price, no cheaper room is built in its place.
    m.game.gold = 1159.0f;
    take_turn(m);
    EXPECT_EQ(m.game.counts[1], 0u);
    EXPECT_EQ(m.game.counts[2], 0u);
    m.game.gold = 1160.0f;
    take_turn(m);
    EXPECT_EQ(m.game.counts[1], 12u);
}

TEST(RivalRooms, OnlyAvailableToolsAndThePrisonIsThreeByTwo) {
    RivalMatch m(40, 30, 20, 15, 0);
    m.game.known.assign(tool_slot_count, false);
    m.game.known[40] = true;  // the prison only
    m.game.gold = 3000.0f;
    take_turn(m);
    EXPECT_EQ(m.game.counts[9], 6u);
    const auto prison = m.tiles_of(TileKind::Prison);
    ASSERT_EQ(prison.size(), 6u);
    EXPECT_EQ(prison.back().x - prison.front().x, 2);
    EXPECT_EQ(prison.back().y - prison.front().y, 1);
}

TEST(RivalRooms, ExpandsTheTreasuryWhenNearlyFull) {
    for (float gold : {1700.0f, 1701.0f}) {
        RivalMatch m(40, 30, 20, 15, 0);
        m.game.known.assign(tool_slot_count, false);  // no wanted room applies
        m.game.gold = gold;
        m.game.mana = 0.0f;
        take_turn(m);
        EXPECT_EQ(m.game.counts[0], gold > 1700.0f ? 9u : 0u) << gold;  // above 0.85 x 2000
    }
}

TEST(RivalRoomSite, NearestOwnFloorAtLeastFourAway) {
    RivalMatch m(40, 30, 20, 15, 0);
    const std::optional<TilePoint> site = find_room_site(m.game, 20, 15, 3, 3);
    ASSERT_TRUE(site);
    const int64_t score = std::abs(site->x + 1 - 20) + std::abs(site->y + 1 - 15);
    EXPECT_GE(score, 4);
    for (int32_t y = site->y; y < site->y + 3; ++y)
        for (int32_t x = site->x; x < site->x + 3; ++x) EXPECT_EQ(m.at(x, y).k, TileKind::Floor);
    // The first in scan order among the best: the top row of its land comes first.
    EXPECT_EQ(*site, (TilePoint{18, 11}));
    EXPECT_FALSE(find_room_site(m.game, 20, 15, 10, 10));
}

TEST(RivalTower, OnTheRimOfItsLandNearestTheCore) {
    RivalMatch m(40, 30, 20, 15, 0);
    // The land's south edge is at y = 19; a row of open floor beyond.
    for (int32_t x = 19; x <= 21; ++x) m.at(x, 20).k = TileKind::Floor;
    EXPECT_TRUE(is_tower_site(m.game, m.idx(20, 19), 20, 15));
    EXPECT_FALSE(is_tower_site(m.game, m.idx(22, 19), 20, 15));  // no open ground beside it
    EXPECT_FALSE(is_tower_site(m.game, m.idx(20, 20), 20, 15));  // not its own
    m.at(20, 18).o = Side::None;
    EXPECT_FALSE(is_tower_site(m.game, m.idx(20, 17), 20, 15));  // within 3 of the centre

    RivalMatch t(40, 30, 20, 15, 0);
    for (int32_t x = 10; x <= 30; ++x) t.at(x, 20).k = TileKind::Floor;
    t.game.known.assign(tool_slot_count, false);
    t.game.known[2] = true;  // treasury only
    t.game.gold = 800.0f;
    take_turn(t);            // builds the treasury
    t.game.gold = 5000.0f;
    take_turn(t);
    ASSERT_EQ(t.game.towers.size(), 0u);  // the arrow tower is not available
    t.game.known[14] = true;
    t.game.gold = 5000.0f;
    take_turn(t);
    ASSERT_EQ(t.game.towers.size(), 1u);
    // On the south rim, next to the middle unless a room took that tile.
    const TilePoint at = tile_xy(t.game.towers[0].tile);
    EXPECT_EQ(at.y, 19);
    EXPECT_LE(std::abs(at.x - 20), 1);
    t.game.gold = 5000.0f;
    take_turn(t);
    EXPECT_EQ(t.game.towers.size(), 1u);  // the limit of difficulty 0
}

// A tower never parts the rival's open ground: not in the mouth of a one-tile way out of its
// land, nor in a one-tile neck of its own land, where its workers or its tunnel would be shut
// off; beside them, where the ground joins around it, it may stand.
TEST(RivalTower, NeverPartsTheGroundAroundIt) {
    // A tunnel leaving the south edge (y = 19) at x = 20.
    RivalMatch mouth(40, 30, 20, 15, 0);
    for (int32_t y = 20; y <= 25; ++y) mouth.at(20, y).k = TileKind::Floor;
    EXPECT_FALSE(is_tower_site(mouth.game, mouth.idx(20, 19), 20, 15));
    // Its first tiles claimed: the land's rim is now the tunnel, one tile wide.
    for (int32_t y = 20; y <= 22; ++y) mouth.at(20, y).o = Side::Rival1;
    EXPECT_FALSE(is_tower_site(mouth.game, mouth.idx(20, 22), 20, 15));
    EXPECT_FALSE(nearest_tower_site(mouth.game, 20, 15));
    // A wide way out: a tower may stand at its side.
    for (int32_t y = 20; y <= 25; ++y) mouth.at(21, y).k = TileKind::Floor;
    EXPECT_TRUE(is_tower_site(mouth.game, mouth.idx(21, 19), 20, 15));
}

// The ore count and the tower site, taken from the ledger's list of the owner's tiles, match a walk
// over every tile: scattered land of three owners, open and closed ground, ore marked by this and
// other sides, on maps of several sizes.
TEST(RivalLand, OreAndTowerSitesFromTheListedLandAsFromAWalk) {
    const TileKind kinds[] = {TileKind::Floor, TileKind::Floor, TileKind::Earth, TileKind::Gold,
                              TileKind::Ruby,  TileKind::Rock,  TileKind::Door,  TileKind::Lair};
    XorShift32 rng{31};
    for (const uint64_t side : {uint64_t{5}, uint64_t{23}, uint64_t{64}}) {
        SCOPED_TRACE(side);
        Game game;
        game.map.w = side;
        game.map.h = side;
        game.map.t.resize(side * side);
        game.cur_owner = Side::Rival1;
        ScopedMapSize size(side, side);
        for (Tile& t : game.map.t) {
            t.k = kinds[rng_below(rng, 8)];
            const uint32_t owner = rng_below(rng, 4);
            t.o = is_ore_kind(t.k) || t.k == TileKind::Earth || t.k == TileKind::Rock ? Side::None
                  : owner == 0                                                          ? Side::Rival1
                  : owner == 1                                                          ? Side::Rival2
                                                                                        : Side::None;
            t.m = rng_below(rng, 2) == 0;
            t.mb = static_cast<SideIndex>(2 + rng_below(rng, 2));
        }
        const int64_t w = static_cast<int64_t>(side);
        const auto own_open = [&](int64_t x, int64_t y) {
            if (x < 0 || y < 0 || x >= w || y >= w) return false;
            const Tile& t = game.map.t[static_cast<size_t>(y * w + x)];
            return is_walkable_tile(t) && t.o == Side::Rival1;
        };
        uint64_t ore = 0;
        std::optional<TileIndex> site;
        int64_t site_d = 0;
        const int32_t cx = static_cast<int32_t>(side / 3), cy = static_cast<int32_t>(side / 2);
        for (TileIndex i = 0; i < game.map.t.size(); ++i) {
            const Tile& t = game.map.t[i];
            const int64_t x = static_cast<int64_t>(i) % w, y = static_cast<int64_t>(i) / w;
            if (is_ore_kind(t.k) && t.m && t.mb == 2 &&
                (own_open(x - 1, y) || own_open(x + 1, y) || own_open(x, y - 1) || own_open(x, y + 1)))
                ++ore;
            const int64_t d = std::abs(x - cx) + std::abs(y - cy);
            if (is_tower_site(game, i, cx, cy) && (!site || d < site_d)) {
                site = i;
                site_d = d;
            }
        }
        EXPECT_EQ(reachable_marked_ore(game, 2), ore);
        EXPECT_EQ(nearest_tower_site(game, cx, cy), site);
    }
}

TEST(RivalGuard, PlacesItsGuardMarkOnceItHasAnArmy) {
    for (uint8_t difficulty : {0, 1}) {
        RivalMatch m(40, 30, 20, 15, difficulty);
        m.game.mana = 0.0f;
        m.game.gold = 0.0f;
        for (int i = 0; i < 2; ++i) m.add_rival_unit(UnitKind::Kobold, 17.5f, 12.5f);
        take_turn(m);
        EXPECT_TRUE(m.game.guard_marks.empty());
        m.add_rival_unit(UnitKind::Kobold, 17.5f, 12.5f);
        take_turn(m);
        if (difficulty == 0) {
            EXPECT_TRUE(m.game.guard_marks.empty());
        } else {
            EXPECT_EQ(m.game.guard_marks, (std::vector<TileIndex>{m.idx(21, 18)}));
        }
    }
}

TEST(RivalTalents, PointsGoToTheFocusOrToTheLowestTree) {
    struct Row {
        std::optional<uint8_t> focus;
        std::array<uint8_t, 4> ranks;
        uint32_t level;
        std::array<uint8_t, 4> after;
    };
    const Row rows[] = {
        {std::nullopt, {2, 2, 2, 2}, 9, {2, 3, 2, 2}},  // warlord first on ties
        {std::nullopt, {0, 0, 0, 0}, 4, {1, 1, 1, 1}},
        {std::nullopt, {1, 0, 0, 0}, 3, {1, 1, 0, 1}},  // warlord, then merchant before warlock
        {std::nullopt, {5, 5, 5, 5}, 20, {5, 5, 5, 5}},
        {2, {0, 0, 5, 0}, 10, {0, 0, 5, 0}},            // a full focus keeps its points
        {0, {0, 1, 0, 0}, 4, {3, 1, 0, 0}},
        {7, {2, 2, 2, 2}, 9, {2, 3, 2, 2}},             // a loaded focus outside the trees: none
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.focus ? int(*row.focus) : -1) << " level " << row.level);
        RivalMatch m(40, 30, 20, 15, 0);
        m.game.gold = 0.0f;
        m.game.mana = 0.0f;
        m.rival().focus = row.focus;
        m.game.talents.lv = row.ranks;
        const float n = static_cast<float>(row.level);
        m.game.talents.xp = 75.0f * n * (n + 3.0f);
        take_turn(m);
        EXPECT_EQ(m.game.talents.lv, row.after);
    }
}

TEST(RivalReach, WithinFiveTilesOfItsLand) {
    RivalMatch m(40, 30, 20, 15, 0);  // own land spans 16..24 x 11..19
    const std::vector<bool> reach = own_reach_mask(m.game);
    EXPECT_TRUE(reach[m.idx(11, 6)]);
    EXPECT_FALSE(reach[m.idx(10, 15)]);
    EXPECT_TRUE(reach[m.idx(29, 24)]);
    EXPECT_FALSE(reach[m.idx(29, 25)]);
}

TEST(RivalReach, EveryTileWithinFiveOfAnOwnTileOnAnyMap) {
    // The mask against the square of half-width 5 looked at tile by tile, on maps smaller and
    // larger than the square, with own land sparse and dense.
    struct Row {
        uint64_t w, h;
        uint32_t one_in;
    };
    for (Row row : {Row{1, 1, 1}, Row{3, 17, 9}, Row{12, 12, 40}, Row{40, 30, 60}, Row{64, 48, 3}, Row{64, 48, 500}}) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h << " one in " << row.one_in);
        Game game;
        game.map.w = row.w;
        game.map.h = row.h;
        game.map.t.resize(row.w * row.h);
        game.cur_owner = Side::Rival1;
        XorShift32 rng{7};
        for (Tile& t : game.map.t) {
            const uint32_t draw = rng_next(rng) % row.one_in;
            t.o = draw == 0 ? Side::Rival1 : draw == 1 ? Side::Rival2 : Side::None;
        }
        const std::vector<bool> reach = own_reach_mask(game);
        ASSERT_EQ(reach.size(), game.map.t.size());
        const int64_t w = static_cast<int64_t>(row.w), h = static_cast<int64_t>(row.h);
        for (int64_t y = 0; y < h; ++y) {
            for (int64_t x = 0; x < w; ++x) {
                bool near = false;
                for (int64_t ny = std::max<int64_t>(y - 5, 0); ny <= std::min(y + 5, h - 1); ++ny)
                    for (int64_t nx = std::max<int64_t>(x - 5, 0); nx <= std::min(x + 5, w - 1); ++nx)
                        near = near || game.map.t[static_cast<size_t>(ny * w + nx)].o == Side::Rival1;
                ASSERT_EQ(reach[static_cast<size_t>(y * w + x)], near) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace bm
