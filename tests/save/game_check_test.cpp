// Tests for the check of a read match: refused maps and repaired entries.
#include "save/game_check.h"

#include "rules/research.h"

#include <gtest/gtest.h>

#include <limits>

namespace bm {
namespace {

Game game_of(uint64_t w, uint64_t h, size_t tiles) {
    // The tile count is given apart from the width and height so that a test can make them
    // disagree.
    Game g;
    g.map.w = w;
    g.map.h = h;
    g.map.t.assign(tiles, Tile{});
    return g;
}

TEST(GameCheck, RefusesMapsThatCannotBeIndexed) {
    struct Case {
        uint64_t w, h;
        size_t tiles;
        bool ok;
    };
    // The tile count must be exactly w x h, so 11 and 13 both fail for a 4 x 3 map. The 65537 x 1
    // map is refused although its count fits, so there is an upper limit as well. In the last case
    // the wrapped product equals the tile count, so comparing the two is not enough.
    const Case cases[] = {
        {4, 3, 12, true}, {0, 3, 0, false}, {4, 0, 0, false},       {4, 3, 11, false},
        {4, 3, 13, false}, {256, 256, 65536, true}, {65537, 1, 65537, false},
        {uint64_t{1} << 32, uint64_t{1} << 32, 0, false},  // w x h wraps to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.tiles);
        Game g = game_of(c.w, c.h, c.tiles);
        EXPECT_EQ(static_cast<bool>(check_loaded_game(g)), c.ok);
    }
}

TEST(GameCheck, RepairsWhatNamesNothing) {
    // On this map the tiles run from 0 to 11, x from 0 to 3 and y from 0 to 2. Many of the values
    // below, such as tile 12 or x = 4, are just one past the end.
    Game g = game_of(4, 3, 12);
    Ent e;
    e.id = 5;
    e.side = 9;
    e.target = 200;
    e.gear = 7;
    e.job = job_at(JobKind::Dig, 12);
    e.path = {1, 2, 40, 3};
    e.bed = 99;
    e.waypoint = TilePoint{4, 0};
    e.patrol = {{0, 0}, {-1, 2}, {3, 2}};
    g.ents.push_back(e);
    g.hand = {5, 6};
    g.flag = 12;
    g.torches = {{11, 9, false}, {12, 0, false}};
    Tower t;
    t.tile = 3;
    t.level = 0;
    Tower far = t;
    far.tile = 100;
    far.level = 9;
    g.towers = {t, far};
    g.traps.emplace_back().tile = 2;
    // The trap's own tile is valid; the bad crate tile alone is enough to have the whole trap
    // removed.
    g.traps.back().crate_tile = 50;
    g.snares = {0, 12};
    g.graves = {{3, 0, false}, {13, 0, false}};
    g.bridgework.burning = {{1, 0}, {44, 0}};
    g.known = {true};
    g.room_level.assign(20, 2);
    g.gear_stock.assign(5, 1);
    Rival& rival = g.rivals.emplace_back();
    rival.side = 40;
    rival.core = {50, -3};
    rival.focus = 9;
    g.masters.emplace_back().side = 11;
    g.masters.back().hand = {77};
    g.map.explored = {true};
    g.map.portals = {{1, 1}, {4, 1}};
    g.weather.kind = 8;
    g.trading.here = TraderVisit{5, 9, 1.0f};
    g.state = 7;

    ASSERT_TRUE(check_loaded_game(g));
    const Ent& r = g.ents[0];
    EXPECT_EQ(r.side, neutral_side);
    EXPECT_EQ(r.target, neutral_side);
    EXPECT_EQ(r.gear, 3);
    EXPECT_EQ(r.job, job_none());
    // The path is cut at its first bad tile, so the valid 3 after the 40 goes too. A patrol loses
    // only the bad point and keeps those after it.
    EXPECT_EQ(r.path, (std::vector<TileIndex>{1, 2}));
    EXPECT_FALSE(r.bed);
    EXPECT_FALSE(r.waypoint);
    EXPECT_EQ(r.patrol, (std::vector<TilePoint>{{0, 0}, {3, 2}}));
    EXPECT_EQ(g.hand, (std::vector<uint32_t>{5}));
    EXPECT_FALSE(g.flag);
    ASSERT_EQ(g.torches.size(), 1u);
    // The torch on tile 11, the last one, stays and its direction 9 is lowered to 3. The one on
    // tile 12 is removed.
    EXPECT_EQ(g.torches[0].dir, 3u);
    ASSERT_EQ(g.towers.size(), 1u);
    EXPECT_EQ(g.towers[0].level, 1u);
    EXPECT_TRUE(g.traps.empty());
    EXPECT_EQ(g.snares, (std::vector<TileIndex>{0}));
    EXPECT_EQ(g.graves.size(), 1u);
    EXPECT_EQ(g.bridgework.burning.size(), 1u);
    EXPECT_EQ(g.known.size(), tool_slot_count);
    // This list was left empty above and is still brought to full length, like known, which had
    // one entry. Lists that are too long are cut: room_level from 20 to 14 and gear_stock from 5
    // to 3.
    EXPECT_EQ(g.researchable.size(), tool_slot_count);
    EXPECT_EQ(g.room_level.size(), 14u);
    EXPECT_EQ(g.gear_stock.size(), 3u);
    EXPECT_EQ(g.rivals[0].side, neutral_side);
    // A rival's core is moved to the nearest tile on the map, 50 to 3 and -3 to 0, while a portal
    // off the map is dropped.
    EXPECT_EQ(g.rivals[0].core, (TilePoint{3, 0}));
    EXPECT_EQ(g.rivals[0].focus, 3);
    EXPECT_EQ(g.masters[0].side, neutral_side);
    EXPECT_TRUE(g.masters[0].hand.empty());
    EXPECT_EQ(g.map.explored.size(), 12u);
    // An empty sky stays empty and is not filled to one entry per tile as explored is.
    EXPECT_TRUE(g.map.sky.empty());
    EXPECT_EQ(g.map.portals, (std::vector<TilePoint>{{1, 1}}));
    EXPECT_EQ(g.weather.kind, 3);
    EXPECT_EQ(g.trading.here->offer, 4);
    EXPECT_EQ(g.state, 2);
}


// A clock or unit position that is not finite would be copied by the script into what the next
// save writes as null; such a match is refused, whatever else it holds.
TEST(GameCheck, RefusesAClockOrUnitPositionThatIsNotFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float time, x, y;
        bool ok;
    };
    const Case cases[] = {
        {"finite", 12.5f, 1.5f, 2.5f, true},   {"clock infinite", inf, 1.5f, 2.5f, false},
        {"clock NaN", nan, 1.5f, 2.5f, false}, {"x infinite", 0.0f, -inf, 2.5f, false},
        {"y NaN", 0.0f, 1.5f, nan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = game_of(4, 3, 12);
        g.time = c.time;
        Ent e;
        e.id = 1;
        // The first unit is sound and the bad position is on the second, so a check that stopped
        // at the first would be found out.
        g.ents.push_back(e);
        e.id = 2;
        e.x = c.x;
        e.y = c.y;
        g.ents.push_back(e);
        const Status checked = check_loaded_game(g);
        EXPECT_EQ(static_cast<bool>(checked), c.ok);
        if (!c.ok) {
            EXPECT_EQ(checked.error(), unreadable_clock_text);
        }
    }
}

// One master per side: the acting side's is the Game's own, so a waiting record of it goes, and
// of two records of one side the first stays.
TEST(GameCheck, DropsWaitingMastersOfTheActingOrARepeatedSide) {
    Game g = game_of(4, 3, 12);
    for (const SideIndex side : {2, 0, 3, 2, 4, 3}) {
        g.masters.emplace_back().side = side;
        // The gold records the order of adding, 1 to 6, so the result shows which of two records
        // of a side was kept.
        g.masters.back().gold = static_cast<float>(g.masters.size());
    }
    ASSERT_TRUE(check_loaded_game(g));
    std::vector<std::pair<SideIndex, float>> kept;
    for (const MasterState& m : g.masters) kept.emplace_back(m.side, m.gold);
    // Records 2 (side 0), 4 (side 2 again) and 6 (side 3 again) go, and the rest keep their order.
    EXPECT_EQ(kept, (std::vector<std::pair<SideIndex, float>>{{2, 1.0f}, {3, 3.0f}, {4, 5.0f}}));
}

}  // namespace
}  // namespace bm
