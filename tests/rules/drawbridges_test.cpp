// Tests of drawbridge groups, their states by command and by the automatic watch.
#include "rules/drawbridges.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/stats.h"
#include "rules/command_apply.h"
#include "worker_fixture.h"

namespace bm {
namespace {

using test::at;
using test::Drawn;

// The state is 0 for lowered by hand, 1 raised by hand, 2 automatic and lowered, 3 automatic and
// raised, so odd states are up. rs_over_lava_bit can be set beside the state and is returned with
// it.
uint8_t rs_of(Drawn& d, int x, int y) { return d.tile(x, y).rs; }

// The list of counts can be too short to hold this statistic; that reads as 0.
float drawbridge_stat(const Game& g) {
    const size_t k = static_cast<size_t>(StatKind::Drawbridge);
    return g.stats.c.size() > k ? g.stats.c[k] : 0.0f;
}

// An L of three drawbridges of the player's, a fourth touching only at a corner, and a fifth of
// a rival's beside the L.
Drawn l_shape() {
    Drawn d({"BBW.", "WBQ.", "..BW", "...."});
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {2, 2}}) d.tile(x, y).o = Side::Player;
    // The rival's bridge touches (1, 1) and (2, 2) by an edge, so its owner is all that keeps it
    // out of their groups, and it must not join those two into one.
    d.tile(2, 1).k = TileKind::Drawbridge;
    d.tile(2, 1).o = Side::Rival1;
    return d;
}

TEST(DrawbridgeGroup, EdgeToEdgeAndOfOneOwner) {
    Drawn d = l_shape();
    EXPECT_EQ(drawbridge_group(d.game.map.t, at(1, 1)), (std::vector<TileIndex>{at(1, 1), at(1, 0), at(0, 0)}));
    EXPECT_EQ(drawbridge_group(d.game.map.t, at(2, 2)), (std::vector<TileIndex>{at(2, 2)}));
    EXPECT_EQ(drawbridge_group(d.game.map.t, at(2, 1)), (std::vector<TileIndex>{at(2, 1)}));
}

// Raising one tile raises its group of three as one act, with one count and one rising sound. The
// ogre over lava dies, the one over water steps off, and the bat stays put. The lava bit has to
// survive the new state, since it alone tells what lies under the deck.
TEST(SetDrawbridgeState, TheGroupRisesTogetherAndDrivesWalkersOff) {
    Drawn d = l_shape();
    d.tile(0, 0).rs = rs_over_lava_bit;
    const size_t on_lava = d.add(UnitKind::Ogre, 0, 0);
    const size_t on_water = d.add(UnitKind::Ogre, 1, 1);
    const size_t flyer = d.add(UnitKind::Bat, 1, 0);
    set_drawbridge_state(d.game, at(1, 1), 1);
    EXPECT_EQ(rs_of(d, 0, 0), rs_over_lava_bit | 1);
    EXPECT_EQ(rs_of(d, 1, 0), 1);
    EXPECT_EQ(rs_of(d, 1, 1), 1);
    EXPECT_EQ(rs_of(d, 2, 2), 0);
    EXPECT_EQ(rs_of(d, 2, 1), 0);
    EXPECT_FALSE(d.unit(on_lava).alive);
    EXPECT_TRUE(d.unit(on_water).alive);
    EXPECT_NE(tile_at(d.unit(on_water).x, d.unit(on_water).y), at(1, 1));
    EXPECT_EQ(tile_at(d.unit(flyer).x, d.unit(flyer).y), at(1, 0));
    EXPECT_FLOAT_EQ(drawbridge_stat(d.game), 1.0f);
    const auto rising = std::count_if(d.game.sounds.begin(), d.game.sounds.end(),
                                      [](const SoundCue& s) { return s.sound == 5; });
    EXPECT_EQ(rising, 1);
}

// What matters is whether the bridge really moves. 1 to 3 keeps it up and changes only who
// controls it, so it is silent; 1 to 2 lets it down, which is heard but not counted; 0 to 1 raises
// it, which is heard, counted and drives the walker off.
TEST(SetDrawbridgeState, OnlyARealChangeIsCountedHeardAndClearsTheDeck) {
    struct Case {
        const char* what;
        uint8_t before;
        uint8_t state;
        bool heard;
        bool counted;
    };
    const Case cases[] = {
        {"raise a raised group", 1, 3, false, false},
        {"lower by hand a group raised by hand", 1, 2, true, false},
        {"hand over an automatic lowered group", 2, 0, false, false},
        {"raise a lowered group", 0, 1, true, true},
        {"lower a lowered group", 0, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"WBBW", "...."});
        for (int x : {1, 2}) {
            d.tile(x, 0).o = Side::Player;
            d.tile(x, 0).rs = c.before;
        }
        const size_t walker = d.add(UnitKind::Ogre, 1, 0);
        // The call names (2, 0) and the check reads (1, 0), so the change has to travel through
        // the group.
        set_drawbridge_state(d.game, at(2, 0), c.state);
        EXPECT_EQ(rs_of(d, 1, 0), c.state);
        EXPECT_EQ(!d.game.sounds.empty(), c.heard);
        EXPECT_EQ(!d.game.effects.empty(), c.heard);
        EXPECT_FLOAT_EQ(drawbridge_stat(d.game), c.counted ? 1.0f : 0.0f);
        EXPECT_EQ(tile_at(d.unit(walker).x, d.unit(walker).y) == at(1, 0), !c.counted);
    }
}

// Clicks lead from 0 to 1, 2 and back to 0, and the fourth shows that the cycle repeats. State 3
// is not part of it; the watch sets that one.
TEST(DrawbridgeCommand, CyclesHandRaisedAutomaticLowered) {
    Drawn d({"WBW"});
    d.tile(1, 0).o = Side::Player;
    const Command click{act_with_rect(CommandTag::Drawbridge, TileRect{1, 0, 1, 0}), 0, 0};
    const std::pair<uint8_t, const char*> cycle[] = {
        {1, "msg.drawbridge_up"}, {2, "msg.drawbridge_auto"}, {0, "msg.drawbridge_down"}, {1, "msg.drawbridge_up"}};
    for (const auto& [rs, message] : cycle) {
        SCOPED_TRACE(message);
        apply_command(d.game, click);
        EXPECT_EQ(rs_of(d, 1, 0), rs);
        ASSERT_FALSE(d.game.log.empty());
        EXPECT_EQ(d.game.log.back().key, message);
    }
}

// A drawbridge on automatic at (1, 1) of a 12 x 3 map.
Drawn watched(uint8_t rs) {
    Drawn d({"............", "WBW.........", "............"});
    d.tile(1, 1).o = Side::Player;
    d.tile(1, 1).rs = rs;
    return d;
}

// Distance runs from the bridge's centre at (1.5, 1.5) and the limit itself is outside: 5.9 raises
// the bridge, 6.0 does not. The timer is set to 0.5 s after the look, whether or not the bridge
// rose.
TEST(DrawbridgeWatch, RisesForEnemiesWithinSixTilesEveryHalfSecond) {
    struct Case {
        const char* what;
        float distance;
        SideIndex side;
        bool hero;
        bool rises;
    };
    const Case cases[] = {
        {"hero at 5.9", 5.9f, hero_side, true, true},
        {"hero at 6", 6.0f, hero_side, true, false},
        {"rival creature at 3", 3.0f, 2, false, true},
        {"own creature at 1", 1.0f, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d = watched(2);
        const size_t u = d.add(UnitKind::Knight, 0, 0, c.side);
        d.unit(u).hero = c.hero;
        d.unit(u).x = 1.5f + c.distance;
        d.unit(u).y = 1.5f;
        drawbridge_watch(d.game);
        EXPECT_EQ(rs_of(d, 1, 1), c.rises ? 3 : 2);
        EXPECT_FLOAT_EQ(d.game.bridgework.watch_t, 0.5f);
        EXPECT_EQ(!d.game.log.empty() && d.game.log.back().key == "msg.drawbridge_rises", c.rises);
    }
}

TEST(DrawbridgeWatch, LowersAtTheFirstWatchWithoutEnemiesAndSkipsHandStates) {
    Drawn d = watched(3);
    const size_t hero = d.add(UnitKind::Knight, 4, 1, hero_side);
    d.unit(hero).hero = true;
    drawbridge_watch(d.game);
    EXPECT_EQ(rs_of(d, 1, 1), 3);
    d.unit(hero).x = 11.5f;
    // The first look left 0.5 s on the timer, which is 25 steps of 0.02 s. After 24 calls the
    // bridge is still up although the hero is ten tiles away; the 25th looks again and lowers it.
    for (int i = 0; i < 24; ++i) drawbridge_watch(d.game);
    EXPECT_EQ(rs_of(d, 1, 1), 3);
    drawbridge_watch(d.game);
    EXPECT_EQ(rs_of(d, 1, 1), 2);

    // State 0 was chosen by hand, so a hero close by does not raise the bridge.
    Drawn h = watched(0);
    const size_t near = h.add(UnitKind::Knight, 2, 0, hero_side);
    h.unit(near).hero = true;
    drawbridge_watch(h.game);
    EXPECT_EQ(rs_of(h, 1, 1), 0);
}

// Here the player's ogre is the enemy, two tiles from the rival's bridge.
TEST(DrawbridgeWatch, RaisesARivalsBridgeWithoutTellingThePlayer) {
    Drawn d = watched(2);
    d.tile(1, 1).o = Side::Rival1;
    d.add(UnitKind::Ogre, 3, 1, 0);
    drawbridge_watch(d.game);
    EXPECT_EQ(rs_of(d, 1, 1), 3);
    EXPECT_TRUE(d.game.log.empty());
    EXPECT_FLOAT_EQ(drawbridge_stat(d.game), 1.0f);  // counted for whoever acts
}

}  // namespace
}  // namespace bm
