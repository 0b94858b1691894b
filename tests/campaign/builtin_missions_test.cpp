// The built-in campaign table, the fortress layout and the island and cave carvings.
#include "campaign/builtin_missions.h"

#include "base/lang.h"
#include "campaign/mission_start.h"
#include "model/thread_state.h"

#include <gtest/gtest.h>

#include <numeric>

namespace bm {
namespace {

// Holds the built-in campaign to fixed values and checks the ground built from it. The table tests
// read the mission list directly or through by_key, which returns a reference into the list it is
// given, so that list must outlive the result; an unknown key records a failure and yields the
// first mission, and the test goes on. The fort tests turn a description and a map size into a
// plan without touching tiles. The carving tests start from a uniform 64 x 64 map, carve it in
// place and then count tiles by kind.
const BuiltinMission& by_key(const std::vector<BuiltinMission>& list, const std::string& key) {
    for (const BuiltinMission& m : list)
        if (m.key == key) return m;
    ADD_FAILURE() << key;
    return list.front();
}

// Adds over the mission's forts, so the checks hold its total and not how the shards are shared
// out.
uint32_t shard_sum(const BuiltinMission& m) {
    uint32_t n = 0;
    for (const FortDesc& f : m.forts) n += f.shards;
    return n;
}

TEST(BuiltinMissions, PlayOrderSeedsAndRows) {
    const std::vector<BuiltinMission> list = builtin_missions();
    // Stops the test on a wrong size, since the lines below index up to 29.
    ASSERT_EQ(list.size(), 30u);
    const char* order[30] = {"m01", "m02", "m03", "m04", "m21", "m05", "m22", "m06", "m07", "m23",
                             "m08", "m09", "m10", "m24", "m11", "m25", "m12", "m13", "m14", "m26",
                             "m15", "m16", "m27", "m17", "m28", "m18", "m19", "m29", "m20", "m30"};
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(list[i].key, order[i]);
        // The seed follows the number in the key, not the place in play order: m21 is played
        // fifth, and its seed is 21 * 101 = 2121.
        EXPECT_EQ(list[i].seed, static_cast<uint32_t>(std::stoi(list[i].key.substr(1))) * 101u) << list[i].key;
    }
    EXPECT_EQ(list[4].seed, 2121u);
    const BuiltinMission& m30 = list[29];
    EXPECT_EQ(m30.seed, 3030u);
    EXPECT_EQ(m30.width, 176u);
    EXPECT_EQ(m30.height, 176u);
    EXPECT_EQ(m30.gold, 6000.0f);
    EXPECT_EQ(m30.portals, 3u);
    // Compares the order of the goals as well as their kinds.
    EXPECT_EQ(m30.goals, (std::vector<Goal>{{GoalKind::Rivals, 0}, {GoalKind::Heart, 0}}));
    EXPECT_EQ(m30.surface, 0.48f);
    EXPECT_EQ(m30.first_wave, 420.0f);
    EXPECT_FALSE(m30.gate);
    EXPECT_TRUE(m30.gate_defenders);
    EXPECT_EQ(by_key(list, "m15").portals, 0u);
    EXPECT_EQ(by_key(list, "m08").time_limit, 900.0f);
    EXPECT_EQ(shard_sum(by_key(list, "m09")), 2u);
    EXPECT_EQ(shard_sum(by_key(list, "m17")), 2u);
    EXPECT_EQ(shard_sum(by_key(list, "m19")), 3u);
    EXPECT_EQ(by_key(list, "m15").creatures.size(), 8u);
    EXPECT_EQ(by_key(list, "m08").creatures.size(), 4u);
    EXPECT_EQ(builtin_missions(), list);  // rebuilt the same on every call
}

// These are sums over all missions: a feature added or dropped changes one, while a feature moved
// from one mission to another does not.
TEST(BuiltinMissions, FeatureCountsOverTheCampaign) {
    size_t rivers = 0, forts = 0, cores = 0, islands = 0, caves = 0;
    for (const BuiltinMission& m : builtin_missions()) {
        rivers += m.rivers.size();
        forts += m.forts.size();
        cores += m.rival_cores.size();
        islands += m.base_discs.size();
        caves += m.base_squares.size();
    }
    EXPECT_EQ(rivers, 23u);
    EXPECT_EQ(forts, 28u);
    EXPECT_EQ(cores, 8u);
    EXPECT_EQ(islands, 13u);
    EXPECT_EQ(caves, 6u);
}

TEST(BuiltinMissions, EveryTextTheCampaignShowsHasEnglish) {
    std::vector<std::string> keys = {"camp.title", "camp.epilogue", "msg.mission_start", "msg.mission_start_custom"};
    for (const BuiltinMission& m : builtin_missions()) {
        keys.push_back("camp." + m.key + ".title");
        keys.push_back("camp." + m.key + ".story");
    }
    // The goal names are written out by hand, so a new goal's text is checked only once its name
    // is added here.
    for (const char* g : {"shards", "heart", "killall", "loot", "towers", "survive", "rivals", "springs", "freed"})
        keys.push_back(std::string("goal.") + g);
    for (const std::string& key : keys) {
        const std::string text = tr_in("en", key);
        EXPECT_FALSE(text.empty()) << key;
        // A text equal to its key counts as missing, which catches a lookup that falls back to the
        // key itself.
        EXPECT_NE(text, key) << key;
    }
}

TEST(FortLayout, FirstMissionFortOnItsMap) {
    // Copied out, so the fort stays valid after the list made for this call is gone.
    const FortDesc fort = builtin_missions()[0].forts[0];
    const std::optional<FortPlan> plan = fort_layout(fort, 64, 64);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->x, 40);
    EXPECT_EQ(plan->y, 26);
    EXPECT_EQ(plan->w, 15);
    EXPECT_EQ(plan->h, 13);
    EXPECT_EQ(plan->gates, std::vector<uint64_t>{3});
    using enum UnitKind;
    EXPECT_EQ(plan->garrison, (std::vector<std::pair<UnitKind, uint32_t>>{{Knight, 1}, {Archer, 1}, {Knight, 1}, {Priest, 1}}));
    EXPECT_TRUE(plan->patrols.empty());
    EXPECT_EQ(plan->vaults, 1u);
    EXPECT_EQ(plan->vault_gold, 1200);
    EXPECT_TRUE(plan->keep);
    EXPECT_FALSE(plan->hero_gate);
}

TEST(FortLayout, CommanderGarrisonCycleAndPatrols) {
    const FortDesc fort = by_key(builtin_missions(), "m18").forts[0];
    const std::optional<FortPlan> plan = fort_layout(fort, 144, 144);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->x, 108);
    EXPECT_EQ(plan->y, 60);
    using enum UnitKind;
    ASSERT_EQ(plan->garrison.size(), 15u);
    EXPECT_EQ(plan->garrison[0], (std::pair{Paladin, 5u}));
    const UnitKind cycle[7] = {Knight, Archer, Knight, Priest, Dwarf, Archer, Knight};
    // The Paladin holds entry 0, so the cycle starts at entry 1. The 14 others are two full rounds
    // of seven: at i = 7, entry 8 is a Knight again.
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(plan->garrison[i + 1], (std::pair{cycle[i % 7], 4u})) << i;
    ASSERT_EQ(plan->patrols.size(), 3u);
    EXPECT_EQ(plan->patrols[0], (std::vector<std::pair<UnitKind, uint32_t>>{{Knight, 4}, {Knight, 4}}));
    EXPECT_EQ(plan->patrols[1], (std::vector<std::pair<UnitKind, uint32_t>>{{Archer, 4}, {Knight, 4}}));
    EXPECT_TRUE(plan->hero_gate);
}

// The corner must lie from 3 to map size - fort size - 3. Here x may be 3 to 46, so 0.99 of the
// width is pulled back to 46, and y = 0 is pushed up to 3. In the last case the height leaves 18 -
// 13 - 3 = 2, below the margin, so there is no plan.
TEST(FortLayout, ClampedToTheMarginOrLeftOutWhenItCannotFit) {
    FortDesc fort;
    fort.width = 15;
    fort.height = 13;
    fort.x = 0.99f;
    fort.y = 0.0f;
    const std::optional<FortPlan> plan = fort_layout(fort, 64, 64);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->x, 64 - 15 - 3);
    EXPECT_EQ(plan->y, 3);
    EXPECT_TRUE(fort_layout(fort, 21, 64));   // 21 - 15 - 3 = 3: exactly fits
    EXPECT_FALSE(fort_layout(fort, 20, 64));  // the range 3 .. 2 is empty
    EXPECT_FALSE(fort_layout(fort, 64, 18));
}

// Counts only these five kinds; a tile of another kind, such as Rock or Lava, adds to none of
// them.
struct Tally {
    int spring = 0, treasury = 0, floor = 0, water = 0, earth = 0;
};

Tally tally(const std::vector<Tile>& tiles) {
    Tally t;
    for (const Tile& tile : tiles) {
        switch (tile.k) {
        case TileKind::ManaSpring: ++t.spring; break;
        case TileKind::Treasury: ++t.treasury; break;
        case TileKind::Floor: ++t.floor; break;
        case TileKind::Water: ++t.water; break;
        case TileKind::Earth: ++t.earth; break;
        default: break;
        }
    }
    return t;
}

// The gold of 7 and height of 9 serve as marks: a tile that still has them was not rewritten by
// the carving.
std::vector<Tile> earth_map() {
    Tile earth;
    earth.k = TileKind::Earth;
    earth.g = 7;
    earth.h = 9.0f;
    return std::vector<Tile>(64 * 64, earth);
}

TEST(CarveBaseDisc, IslandWithSpringAndTreasury) {
    ScopedMapSize size(64, 64);
    std::vector<Tile> tiles = earth_map();
    carve_base_disc(tiles, BaseDisc{0.5f, 0.5f, 2, 1200, false, true}, 64, 64, 2121);
    EXPECT_EQ(tiles[32 * 64 + 32].k, TileKind::ManaSpring);
    const Tally t = tally(tiles);
    EXPECT_EQ(t.spring, 1);
    EXPECT_EQ(t.treasury, 4);
    EXPECT_EQ(t.floor, 16);
    EXPECT_EQ(t.water, 108);
    // With this the five counts add up to the whole map, so no tile became a sixth kind. The
    // carved part is 1 + 4 + 16 + 108 = 129 tiles.
    EXPECT_EQ(t.earth, 64 * 64 - 1 - 4 - 16 - 108);
    for (const TilePoint p : {TilePoint{31, 32}, {33, 32}, {32, 31}, {32, 33}}) {
        const Tile& tile = tiles[static_cast<size_t>(p.y) * 64 + static_cast<size_t>(p.x)];
        EXPECT_EQ(tile.k, TileKind::Treasury);
        // The 1200 gold is split evenly over the four treasury tiles, 300 each.
        EXPECT_EQ(tile.g, 300);
        EXPECT_EQ(tile.v, 3);
    }
    // Of the 13 x 13 box, the corners beyond the ring are untouched: 169 - 129 = 40 keep their gold.
    int untouched = 0;
    // The box reaches six tiles from the centre at (32, 32) on each side, as far as the ring goes.
    for (int y = 26; y <= 38; ++y)
        for (int x = 26; x <= 38; ++x) untouched += tiles[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)].g == 7;
    EXPECT_EQ(untouched, 40);

    std::vector<Tile> poor = earth_map();
    // Three gold over four tiles is 0 each in whole numbers, yet the treasury tiles are still
    // laid. With both flags turned round, the centre is plain floor and the ring is lava.
    carve_base_disc(poor, BaseDisc{0.5f, 0.5f, 2, 3, true, false}, 64, 64, 5);
    EXPECT_EQ(poor[32 * 64 + 31].k, TileKind::Treasury);
    EXPECT_EQ(poor[32 * 64 + 31].g, 0);
    EXPECT_EQ(poor[32 * 64 + 32].k, TileKind::Floor);
    EXPECT_EQ(poor[32 * 64 + 37].k, TileKind::Lava);
}

TEST(CarveBaseDisc, OwnedGroundAndLandmarksStayAndEdgeWritesAreSkipped) {
    ScopedMapSize size(64, 64);
    std::vector<Tile> tiles = earth_map();
    // This tile and the portal below lie two tiles from the centre, well inside the carved disc,
    // so only their owner or kind can keep them as they are.
    tiles[32 * 64 + 34].o = Side::Player;
    tiles[30 * 64 + 32].k = TileKind::Portal;
    carve_base_disc(tiles, BaseDisc{0.5f, 0.5f, 2, 0, false, false}, 64, 64, 1);
    EXPECT_EQ(tiles[32 * 64 + 34].k, TileKind::Earth);
    EXPECT_EQ(tiles[30 * 64 + 32].k, TileKind::Portal);

    // A centre on the map's corner: spring and treasury tiles off the map are not written.
    std::vector<Tile> corner = earth_map();
    // Of the four treasury places around (0, 0), only (1, 0) and (0, 1) are on the map, at indices
    // 1 and 64. Without a bounds check, (-1, 0) would index before the start of the vector.
    carve_base_disc(corner, BaseDisc{0.0f, 0.0f, 2, 1200, false, true}, 64, 64, 1);
    EXPECT_EQ(corner[0].k, TileKind::ManaSpring);
    EXPECT_EQ(corner[1].k, TileKind::Treasury);
    EXPECT_EQ(corner[64].k, TileKind::Treasury);
    EXPECT_EQ(tally(corner).treasury, 2);
}

TEST(CarveBaseSquare, SealedCaveWithChainedOgre) {
    ScopedMapSize size(64, 64);
    Game game;
    game.map.t = earth_map();
    // Turned to rock first, so that each earth tile counted below was laid by the carving. Gold
    // and height keep their marks of 7 and 9, which the wall must replace with 0 and 6.
    for (Tile& t : game.map.t) t.k = TileKind::Rock;
    carve_base_square(game, BaseSquare{static_cast<uint8_t>(UnitKind::Ogre), 0, 0.5f, 0.5f, 1500}, 64, 64);
    int floor = 0, earth = 0, treasury = 0;
    // The 7 x 7 box around (32, 32) takes in the cave and its wall: 25 tiles inside and 24 around
    // them make 49.
    for (int y = 29; y <= 35; ++y) {
        for (int x = 29; x <= 35; ++x) {
            const Tile& t = game.map.t[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)];
            if (t.k == TileKind::Floor) ++floor;
            if (t.k == TileKind::Earth) {
                ++earth;
                EXPECT_EQ(t.h, 6.0f);
                EXPECT_EQ(t.g, 0);
            }
            if (t.k == TileKind::Treasury) {
                ++treasury;
                // A quarter of the 1500 gold.
                EXPECT_EQ(t.g, 375);
                EXPECT_EQ(t.v, 2);
            }
        }
    }
    // The treasury tiles take places within the 5 x 5 inside, so they are added to the floor here.
    EXPECT_EQ(floor + treasury, 25);
    EXPECT_EQ(treasury, 4);
    EXPECT_EQ(earth, 24);
    ASSERT_EQ(game.ents.size(), 1u);
    const Ent& ogre = game.ents[0];
    EXPECT_EQ(ogre.kind, UnitKind::Ogre);
    EXPECT_EQ(ogre.level, 0u);
    EXPECT_TRUE(ogre.chained);
    EXPECT_FALSE(ogre.hero);
    // The ogre stands in the middle of the centre tile, hence the half added to 32.
    EXPECT_EQ(ogre.x, 32.5f);
    EXPECT_EQ(ogre.y, 32.5f);
}

}  // namespace
}  // namespace bm
