// Tests of the end of a match: the order of the local checks, masters going out, network teams.
#include "rules/match_end.h"

#include "rules_fixture.h"
#include "world/masters.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::Match;

// One row of the table: the start of a match and the outcome expected after a single check. State
// 0 means the match goes on, 1 that it is won and 2 that it is lost.
struct LocalCase {
    const char* name;
    bool mission;
    float core_hp;
    float time;
    float time_limit;
    bool goals_met;
    bool rival_alive;
    bool gate_on;
    float gate_hp;
    uint8_t state;
    const char* message;  // empty: none
};

// Several rows make two outcomes possible at once and so pin down their order. In "defeat before
// goals" the Core is at -5 while the goals are met, and the result is defeat; in "time past the
// limit" the goals are met too, but 60.02 > 60 loses first.
TEST(LocalEnd, DefeatFirstThenTimeThenGoalsThenTheFreeGameRule) {
    // The limits are strict in different ways: a Core at exactly 0 is lost, while a time of
    // exactly 60 out of 60 still plays on. A time limit of 0 means none, as the row "goals not
    // met" runs on at time 10.
    const LocalCase cases[] = {
        {"core at exactly zero", false, 0.0f, 10.0f, 0.0f, false, false, false, 0.0f, 2, "msg.defeat"},
        {"defeat before goals", true, -5.0f, 10.0f, 0.0f, true, false, false, 0.0f, 2, "msg.defeat"},
        {"time exactly at the limit", true, 100.0f, 60.0f, 60.0f, false, false, true, 3000.0f, 0, ""},
        {"time past the limit", true, 100.0f, 60.02f, 60.0f, true, false, true, 3000.0f, 2, "msg.time_up"},
        {"goals met", true, 100.0f, 10.0f, 60.0f, true, false, true, 3000.0f, 1, "msg.mission_won"},
        {"goals not met", true, 100.0f, 10.0f, 0.0f, false, false, true, 0.0f, 0, ""},
        {"gate down, rival stands", false, 100.0f, 10.0f, 0.0f, false, true, true, -20.0f, 0, ""},
        {"gate down, no rival", false, 100.0f, 10.0f, 0.0f, false, false, true, -20.0f, 1, "msg.victory"},
        {"no gate, no rival", false, 100.0f, 10.0f, 0.0f, false, false, false, 3000.0f, 1, "msg.victory"},
        {"gate stands", false, 100.0f, 10.0f, 0.0f, false, false, true, 0.5f, 0, ""},
    };
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.core_hp = c.core_hp;
        game.time = c.time;
        game.gate_on = c.gate_on;
        game.gate_hp = c.gate_hp;
        if (c.rival_alive) game.rivals.push_back(Rival{.side = 2, .alive = true});
        if (c.mission) {
            game.mission = MissionState{.time_limit = c.time_limit};
            // Both goals must hold. KillAll is already met in a game without units, so the loot
            // alone decides: 100 reaches the target and 99 does not.
            game.mission->goals = {Goal{GoalKind::Loot, 100}, Goal{GoalKind::KillAll, 0}};
            game.loot = c.goals_met ? 100.0f : 99.0f;
        }
        end_of_match(game);
        EXPECT_EQ(game.state, c.state);
        if (*c.message == '\0') {
            EXPECT_TRUE(game.log.empty());
        } else {
            ASSERT_EQ(game.log.size(), 1u);
            EXPECT_EQ(game.log[0].key, c.message);
            // The outcome is announced once, with sound 25 for a win and 26 for a loss.
            EXPECT_EQ(game.sounds.size(), 1u);
            EXPECT_EQ(game.sounds[0].sound, c.state == 1 ? 25 : 26);
        }
        // A gate beaten down to -20 is brought back to at least zero when a free game is won, just
        // as the Core is on defeat.
        if (c.state == 1 && !c.mission) { EXPECT_GE(game.gate_hp, 0.0f); }
        if (c.core_hp <= 0.0f) { EXPECT_EQ(game.core_hp, 0.0f); }
    }
}

// An empty list of goals would pass a plain "all goals met" test, so it must be ruled out as a
// win. In the second half the Core is at zero, but the state is already 2 and no second message
// may appear.
TEST(LocalEnd, AMissionWithoutGoalsIsNeverWonHereAndAnEndedMatchStaysEnded) {
    Game game;
    game.mission = MissionState{};
    end_of_match(game);
    EXPECT_EQ(game.state, 0);
    game.state = 2;
    game.core_hp = 0.0f;
    end_of_match(game);
    EXPECT_TRUE(game.log.empty());
}

TEST(MastersOut, AFallenMasterSetsItsHandDownAndLeavesItsCoreAsFloor) {
    Match m(30, 30);
    Game& game = m.game;
    game.session_mode = 0;
    add_master(game, 2, 20, 20);
    for (int32_t y = 20; y < 23; ++y)
        for (int32_t x = 20; x < 23; ++x) m.at(x, y) = Tile{.k = TileKind::Core, .o = Side::Rival1};
    // While side 2 is the current master, the game's own hand, core_hp and flag are that side's.
    // They are filled in here, and switching back to side 0 puts them away with the waiting
    // master, where masters_out has to find them.
    switch_master(game, 2);
    for (int k = 0; k < 4; ++k) {
        Ent& e = m.add_unit(UnitKind::Ogre, 1.0f, 1.0f, 2);
        e.held = true;
        game.hand.push_back(e.id);
    }
    game.core_hp = -3.0f;
    game.flag = TileIndex{5};
    switch_master(game, 0);

    masters_out(game);
    EXPECT_EQ(game.out_sides, std::vector<SideIndex>{2});
    EXPECT_EQ(game.cur_side, 0);
    // Side 2 is not the current one, so its state is read from the waiting masters. Its core_hp
    // was -3 and has been raised to zero.
    const MasterState* out = waiting_master(game, 2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->core_hp, 0.0f);
    EXPECT_FALSE(out->flag.has_value());
    EXPECT_TRUE(out->hand.empty());
    // The Core spans x from 20 to 22, with its centre at 21.5. Units are set down 0.6 apart in the
    // row just below it, three to a row, so the fourth starts again at 20.9.
    const float xs[] = {20.9f, 21.5f, 22.1f, 20.9f};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Ent& e = game.ents[static_cast<size_t>(k)];
        EXPECT_FALSE(e.held);
        EXPECT_NEAR(e.x, xs[k], 1e-5f);
        EXPECT_FLOAT_EQ(e.y, 23.5f);
    }
    EXPECT_EQ(m.at(21, 21).k, TileKind::Floor);
    // The former Core keeps its owner; just the kind of tile changes.
    EXPECT_EQ(m.at(21, 21).o, Side::Rival1);
    ASSERT_EQ(game.log.size(), 1u);
    EXPECT_EQ(game.log[0].key, "msg.master_out");
    EXPECT_EQ(game.log[0].args, std::vector<std::string>{"@net.side2"});

    masters_out(game);  // out only once
    EXPECT_EQ(game.log.size(), 1u);
}

// Results are seen from the current side, 0. The out_sides list is filled by hand, so this covers
// the verdict and not how a master goes out.
TEST(NetworkEnd, TheLastTeamStandingWinsAndCoOpNeedsTheGate) {
    auto two_players = [] {
        Game game;
        game.session_mode = 0;
        add_master(game, 2, 20, 20);
        return game;
    };
    Game rivals = two_players();
    end_of_match(rivals);
    EXPECT_EQ(rivals.state, 0);
    rivals.out_sides = {0};
    end_of_match(rivals);
    EXPECT_EQ(rivals.state, 2);
    ASSERT_FALSE(rivals.log.empty());
    EXPECT_EQ(rivals.log[0].key, "msg.match_lost");

    Game winners = two_players();
    // Without team pairs the two sides are opponents, and the last one left wins at once, with no
    // regard to the gate.
    winners.out_sides = {2};
    end_of_match(winners);
    EXPECT_EQ(winners.state, 1);
    ASSERT_FALSE(winners.log.empty());
    EXPECT_EQ(winners.log[0].key, "msg.match_won");

    Game coop = two_players();
    // Each pair is a side and its team, so both sides are in team 1. Losing one partner neither
    // loses the match nor wins it while the gate stands.
    coop.team_pairs = {{0, 1}, {2, 1}};
    coop.out_sides = {2};
    end_of_match(coop);
    EXPECT_EQ(coop.state, 0);
    coop.gate_hp = 0.0f;
    end_of_match(coop);
    EXPECT_EQ(coop.state, 1);

    Game wiped = two_players();
    wiped.team_pairs = {{0, 1}, {2, 1}};
    // With the whole team out there is no winning side, and the message is the plain defeat rather
    // than the lost match between rivals.
    wiped.out_sides = {0, 2};
    end_of_match(wiped);
    EXPECT_EQ(wiped.state, 2);
    ASSERT_FALSE(wiped.log.empty());
    EXPECT_EQ(wiped.log[0].key, "msg.defeat");
}

}  // namespace
}  // namespace bm
