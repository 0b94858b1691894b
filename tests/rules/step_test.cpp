// The frame's fixed steps, the command queue and the step driver.
#include "rules/step.h"

#include <gtest/gtest.h>

#include "model/master_swap.h"
#include "rules/commands.h"
#include "rules/frame.h"
#include "rules/hash.h"
#include "rules_fixture.h"
#include "world/masters.h"

namespace bm {
namespace {

using test::Match;

// take_steps moves whole 0.02 s steps out of the accumulator it is given and leaves the remainder
// there. For 0.01 + 0.015 that is one step with 0.005 s left. A frame of 0.5 s holds 25 steps but
// yields twelve, and its tiny permitted remainder shows that the other thirteen are dropped rather
// than owed.
TEST(TakeSteps, TheBacklogIsCappedAtTwelveSteps) {
    struct Case {
        float acc, dt;
        uint32_t steps;
        float left_max;
    };
    for (Case c : {Case{0, 0.5f, 12, 1e-6f}, Case{0, 0.019f, 0, 0.0191f}, Case{0.019f, 0.001f, 1, 1e-6f},
                   Case{0, 0.1f, 5, 1e-6f}, Case{0, 0.24f, 12, 1e-6f}, Case{0.01f, 0.015f, 1, 0.0051f}}) {
        // The call changes its first argument, so each row works on a copy and the failure
        // messages can still print the starting value.
        float acc = c.acc;
        EXPECT_EQ(take_steps(acc, c.dt), c.steps) << c.acc << " + " << c.dt;
        EXPECT_GE(acc, 0.0f);
        EXPECT_LT(acc, 0.02f);
        EXPECT_LE(acc, c.left_max) << c.acc << " + " << c.dt;
    }
}

// Commands are applied once per frame even when no step is due. The second frame brings the
// accumulator to 0.519 s, enough for 25 steps, but the cap allows twelve, so the match clock reads
// 0.24 s.
TEST(UpdateFrame, ASmallFrameRunsNoStepButAppliesTheCommands) {
    Match m(6, 6);
    queue_command(m.game, act_with_tile(CommandTag::Guard, TilePoint{2, 2}));
    update_frame(m.game, 0.019f);
    EXPECT_EQ(m.game.tick, 0u);
    EXPECT_EQ(m.game.guard_marks.size(), 1u);
    EXPECT_TRUE(m.game.commands.empty());
    update_frame(m.game, 0.5f);
    EXPECT_EQ(m.game.tick, 12u);
    EXPECT_FLOAT_EQ(m.game.time, 12 * 0.02f);
}

// A budget that grants `left` more steps, counting how often it was asked.
struct Budget {
    uint32_t left = 0;
    uint32_t asked = 0;
};
// The callback receives its context as a pointer to const, yet it has to count. Casting the const
// away is valid because the Budget objects passed in are themselves declared non-const.
bool grant(const void* context) {
    auto* b = const_cast<Budget*>(static_cast<const Budget*>(context));
    ++b->asked;
    if (b->left == 0) return false;
    --b->left;
    return true;
}

// A frame whose budget runs out runs the commands and its first step, keeps the refused steps
// for the next frame (never beyond the backlog's cap), and plays exactly the steps a frame
// without a budget would, in the same order.
TEST(UpdateFrame, StepsRefusedByTheBudgetWaitForTheNextFrame) {
    // Both matches start alike and receive the same command, so a later difference in their hashes
    // can come only from how the steps were divided into frames.
    Match budgeted(10, 10), free(10, 10);
    for (Match* m : {&budgeted, &free}) queue_command(m->game, act_with_tile(CommandTag::Guard, TilePoint{2, 2}));
    Budget none;
    // A frame of 0.1 s owes five steps. The first runs without asking, the second is refused on
    // the only question asked, and the four left stay in the accumulator as 0.08 s.
    update_frame(budgeted.game, 0.1f, StepBudget{grant, &none});
    EXPECT_EQ(budgeted.game.tick, 1u);
    EXPECT_EQ(none.asked, 1u);
    EXPECT_EQ(budgeted.game.guard_marks.size(), 1u);
    EXPECT_NEAR(budgeted.game.step_acc, 0.08f, 1e-6f);
    // The next frames catch up, and the match is the one that steps without a budget make.
    Budget plenty{100};
    // The first of these frames has nine steps to run, the four owed and five new ones, and the
    // other two have five each. A hundred grants are therefore never exhausted, and the tick
    // reaches at least 17.
    for (int i = 0; i < 3; ++i) update_frame(budgeted.game, 0.1f, StepBudget{grant, &plenty});
    EXPECT_GE(budgeted.game.tick, 1u + 4u + 3u * 4u);
    while (free.game.tick < budgeted.game.tick) update_frame(free.game, step_seconds);
    EXPECT_EQ(budgeted.game.tick, free.game.tick);
    EXPECT_EQ(game_state_hash(budgeted.game), game_state_hash(free.game));
    // A backlog never grows past the cap, however often the budget refuses.
    Budget refused;
    // Each refused frame adds five steps and runs one, so five of them would pile up 0.4 s, or
    // twenty steps, if nothing limited the accumulator.
    for (int i = 0; i < 5; ++i) update_frame(budgeted.game, 0.1f, StepBudget{grant, &refused});
    EXPECT_LE(budgeted.game.step_acc, step_backlog_max);
}

TEST(UpdateFrame, NetworkPlayCountsNoStepsAndLeavesTheQueue) {
    Match m(6, 6);
    queue_command(m.game, act_plain(CommandTag::CancelOrders));
    m.game.session_mode = 0;
    // The effect's 0.05 s is shorter than the 0.1 s frame, so a single update is enough to remove
    // it.
    m.game.effects.push_back(VisualEffect{1, 1, 1, 1, 0.0f, 0.05f});
    update_frame(m.game, 0.1f);
    EXPECT_EQ(m.game.tick, 0u);
    EXPECT_EQ(m.game.commands.size(), 1u);
    EXPECT_TRUE(m.game.effects.empty());  // visuals still age
}

// Each row after the first changes one condition of the running match, so a failure points at that
// condition. Side 3 is refused as viewer because no master was added for it.
TEST(QueueCommand, DroppedWhenTheMatchCannotTakeOrders) {
    struct Case {
        const char* what;
        uint8_t state;
        bool paused, demo, out;
        SideIndex viewer;
        bool queued;
    };
    for (Case c : {Case{"running", 0, false, false, false, 0, true}, Case{"ended", 1, false, false, false, 0, false},
                   Case{"paused", 0, true, false, false, 0, false}, Case{"demo", 0, false, true, false, 0, false},
                   Case{"viewer out", 0, false, false, true, 0, false},
                   Case{"viewer without master", 0, false, false, false, 3, false}}) {
        Match m(4, 4);
        m.game.state = c.state;
        m.game.paused = c.paused;
        if (c.demo) m.game.demo = DemoState{};
        if (c.out) m.game.out_sides = {0};
        m.game.viewer_side = c.viewer;
        queue_command(m.game, act_plain(CommandTag::CancelOrders));
        queue_command(m.game, act_plain(CommandTag::Talent, 1));
        EXPECT_EQ(m.game.commands.size(), c.queued ? 2u : 0u) << c.what;
        // Sequence numbers start at 0 and are spent only on accepted commands; a dropped one
        // leaves no gap.
        EXPECT_EQ(m.game.cmd_seq, c.queued ? 2 : 0) << c.what;
        if (c.queued) {
            EXPECT_EQ(m.game.commands[0].seq, 0) << c.what;
            EXPECT_EQ(m.game.commands[1].seq, 1) << c.what;
        }
    }
}

TEST(DebugMarkers, MarkedAtQueueingAndExtendedAtApplication) {
    Match m(8, 8);
    m.game.show_markers = true;
    queue_command(m.game, act_with_rect(CommandTag::Dig, TileRect{2, 3, 5, 3}));
    ASSERT_EQ(m.game.debug_markers.size(), 1u);
    // The marker sits at the centre of the rectangle, whose corner tiles are both included: x is
    // (2 + 5 + 1) / 2 = 4 and y is (3 + 3 + 1) / 2 = 3.5.
    EXPECT_FLOAT_EQ(m.game.debug_markers[0].x, 4.0f);
    EXPECT_FLOAT_EQ(m.game.debug_markers[0].y, 3.5f);
    EXPECT_EQ(m.game.debug_markers[0].expires, 200u);
    update_frame(m.game, 0.02f);  // applied before the step's tick: the same marker, unchanged
    ASSERT_EQ(m.game.debug_markers.size(), 1u);
    EXPECT_EQ(m.game.debug_markers[0].expires, 200u);
    update_frame(m.game, 0.1f);
    // Six steps have run by now, one and then five. Queueing the same rectangle again renews the
    // existing marker to 6 + 200 = 206 instead of adding a second.
    queue_command(m.game, act_with_rect(CommandTag::Dig, TileRect{2, 3, 5, 3}));
    ASSERT_EQ(m.game.debug_markers.size(), 1u);
    EXPECT_EQ(m.game.debug_markers[0].expires, 206u);
    // Neither a gift of gold nor a talent names a place on the map, so neither leaves a marker.
    queue_command(m.game, act_send_gold(2, 10));
    queue_command(m.game, act_plain(CommandTag::Talent, 0));
    EXPECT_EQ(m.game.debug_markers.size(), 1u);
}

TEST(DebugMarkers, ATagOutsideTheTableLeavesNoMarker) {
    Match m(8, 8);
    m.game.show_markers = true;
    for (uint8_t tag : {24, 200, 255}) {
        // The act is built with a valid tag and tile and only then given the bad tag, so the tag
        // alone can be the reason that no marker appears.
        CommandAct act = act_with_tile(CommandTag::Dig, TilePoint{2, 2});
        act.tag = static_cast<CommandTag>(tag);
        queue_command(m.game, act);
        mark_command(m.game, act, 0);
    }
    EXPECT_TRUE(m.game.debug_markers.empty());
    step_simulation(m.game, m.game.commands, 0);
    EXPECT_TRUE(m.game.debug_markers.empty());
}

TEST(DebugMarkers, TheEightyFirstPushesTheOldestOut) {
    Match m(100, 4);
    m.game.show_markers = true;
    // Every marker gets its own x, because a repeated place might renew a marker instead of adding
    // one. After 81 of them the one at x = 0 is gone and x = 1 is the oldest.
    for (int i = 0; i < 81; ++i) add_debug_marker(m.game, 1, 0, 0, static_cast<float>(i), 1.0f, 4.0f);
    ASSERT_EQ(m.game.debug_markers.size(), 80u);
    EXPECT_FLOAT_EQ(m.game.debug_markers[0].x, 1.0f);
    m.game.show_markers = false;
    add_debug_marker(m.game, 2, 0, 0, 1.0f, 1.0f, 4.0f);
    EXPECT_EQ(m.game.debug_markers.size(), 80u);
}

// The first command belongs to side 2, which owns the tile, and the second to side 5, which has no
// master. The viewer must end up with neither mark.
TEST(StepSimulation, CommandsRunUnderTheirSideAndTheViewerComesBack) {
    Match m(10, 10);
    m.at(7, 7).o = Side::Rival1;
    add_master(m.game, 2, 6, 6);
    std::vector<Command> cmds = {Command{act_with_tile(CommandTag::Guard, TilePoint{7, 7}), 0, 2},
                                 Command{act_with_tile(CommandTag::Guard, TilePoint{1, 1}), 1, 5}};
    step_simulation(m.game, cmds, 0);
    EXPECT_EQ(m.game.cur_side, 0);
    EXPECT_TRUE(m.game.guard_marks.empty());
    // A master's own fields are held in the game only while that master is switched in, so the
    // rival's marks can be read here only after the switch. Tile (7, 7) on a map ten wide has
    // index 7 * 10 + 7 = 77.
    switch_master(m.game, 2);
    EXPECT_EQ(m.game.guard_marks, std::vector<TileIndex>{77});
}

TEST(StepSimulation, PausedOrEndedMatchesOnlyTick) {
    struct Case {
        uint8_t state;
        bool paused;
    };
    for (Case c : {Case{0, true}, Case{2, false}}) {
        Match m(4, 4);
        m.game.state = c.state;
        m.game.paused = c.paused;
        m.game.mana = 50;
        step_simulation(m.game, {}, 3);
        EXPECT_EQ(m.game.tick, 3u);
        EXPECT_EQ(m.game.time, 0.0f);
        EXPECT_EQ(m.game.mana, 50.0f);
        EXPECT_FLOAT_EQ(m.game.reserve, 1500.0f);  // the treasury is still reconciled
    }
}

TEST(StepSimulation, FarmsGrowByTheirOwnersFarmLevel) {
    Match m(3, 1, TileKind::Farm, Side::Player);
    m.at(1, 0).o = Side::Rival1;
    m.at(2, 0).o = Side::None;
    add_master(m.game, 2, 0, 0);
    // These are the player's levels only; the rival has its own set. The 3 speeds up the player's
    // farm to 1.5 in 18 s, while the rival's and the unowned farm reach 1.0.
    m.game.room_level = {1, 1, 3};
    for (int i = 0; i < 900; ++i) grow_farms(m.game);  // 18 s
    EXPECT_NEAR(m.at(0, 0).f, 1.5f, 1e-3);
    EXPECT_NEAR(m.at(1, 0).f, 1.0f, 1e-3);
    EXPECT_NEAR(m.at(2, 0).f, 1.0f, 1e-3);
    // Another 40 s at that rate would pass 3, so the exact value checks the ceiling.
    for (int i = 0; i < 2000; ++i) grow_farms(m.game);
    EXPECT_EQ(m.at(0, 0).f, 3.0f);
}

TEST(StepSimulation, StatisticsKeepEveryOtherSampleWhenFull) {
    Match m(4, 4);
    m.game.stats.samples.assign(720, StatSample{});
    // Each time equals its index, which shows the samples that survive: the 360 even ones. The new
    // sample, marked 999, makes 361.
    for (size_t i = 0; i < 720; ++i) m.game.stats.samples[i].time = static_cast<float>(i);
    m.game.time = 999;
    sample_statistics(m.game);
    ASSERT_EQ(m.game.stats.samples.size(), 361u);
    EXPECT_EQ(m.game.stats.samples.front().time, 0.0f);
    EXPECT_EQ(m.game.stats.samples[1].time, 2.0f);
    EXPECT_EQ(m.game.stats.samples.back().time, 999.0f);
    EXPECT_FLOAT_EQ(m.game.stats.sample_t, 10.0f);
}

TEST(StepSimulation, MastersStepInAscendingSideOrder) {
    Match m(10, 10);
    add_master(m.game, 3, 5, 5);
    add_master(m.game, 2, 1, 1);
    m.game.out_sides = {3};
    step_simulation(m.game, {}, 1);
    EXPECT_EQ(m.game.cur_side, 0);
    // The viewer's master is switched in, so its payday is read from the game itself, while the
    // others are looked up in their waiting state. A payday below its initial 150 shows that the
    // master has stepped.
    const MasterState* two = waiting_master(m.game, 2);
    const MasterState* three = waiting_master(m.game, 3);
    ASSERT_TRUE(two && three);
    EXPECT_LT(two->payday, 150.0f);      // stepped
    EXPECT_EQ(three->payday, 150.0f);    // out of the match
    EXPECT_LT(m.game.payday, 150.0f);
}

TEST(StepSimulation, EveryMasterCountsItsOwnRoomsAndSprings) {
    Match m(6, 2);
    add_master(m.game, 2, 4, 0);
    add_master(m.game, 4, 0, 1);
    struct Place {
        int32_t x, y;
        TileKind kind;
        Side owner;
    };
    // The lair owned by the heroes must be counted for no master. Side 4 owns a temple but no
    // spring, so its zero shows that springs are not shared out from the other sides.
    for (Place p : {Place{0, 0, TileKind::Lair, Side::Player}, Place{1, 0, TileKind::Lair, Side::Player},
                    Place{2, 0, TileKind::ManaSpring, Side::Player}, Place{3, 0, TileKind::Library, Side::Rival1},
                    Place{4, 0, TileKind::ManaSpring, Side::Rival1}, Place{5, 0, TileKind::ManaSpring, Side::Rival1},
                    Place{0, 1, TileKind::Temple, Side::Rival3}, Place{1, 1, TileKind::Lair, Side::Hero}}) {
        m.at(p.x, p.y).k = p.kind;
        m.at(p.x, p.y).o = p.owner;
    }
    step_simulation(m.game, {}, 1);
    ASSERT_EQ(m.game.cur_side, 0);
    EXPECT_EQ(m.game.counts[1], 2u);  // lair
    EXPECT_EQ(m.game.springs, 1u);
    const MasterState* two = waiting_master(m.game, 2);
    const MasterState* four = waiting_master(m.game, 4);
    ASSERT_TRUE(two && four);
    EXPECT_EQ(two->counts[4], 1u);  // library
    EXPECT_EQ(two->counts[1], 0u);
    EXPECT_EQ(two->springs, 2u);
    EXPECT_EQ(four->counts[6], 1u);  // temple
    EXPECT_EQ(four->springs, 0u);
}

}  // namespace
}  // namespace bm
