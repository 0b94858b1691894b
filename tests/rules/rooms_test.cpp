// Rooms, bridges, heal and summon: what they cost, build and say.
#include "rules/rooms.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "model/stats.h"
#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

// Prices are compared exactly, without a float tolerance, so a discount that leaves a fraction of
// a coin fails. Room 0 shows the scale: 60 gold at rank 0 and 48 at rank 2, a fifth less.
TEST(RoomCost, BuilderRankLowersThePriceRoundedToWholeGold) {
    struct Case {
        size_t room;
        uint8_t builder;
        float cost;
    };
    for (Case c : {Case{0, 0, 60}, Case{0, 2, 48}, Case{13, 1, 225}, Case{1, 0, 80}, Case{11, 5, 45}}) {
        Match m(4, 4);
        m.game.talents.lv[0] = c.builder;
        EXPECT_EQ(room_tile_cost(m.game, c.room), c.cost) << "room " << c.room << " rank " << int(c.builder);
    }
}

// Room 1 costs 80 gold a tile at rank 0, so 200 gold pays for two tiles and leaves 40. The order
// runs along x before y: (1, 1) and (2, 1) are built, and going down the column first would have
// built (1, 2) instead. Tiles already paid for stay when the gold runs out.
TEST(BuildRoom, BuildsInRowOrderUntilTheGoldRunsShort) {
    Match m(5, 5);
    m.game.gold = 200;
    build_room(m.game, 1, 1, 1, 3, 3);
    EXPECT_EQ(m.at(1, 1).k, TileKind::Lair);
    EXPECT_EQ(m.at(2, 1).k, TileKind::Lair);
    EXPECT_EQ(m.at(3, 1).k, TileKind::Floor);
    EXPECT_EQ(m.at(1, 2).k, TileKind::Floor);
    EXPECT_FLOAT_EQ(m.game.gold, 40);
    EXPECT_TRUE(m.logged("msg.no_gold"));
    EXPECT_TRUE(m.sounded(28));
    EXPECT_EQ(m.game.counts[1], 2u);
    EXPECT_FLOAT_EQ(m.game.stats.c[static_cast<size_t>(StatKind::Rooms)], 2.0f);
}

TEST(BuildRoom, ClearsGrowthAndOccupantOfTheNewTile) {
    Match m(3, 3);
    // Both values start non-zero so that the reset is visible. The rectangle's corners are
    // inclusive, so equal corners mean one tile.
    m.at(0, 0).f = 2.0f;
    m.at(0, 0).b = 7;
    build_room(m.game, 2, 0, 0, 0, 0);
    EXPECT_EQ(m.at(0, 0).k, TileKind::Farm);
    EXPECT_EQ(m.at(0, 0).f, 0.0f);
    EXPECT_EQ(m.at(0, 0).b, 0u);
}

TEST(BuildRoom, NothingToBuildGivesTheHintOnlyAndCountsZero) {
    struct Case {
        const char* what;
        TileKind kind;
        Side owner;
    };
    // Each map is filled with one unsuitable kind of tile: the wrong ground on own land, the right
    // ground on another's land, and a room that already stands. The gold is ample, so a refusal
    // must not be reported as a shortage.
    for (Case c : {Case{"rock", TileKind::Rock, Side::Player}, Case{"rival floor", TileKind::Floor, Side::Rival1},
                   Case{"existing room", TileKind::Library, Side::Player}}) {
        Match m(3, 3, c.kind, c.owner);
        build_room(m.game, 0, 0, 0, 2, 2);
        EXPECT_FLOAT_EQ(m.game.gold, 1500) << c.what;
        EXPECT_TRUE(m.logged("hint.build_where")) << c.what;
        EXPECT_FALSE(m.logged("msg.no_gold")) << c.what;
        ASSERT_EQ(m.game.stats.c.size(), 17u) << c.what;
        EXPECT_EQ(m.game.stats.c[static_cast<size_t>(StatKind::Rooms)], 0.0f) << c.what;
    }
}

TEST(BuildRoom, RectanglesAreClampedToTheMapWhateverTheirCorners) {
    struct Case {
        int32_t x0, y0, x1, y1;
        int built;
    };
    // Corners may come in either order: (1, 0) to (-5, -5) covers x 0 to 1 in row 0, which is two
    // tiles. A rectangle wholly outside must build nothing rather than be pulled onto the nearest
    // edge tile, and 4 is already outside a map 4 wide. The INT32 limits require clamping before
    // any loop or subtraction on the corners.
    for (Case c : {Case{1, 0, -5, -5, 2}, Case{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 16},
                   Case{-9, -9, -1, -1, 0}, Case{4, 4, 100, 100, 0}, Case{3, 3, 3, 3, 1}}) {
        Match m(4, 4);
        // Sixteen tiles at 60 gold need 960, so money never limits the count.
        m.game.gold = 100000;
        build_room(m.game, 0, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(m.game.counts[0], static_cast<uint64_t>(c.built)) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

// A 6 x 3 map: own floor in column 0, a river in columns 1-4, unowned floor in column 5.
struct River : Match {
    // The liquid stays unowned, so at first only column 1 touches the player's ground.
    explicit River(TileKind liquid = TileKind::Water) : Match(6, 3, TileKind::Floor, Side::None) {
        for (int y = 0; y < 3; ++y) {
            at(0, y).o = Side::Player;
            for (int x = 1; x <= 4; ++x) at(x, y).k = liquid;
        }
    }
};

// At the start only x = 1 borders own floor. A finished bridge tile becomes the player's, which
// lets x = 2 follow, then 3 and 4, even though the corners are given from the far bank. Four tiles
// at 10 gold and 2 wood each take 40 and 8.
TEST(BuildBridge, GrowsAcrossTheRiverOneRingPerPass) {
    River m;
    m.game.gold = 1000;
    m.game.wood = 100;
    build_bridge(m.game, 4, 1, 1, 1, false);
    for (int x = 1; x <= 4; ++x) {
        EXPECT_EQ(m.at(x, 1).k, TileKind::Bridge) << x;
        EXPECT_EQ(m.at(x, 1).o, Side::Player) << x;
    }
    // This tile borders own ground too, but lies outside the rectangle.
    EXPECT_EQ(m.at(1, 0).k, TileKind::Water);
    EXPECT_FLOAT_EQ(m.game.gold, 960);
    EXPECT_FLOAT_EQ(m.game.wood, 92);
    EXPECT_TRUE(m.game.log.empty());
}

// The two hints separate the causes: columns 3 and 4 hold water but have only unowned neighbours,
// while column 5 holds no liquid at all.
TEST(BuildBridge, HintsSayWhyNothingWasBuilt) {
    River far;
    build_bridge(far.game, 3, 0, 4, 2, false);  // water that does not touch own ground
    EXPECT_TRUE(far.logged("hint.bridge_where"));
    EXPECT_FALSE(far.logged("hint.bridge_river"));
    River dry;
    build_bridge(dry.game, 5, 0, 5, 2, false);
    EXPECT_TRUE(dry.logged("hint.bridge_river"));
    EXPECT_FLOAT_EQ(dry.game.gold, 1500);
}

// The lava tile costs 75 gold and no wood. The water tile below it needs 2 wood, and with 1 in
// store it fails without undoing the lava bridge.
TEST(BuildBridge, WaterNeedsWoodWhileLavaDoesNot) {
    River m;
    m.at(1, 0).k = TileKind::Lava;
    m.game.gold = 1000;
    m.game.wood = 1;
    build_bridge(m.game, 1, 0, 1, 1, false);
    EXPECT_EQ(m.at(1, 0).k, TileKind::LavaBridge);
    EXPECT_EQ(m.at(1, 1).k, TileKind::Water);
    EXPECT_FLOAT_EQ(m.game.gold, 925);
    EXPECT_TRUE(m.logged("msg.no_wood"));
    EXPECT_TRUE(m.sounded(28));
}

TEST(BuildBridge, DrawbridgeCostsAndMarksLava) {
    struct Case {
        TileKind liquid;
        float gold_left, wood_left;
        uint8_t rs;
    };
    // Over lava a drawbridge takes 150 gold and no wood; over water, 120 gold and 4 wood. Both end
    // as the same tile kind, so rs is what differs on the finished tile.
    for (Case c : {Case{TileKind::Lava, 850, 10, 4}, Case{TileKind::Water, 880, 6, 0}}) {
        River m(c.liquid);
        m.game.gold = 1000;
        m.game.wood = 10;
        build_bridge(m.game, 1, 1, 1, 1, true);
        EXPECT_EQ(m.at(1, 1).k, TileKind::Drawbridge);
        EXPECT_EQ(m.at(1, 1).rs, c.rs);
        EXPECT_FLOAT_EQ(m.game.gold, c.gold_left);
        EXPECT_FLOAT_EQ(m.game.wood, c.wood_left);
    }
}

// Both stocks are too low for even one water tile (10 gold, 2 wood), yet only the gold message may
// appear.
TEST(BuildBridge, GoldShortageIsReportedBeforeWood) {
    River m;
    m.game.gold = 5;
    m.game.wood = 0;
    build_bridge(m.game, 1, 0, 1, 2, false);
    EXPECT_TRUE(m.logged("msg.no_gold"));
    EXPECT_FALSE(m.logged("msg.no_wood"));
}

// Reach is 2.5 tiles inclusive: the unit at 2.5 gains 50 and the one at 2.6 gains nothing. Side
// does not matter, so the rival's ogre is healed, but a hero is passed over even at the very
// centre.
TEST(CastHeal, HealsEveryoneFreeWithinReachAndCosts60ManaAtRankZero) {
    Match m(10, 10);
    m.game.mana = 100;
    Ent& near = m.add_unit(UnitKind::Kobold, 5.0f + 2.5f, 5.0f);
    near.hp = 10;
    Ent& far = m.add_unit(UnitKind::Kobold, 5.0f + 2.6f, 5.0f);
    far.hp = 10;
    Ent& rival = m.add_unit(UnitKind::Ogre, 5.0f, 5.5f, 2);
    rival.hp = 80;
    Ent& hero = m.add_unit(UnitKind::Knight, 5.0f, 5.0f, 0);
    hero.hero = true;
    hero.hp = 10;
    cast_heal(m.game, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ(m.game.mana, 40);
    // Units are read back by index, in the order they were added; the references above are used
    // only before the next add_unit, so the test does not depend on ents staying in place as it
    // grows.
    EXPECT_FLOAT_EQ(m.game.ents[0].hp, 60);
    EXPECT_FLOAT_EQ(m.game.ents[1].hp, 10);
    EXPECT_FLOAT_EQ(m.game.ents[2].hp, 100);  // capped at max_hp
    EXPECT_FLOAT_EQ(m.game.ents[3].hp, 10);
    EXPECT_FLOAT_EQ(m.game.stats.c[static_cast<size_t>(StatKind::Spells)], 1);
}

TEST(CastHeal, ShortOfManaChangesNothing) {
    struct Case {
        uint8_t warlock;
        float mana;
        bool cast;
    };
    // Mana equal to the price is enough. Five ranks bring it from 60 down to 42, and each price is
    // tried exactly and 0.1 below.
    for (Case c : {Case{0, 59.9f, false}, Case{0, 60, true}, Case{5, 42, true}, Case{5, 41.9f, false}}) {
        Match m(4, 4);
        m.game.talents.lv[2] = c.warlock;
        m.game.mana = c.mana;
        cast_heal(m.game, 1, 1);
        EXPECT_EQ(m.game.mana < c.mana, c.cast) << int(c.warlock) << " " << c.mana;
        EXPECT_EQ(m.logged("msg.no_mana_heal"), !c.cast);
    }
}

TEST(CastHeal, APointOffTheMapCastsNothing) {
    // A coordinate of -0.5 would truncate to tile 0, and -2.66e36 does not fit an integer, so the
    // range must be checked on the floats. The mana covers the spell, leaving the place as the
    // only ground for refusal.
    for (MapPoint p : {MapPoint{-0.5f, 1.0f}, MapPoint{1.0f, 4.0f}, MapPoint{1.0f, -2.66e36f}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        Match m(4, 4);
        m.game.mana = 100;
        // Comparing the whole game also catches a stray log entry or statistic, not just spent
        // mana.
        const Game before = m.game;
        cast_heal(m.game, p.x, p.y);
        EXPECT_TRUE(m.game == before);
    }
}

TEST(CastSummon, CostGrowsPastFourWorkers) {
    struct Case {
        int workers;
        int chained;
        float cost;
    };
    // Up to four workers the price is 80, then 20 more for each one beyond: six give 80 + 2 x 20 =
    // 120. The count is taken before the new worker joins. Chained workers are left out, so four
    // free and three chained still pay 80.
    for (Case c : {Case{0, 0, 80}, Case{4, 0, 80}, Case{5, 0, 100}, Case{6, 0, 120}, Case{4, 3, 80}}) {
        Match m(6, 6);
        m.game.mana = 400;
        for (int i = 0; i < c.workers + c.chained; ++i) m.add_unit(UnitKind::Worker, 1, 1).chained = i >= c.workers;
        // Added last on purpose: if no worker were summoned, the side check on the last unit would
        // find this one and fail.
        m.add_unit(UnitKind::Worker, 1, 1, 2);  // another side's worker
        cast_summon(m.game, 2.5f, 2.5f);
        EXPECT_FLOAT_EQ(m.game.mana, 400 - c.cost) << c.workers;
        EXPECT_EQ(m.game.ents.back().kind, UnitKind::Worker);
        EXPECT_EQ(m.game.ents.back().side, 0);
        EXPECT_FLOAT_EQ(m.game.ents.back().x, 2.5f);
    }
}

// Ground that cannot take an imp is refused with words and the failure sound every time, the
// hints on or off: a wall, the Core, rock, a rival's floor, a point off the map.
TEST(CastSummon, RefusedPlacesCostNothingAndAreToldEveryTime) {
    struct Case {
        const char* what;
        TileKind kind;
        Side owner;
        float x, y;
    };
    // Owning the tile is not enough, as rock and the Core show. Every ordinary comparison with NaN
    // is false, so a test that only looks for values below zero or past the edge would let it
    // through.
    for (Case c : {Case{"rock", TileKind::Rock, Side::Player, 1.5f, 1.5f},
                   Case{"a wall", TileKind::Earth, Side::None, 1.5f, 1.5f},
                   Case{"the Core", TileKind::Core, Side::Player, 1.5f, 1.5f},
                   Case{"rival ground", TileKind::Floor, Side::Rival1, 1.5f, 1.5f},
                   Case{"off the map", TileKind::Floor, Side::Player, -1.5f, 1.5f},
                   Case{"not a number", TileKind::Floor, Side::Player, std::nanf(""), 1.5f}}) {
        for (const bool hints : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (hints ? ", hints on" : ", hints off"));
            Match m(4, 4, c.kind, c.owner);
            m.game.hints_on = hints;
            m.game.mana = 400;
            // The second try must add a second message: the count has to equal the number of
            // attempts, so repeats are not swallowed.
            for (int time = 1; time <= 2; ++time) {
                cast_summon(m.game, c.x, c.y);
                EXPECT_FLOAT_EQ(m.game.mana, 400);
                EXPECT_TRUE(m.game.ents.empty());
                EXPECT_EQ(std::count_if(m.game.log.begin(), m.game.log.end(),
                                        [](const LogMessage& l) { return l.key == "hint.summon_where"; }),
                          time);
                EXPECT_TRUE(m.sounded(28));
            }
        }
    }
}

// The place is valid and the mana one short of 80, so only the price can stop the spell. The
// message carries that price as text.
TEST(CastSummon, ShortOfManaNamesTheCost) {
    Match m(4, 4);
    m.game.mana = 79;
    cast_summon(m.game, 1.5f, 1.5f);
    ASSERT_TRUE(m.logged("msg.no_mana_cost"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, std::vector<std::string>{"80"});
    EXPECT_TRUE(m.game.ents.empty());
}

}  // namespace
}  // namespace bm
