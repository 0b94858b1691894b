// Tests of bridges catching fire, burning, spreading and falling, of wear and mending, and of
// lava frozen and melting back.
#include "rules/bridges.h"

#include "worker_fixture.h"

#include <gtest/gtest.h>

#include "base/rng.h"
#include "model/master_swap.h"
#include "world/masters.h"

namespace bm {
namespace {

using test::at;
using test::Drawn;

// Work of 1 takes 0.25 off the wear, so 0.5 becomes 0.25. Work of 2 would take 0.5 off the
// remaining 0.25, so the entry is removed. The result tells whether wear is left, and is also
// false for a tile with no entry.
TEST(MendBridgeWear, LowersByAQuarterOfTheWork) {
    Drawn d({"."});
    d.game.bridgework.wear = {TileTimer{at(0, 0), 0.5f}};
    EXPECT_TRUE(mend_bridge_wear(d.game, at(0, 0), 1.0f));
    EXPECT_FLOAT_EQ(d.game.bridgework.wear[0].t, 0.25f);
    EXPECT_FALSE(mend_bridge_wear(d.game, at(0, 0), 2.0f));
    EXPECT_TRUE(d.game.bridgework.wear.empty());
    EXPECT_FALSE(mend_bridge_wear(d.game, at(0, 0), 1.0f));
}

// A worn bridge is found both from the tile beside it and from the bridge tile itself. Ownership
// and fire each rule it out on their own.
TEST(BridgeNeedsMending, OwnWornBridgesThatDoNotBurn) {
    struct Case {
        const char* what;
        Side owner;
        bool burning;
        bool expected;
    };
    const Case cases[] = {
        {"own worn bridge", Side::Player, false, true},
        {"burning", Side::Player, true, false},
        {"another side's", Side::Rival1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"P.P"});
        d.tile(1, 0).k = TileKind::Bridge;
        d.tile(1, 0).o = c.owner;
        d.game.bridgework.wear = {TileTimer{at(1, 0), 0.4f}};
        // The wear stays in the list while the bridge burns, so the fire alone must cause the
        // refusal.
        if (c.burning) d.game.bridgework.burning = {TileTimer{at(1, 0), 1.0f}};
        EXPECT_EQ(bridge_needs_mending(d.game, at(0, 0)).has_value(), c.expected);
        EXPECT_EQ(bridge_needs_mending(d.game, at(1, 0)).has_value(), c.expected);
        EXPECT_FALSE(bridge_needs_mending(d.game, at(2, 0)).has_value() && !c.expected);
    }
}

// ---- fire -------------------------------------------------------------------------------------

TEST(IgniteBridgeAt, OnlyFlammableBridgesNotAlreadyBurningAndNotInTheRain) {
    struct Case {
        const char* what;
        TileKind kind;
        // For a drawbridge, rs carries the bit that says it spans lava; without that bit it spans
        // water and can burn.
        uint8_t rs;
        bool rain;
        bool roofed;
        bool catches;
    };
    const Case cases[] = {
        {"bridge", TileKind::Bridge, 0, false, false, true},
        {"lava bridge", TileKind::LavaBridge, 0, false, false, false},
        {"drawbridge over water", TileKind::Drawbridge, 0, false, false, true},
        {"drawbridge over lava", TileKind::Drawbridge, rs_over_lava_bit, false, false, false},
        {"floor", TileKind::Floor, 0, false, false, false},
        {"bridge in the rain", TileKind::Bridge, 0, true, false, false},
        {"bridge under a roof in the rain", TileKind::Bridge, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"PPP"});
        d.tile(1, 0).k = c.kind;
        d.tile(1, 0).rs = c.rs;
        // One sky flag for each tile; false at tile 1 means that it is roofed, so rain does not
        // keep its fire from starting.
        d.game.map.sky = {true, !c.roofed, true};
        if (c.rain) d.game.weather = Weather{1, 1, 0.5f};
        // A position, not a tile: x 1.7, y 0.2 falls in tile (1, 0).
        ignite_bridge_at(d.game, 1.7f, 0.2f);
        EXPECT_EQ(d.game.bridgework.burning.size(), c.catches ? 1u : 0u);
        EXPECT_EQ(!d.game.log.empty(), c.catches);
        // What follows concerns only bridges that caught fire.
        if (!c.catches) continue;
        ASSERT_FALSE(d.game.log.empty());
        EXPECT_EQ(d.game.log.front().key, "msg.bridge_fire");
        EXPECT_EQ(d.game.log.back().key, "hint.bridge_fire");
        d.game.log.clear();
        // Another point of the same tile: a bridge already alight gets neither a second entry nor
        // a second pair of messages.
        ignite_bridge_at(d.game, 1.2f, 0.9f);
        EXPECT_EQ(d.game.bridgework.burning.size(), 1u);
        EXPECT_TRUE(d.game.log.empty());
    }
}

// One update advances a fire by 0.02 seconds, so six seconds are 300 steps. Walkers lose 0.12 hit
// points in each, while flyers are not touched.
TEST(BurningBridges, BurnSixSecondsHurtWalkersAndFall) {
    Drawn d({"WWW"});
    d.tile(1, 0).k = TileKind::Bridge;
    d.tile(1, 0).o = Side::Player;
    // Wear noted beforehand, to show that the fall of the bridge clears it as well.
    d.game.bridgework.wear = {TileTimer{at(1, 0), 0.3f}};
    const size_t walker = d.add(UnitKind::Ogre, 1, 0);
    // Enough to outlive the fire: 299 steps cost 35.88.
    d.unit(walker).hp = 1000.0f;
    const size_t flyer = d.add(UnitKind::Bat, 1, 0);
    ignite_bridge_at(d.game, 1.5f, 0.5f);
    for (int i = 0; i < 299; ++i) update_burning_bridges(d.game);
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Bridge);
    EXPECT_NEAR(d.unit(walker).hp, 1000.0f - 0.12f * 299.0f, 0.05f);
    EXPECT_FLOAT_EQ(d.unit(flyer).hp, 100.0f);
    // The fire's age is a sum of small floats and may reach six seconds one step early or late, so
    // up to two steps are allowed after the 299.
    for (int i = 0; i < 2 && !d.game.bridgework.burning.empty(); ++i) update_burning_bridges(d.game);
    EXPECT_TRUE(d.game.bridgework.burning.empty());
    EXPECT_TRUE(d.game.bridgework.wear.empty());
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Water);
    EXPECT_EQ(d.tile(1, 0).o, Side::None);
    // Fire brought it down, not the heroes: the owner is told so.
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().key, "msg.bridge_burnt");
}

TEST(BurningBridges, FireSpreadsOnlyToFlammableNeighboursAtWholeSeconds) {
    // East a bridge that may catch, south a lava bridge that never does: one draw at each of the
    // seconds 2 to 6 while the east bridge has not caught yet.
    Drawn d({"BBW", "LLL"});
    // The letter B gives a drawbridge, so the kinds are set to plain bridges by hand.
    d.tile(0, 0).k = TileKind::Bridge;
    d.tile(1, 0).k = TileKind::Bridge;
    d.tile(0, 1).k = TileKind::LavaBridge;
    d.game.rng = XorShift32{1};
    d.game.bridgework.burning = {TileTimer{at(0, 0), 0.0f}};
    std::vector<int> draw_steps;
    // Ends once the second bridge has caught, since from then on two fires could draw, or after
    // the 300 steps of the first fire's life.
    for (int step = 1; step <= 300 && d.game.bridgework.burning.size() == 1; ++step) {
        // A changed generator state is how the test sees that this step made a draw.
        const uint32_t before = d.game.rng.state;
        update_burning_bridges(d.game);
        if (d.game.rng.state != before) draw_steps.push_back(step);
    }
    ASSERT_FALSE(draw_steps.empty());
    // Two seconds at 0.02 a step are 100 steps, and each later second is 50 more. The tolerance of
    // 1 covers rounding in the summed time.
    EXPECT_NEAR(draw_steps.front(), 100, 1);
    for (size_t k = 1; k < draw_steps.size(); ++k) EXPECT_NEAR(draw_steps[k] - draw_steps[k - 1], 50, 1);
    // Eight more seconds outlast what is left of the first fire, whichever step the loop stopped
    // at.
    for (int step = 0; step < 400; ++step) update_burning_bridges(d.game);
    EXPECT_EQ(d.tile(0, 0).k, TileKind::Water);
    EXPECT_EQ(d.tile(0, 1).k, TileKind::LavaBridge);
}

// The update also advances an entry that it appended itself. The first fire passes from 1.99 to
// 2.01 and so makes its draw at second 2; the new one already stands at 0.02 when the step ends.
// Code that appends while walking this list must allow for its growth.
TEST(BurningBridges, AFireLitBySpreadingBurnsInTheSameStep) {
    Drawn d({"BB"});
    d.tile(0, 0).k = TileKind::Bridge;
    d.tile(1, 0).k = TileKind::Bridge;
    d.game.bridgework.burning = {TileTimer{at(0, 0), 1.99f}};
    // Find a generator state whose first draw spreads the fire.
    for (uint32_t seed = 1;; ++seed) {
        XorShift32 r{seed};
        // 0.35 is the chance that fire spreads, so a smaller first draw lights the neighbour.
        if (rng_real(r) < 0.35f) {
            // Starts again from the seed, because r has already used up the draw that was tested.
            d.game.rng = XorShift32{seed};
            break;
        }
    }
    update_burning_bridges(d.game);
    // ASSERT, because the next lines read entry 1.
    ASSERT_EQ(d.game.bridgework.burning.size(), 2u);
    EXPECT_EQ(d.game.bridgework.burning[1].tile, at(1, 0));
    EXPECT_FLOAT_EQ(d.game.bridgework.burning[1].t, 0.02f);
}

// Only the lava bit of a drawbridge's rs decides what is left beneath; its low bits, here 1 and 2,
// do not matter. Owner, rs and r are all reset, so nothing of the bridge clings to the water or
// lava.
TEST(BridgeTorn, LeavesWaterOrLavaWithoutOwnerWearOrFire) {
    struct Case {
        TileKind kind;
        uint8_t rs;
        TileKind left;
    };
    for (const Case& c : {Case{TileKind::Bridge, 0, TileKind::Water}, Case{TileKind::LavaBridge, 0, TileKind::Lava},
                          Case{TileKind::Drawbridge, rs_over_lava_bit | 1, TileKind::Lava},
                          Case{TileKind::Drawbridge, 2, TileKind::Water}}) {
        SCOPED_TRACE(tile_kind_name(c.kind));
        Drawn d({"P.P"});
        d.tile(1, 0).k = c.kind;
        d.tile(1, 0).rs = c.rs;
        d.tile(1, 0).o = Side::Rival1;
        d.tile(1, 0).r = 9;
        // Two entries for the torn tile around one for another tile: all entries of the tile must
        // go and the foreign one must stay.
        d.game.bridgework.wear = {TileTimer{at(1, 0), 0.5f}, TileTimer{at(0, 0), 0.1f}, TileTimer{at(1, 0), 0.2f}};
        d.game.bridgework.burning = {TileTimer{at(1, 0), 1.0f}};
        const size_t walker = d.add(UnitKind::Ogre, 1, 0);
        bridge_torn(d.game, at(1, 0), BridgeFall::Torn);
        EXPECT_EQ(d.tile(1, 0).k, c.left);
        EXPECT_EQ(d.tile(1, 0).o, Side::None);
        EXPECT_EQ(d.tile(1, 0).rs, 0);
        EXPECT_EQ(d.tile(1, 0).r, 0u);
        EXPECT_EQ(d.game.bridgework.wear, (std::vector<TileTimer>{TileTimer{at(0, 0), 0.1f}}));
        EXPECT_TRUE(d.game.bridgework.burning.empty());
        // Walkers step off onto the floor beside, or are lost in the lava.
        if (c.left == TileKind::Water) {
            EXPECT_EQ(tile_at(d.unit(walker).x, d.unit(walker).y), at(2, 0));  // east comes first
        } else {
            // The same floor lies on both sides as in the water cases, yet over lava the walker
            // does not get to step aside.
            EXPECT_FALSE(d.unit(walker).alive);
        }
        // The bridge belonged to Rival1, so the player gets no message about its loss.
        EXPECT_FALSE(d.game.log.empty() ? false : d.game.log.back().key == "msg.bridge_torn");
    }
}

// Wear adds up in a single entry and the bridge falls when it reaches 1. 416 blows of 0.0024 make
// 0.9984, so it still stands; the next one makes 1.0008.
TEST(WearBridge, HeroesTearItDownAtOne) {
    Drawn d({"PBP"});
    d.tile(1, 0).o = Side::Player;
    for (int i = 0; i < 416; ++i) wear_bridge(d.game, at(1, 0), 0.0024f);
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Drawbridge);
    ASSERT_EQ(d.game.bridgework.wear.size(), 1u);
    // One blow is enough; the others land on the water that is left and must not start a new
    // entry.
    for (int i = 0; i < 4; ++i) wear_bridge(d.game, at(1, 0), 0.0024f);
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Water);
    EXPECT_TRUE(d.game.bridgework.wear.empty());  // water is not worn
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().key, "msg.bridge_torn");
}

// Heroes tear bridges under whichever master had the turn before theirs: the owner is told.
TEST(WearBridge, TheOwnerIsToldWhoeverActs) {
    for (const Side owner : {Side::Player, Side::Rival1}) {
        SCOPED_TRACE(static_cast<int>(owner));
        Drawn d({"PBP"});
        // Makes master 2 the acting one, so that a message sent only during the player's own turn
        // would be missed.
        add_master(d.game, 2, 0, 0);
        switch_master(d.game, 2);
        d.tile(1, 0).o = owner;
        // Wear of 1 in one call brings the bridge down at once.
        wear_bridge(d.game, at(1, 0), 1.0f);
        EXPECT_EQ(d.tile(1, 0).k, TileKind::Water);
        EXPECT_EQ(d.game.log.size(), owner == Side::Player ? 1u : 0u);
    }
}

// ---- frozen lava --------------------------------------------------------------------------------

TEST(FreezeLava, WithinTwoAndAHalfTilesOfTheCentres) {
    Drawn d({"LLLLLLLL"});
    // Distance runs from the given point to the tile centres: from 0.5 the centre of tile 2 at 2.5
    // is 2 away, that of tile 3 is 3 away. The limit of 2.5 is itself included, as the later cases
    // show.
    freeze_lava(d.game, 0.5f, 0.5f, 10.0f);
    EXPECT_EQ(d.tile(2, 0).k, TileKind::Obsidian);  // 2 tiles
    EXPECT_EQ(d.tile(3, 0).k, TileKind::Lava);      // 3 tiles
    Drawn e({"LLLLLLLL"});
    freeze_lava(e.game, 0.5f, 0.5f + 0.0f, 10.0f);
    // Tile 3 was out of reach of the first point but is 2 tiles from this one.
    freeze_lava(e.game, 5.5f, 0.5f, 10.0f);
    EXPECT_EQ(e.tile(3, 0).k, TileKind::Obsidian);
    Drawn f({"LLLLLLLL"});
    freeze_lava(f.game, 0.0f, 0.5f, 10.0f);  // tile 2's centre lies 2.5 away
    EXPECT_EQ(f.tile(2, 0).k, TileKind::Obsidian);
    Drawn g({"LLLLLLLL"});
    // The point may lie off the map and still freeze tiles on it.
    freeze_lava(g.game, -0.1f, 0.5f, 10.0f);  // 2.6 away
    EXPECT_EQ(g.tile(2, 0).k, TileKind::Lava);
}

// A second frost keeps whichever time is longer: 1 second leaves the 3 standing, 5 replaces it,
// and the tile keeps a single entry. Freezing also takes away the tile's owner.
TEST(FreezeLava, FrostExtendsButNeverShortensAndTheLavaComesBack) {
    Drawn d({"PLP"});
    d.tile(1, 0).o = Side::Player;
    freeze_lava(d.game, 1.5f, 0.5f, 3.0f);
    ASSERT_EQ(d.game.bridgework.cooled.size(), 1u);
    EXPECT_EQ(d.tile(1, 0).o, Side::None);
    freeze_lava(d.game, 1.5f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(d.game.bridgework.cooled[0].t, 3.0f);
    freeze_lava(d.game, 1.5f, 0.5f, 5.0f);
    EXPECT_FLOAT_EQ(d.game.bridgework.cooled[0].t, 5.0f);
    EXPECT_EQ(d.game.bridgework.cooled.size(), 1u);
    const size_t walker = d.add(UnitKind::Ogre, 1, 0);
    // Five seconds at 0.02 a step are 250 steps. After 249 the obsidian must still hold, and two
    // more leave room for rounding.
    for (int i = 0; i < 249; ++i) update_cooled_lava(d.game);
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Obsidian);
    for (int i = 0; i < 2; ++i) update_cooled_lava(d.game);
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Lava);
    EXPECT_TRUE(d.game.bridgework.cooled.empty());
    // Whoever stands on the tile when it melts is lost, even with floor on either side.
    EXPECT_FALSE(d.unit(walker).alive);
}

// When the tile is no longer obsidian, the next update drops its entry and leaves the tile as it
// is. Otherwise a floor laid there would turn back into lava once the time ran out.
TEST(FreezeLava, ObsidianDugOrChangedLeavesTheList) {
    Drawn d({"L"});
    freeze_lava(d.game, 0.5f, 0.5f, 3.0f);
    d.tile(0, 0).k = TileKind::Floor;
    update_cooled_lava(d.game);
    EXPECT_TRUE(d.game.bridgework.cooled.empty());
    EXPECT_EQ(d.tile(0, 0).k, TileKind::Floor);
}

}  // namespace
}  // namespace bm
