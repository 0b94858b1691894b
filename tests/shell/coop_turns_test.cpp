// The turn step of a networked co-op match: turns applied five steps each, sums compared only at
// their turn, commands sent only when connected, and a sum every ten turns.
#include "shell/coop_turns.h"

#include "model/thread_state.h"
#include "rules/hash.h"
#include "shell/coop_messages.h"
#include "shell/team_start.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bm {
namespace {

// Drives the per-frame turn step on a freshly started match. The tests fill the game's queues of
// received turns, received sums and local commands, call run_coop_turns, and then read the results
// from the turn counters, the dig marks, the log and the lobby outbox. The last test starts one
// stage earlier, with message texts passed through lobby_receive and exchange_coop_turns.
// GoogleTest builds a new fixture for each test, so counts start afresh there but add up across
// calls within one test.
class CoopTurns : public testing::Test {
protected:
    void SetUp() override {
        MatchSetup setup;
        setup.sides = {0, 2};
        setup.map_w = 72;
        setup.map_h = 72;
        setup.seed = 21;
        ASSERT_TRUE(start_new_game(state_, setup));
        ASSERT_EQ(state_.game.session_mode, 0);
        // Messages reach the outbox only while this is set, so tests of the offline case clear it
        // themselves.
        state_.lobby.connected = true;
    }

    Game& game() { return state_.game; }

    // A rectangle that starts on the earth nearest the Soul Core's row, so Dig toggles its marks.
    TileRect earth() const {
        const Map& map = state_.game.map;
        const int32_t w = static_cast<int32_t>(map.w);
        // Stopping before w - 3 keeps the rectangle's far edge on the map: with w = 72 the last x
        // tried is 68 and x1 is 70.
        for (int32_t x = map.core.x + 3; x < w - 3; ++x) {
            // Tiles are stored row by row, so the index is y * w + x. Only the tile kind is
            // tested, not its mark, so repeated calls give the same rectangle while that earth
            // stands; the toggling tests depend on this.
            if (map.t[static_cast<size_t>(map.core.y * w + x)].k == TileKind::Earth)
                return TileRect{x, map.core.y, x + 2, map.core.y + 2};
        }
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and an empty rectangle returned.
        ADD_FAILURE() << "no earth east of the Core";
        return {};
    }
    size_t marked() const {
        return static_cast<size_t>(
            std::count_if(state_.game.map.t.begin(), state_.game.map.t.end(), [](const Tile& t) { return t.m; }));
    }
    Command dig() const { return Command{act_with_rect(CommandTag::Dig, earth()), 1, 0}; }

    size_t desync_posts() const {
        // Counts the lines still in the log, so the result is a running total until the log limit
        // pushes old lines out.
        return static_cast<size_t>(std::count_if(state_.game.log.begin(), state_.game.log.end(),
                                                 [](const LogMessage& m) { return m.key == "net.desync"; }));
    }
    size_t desync_sounds() const {
        // Only cues without a position count, as the desync sound belongs to no place on the map.
        return static_cast<size_t>(std::count_if(state_.game.sounds.begin(), state_.game.sounds.end(),
                                                 [](const SoundCue& c) { return c.sound == 28 && !c.at; }));
    }

    // Members are built in the order declared and destroyed in reverse, so the map size guard is
    // in place before state_ exists and outlives it. Keep it first.
    ScopedMapSize keep_size{64, 64};
    AppState state_;
};

TEST_F(CoopTurns, APausedOrEndedTurnUpdatesTheAlliesAndDropsItsCommands) {
    struct Case {
        const char* name;
        bool paused;
        uint8_t state;
    };
    for (const Case c : {Case{"paused", true, 0}, Case{"won", false, 1}, Case{"lost", false, 2}}) {
        SCOPED_TRACE(c.name);
        game().paused = c.paused;
        game().state = c.state;
        const uint64_t tick = game().tick;
        // Seat 3 is not in the match setup, so finding it among the participants afterwards proves
        // that this turn's list was taken over even though its Dig was not.
        game().net_turns_in.push_back(NetTurn{{dig()}, {0, 2, 3}});
        run_coop_turns(game(), state_.lobby);
        EXPECT_EQ(game().participants, (std::vector<SideIndex>{0, 2, 3}));
        EXPECT_EQ(game().net_turn, 0u);
        EXPECT_EQ(game().tick, tick);
        EXPECT_EQ(marked(), 0u);
        // The queue must be emptied although nothing was simulated: a turn received while paused
        // is lost, not postponed.
        EXPECT_TRUE(game().net_turns_in.empty());
        // Cleared so that the next case cannot pass on the list left by this one.
        game().participants.clear();
    }
    // Running again, the dropped commands do not come back.
    game().paused = false;
    game().state = 0;
    game().net_turns_in.push_back(NetTurn{{}, {0}});
    run_coop_turns(game(), state_.lobby);
    EXPECT_EQ(game().net_turn, 1u);
    EXPECT_EQ(marked(), 0u);
}

TEST_F(CoopTurns, SeveralTurnsInOneFrameEachRunFiveSteps) {
    const uint64_t tick = game().tick;
    // Dig toggles: three turns of it leave the marks set, so each turn's command was applied.
    for (int i = 0; i < 3; ++i) game().net_turns_in.push_back(NetTurn{{dig()}, {0, 2}});
    run_coop_turns(game(), state_.lobby);
    EXPECT_EQ(game().net_turn, 3u);
    // Three turns of five steps each make 15 ticks, all within one call.
    EXPECT_EQ(game().tick, tick + 15);
    EXPECT_GT(marked(), 0u);
    EXPECT_EQ(game().participants, (std::vector<SideIndex>{0, 2}));

    // A fourth Dig on the same rectangle toggles the marks off again, which would fail if an
    // earlier turn's command had been skipped or applied twice.
    game().net_turns_in.push_back(NetTurn{{dig()}, {0, 2}});
    run_coop_turns(game(), state_.lobby);
    EXPECT_EQ(marked(), 0u);
}

TEST_F(CoopTurns, TheTurnCounterWraps) {
    // The highest 32-bit value, so the single turn queued below carries the counter over to 0.
    game().net_turn = 4294967295u;
    game().net_sum_turn = 4294967290u;
    game().net_turns_in.push_back(NetTurn{});
    run_coop_turns(game(), state_.lobby);
    EXPECT_EQ(game().net_turn, 0u);
    // Below 10 after the wrap: no sum, and the larger old sum turn counts as no distance.
    EXPECT_TRUE(state_.lobby.outbox.empty());
}

TEST_F(CoopTurns, SumsAreComparedOnlyAtTheirTurnAndEveryDisagreementTells) {
    game().net_turn = 10;
    game().net_sum_turn = 10;
    const uint64_t own = game_state_hash(game());
    // Two wrong sums name turns 9 and 11 while the game stands at 10, so they must be discarded
    // silently. The one for turn 10 agrees. None may remain queued for a later frame.
    game().net_sums_in = {{9, own + 1}, {11, own + 1}, {10, own}};
    run_coop_turns(game(), state_.lobby);
    EXPECT_EQ(game().session_mode, 0);
    EXPECT_EQ(desync_posts(), 0u);
    EXPECT_TRUE(game().net_sums_in.empty());

    // Flipping one bit with own ^ 4 guarantees a different value. The agreeing sum between the two
    // wrong ones neither cancels the first nor hides the second, so exactly two reports follow.
    game().net_sums_in = {{10, own + 1}, {10, own}, {10, own ^ 4}};
    run_coop_turns(game(), state_.lobby);
    EXPECT_EQ(game().session_mode, 1);
    EXPECT_EQ(desync_posts(), 2u);
    EXPECT_EQ(desync_sounds(), 2u);

    // Mode 1 is never cleared: turns still run, sums still compared.
    game().net_turns_in.push_back(NetTurn{{}, {0, 2}});
    // The game is still at turn 10 here. This sum counts only because the queued turn runs first
    // and brings the counter to 11, so turns must be applied before sums are compared.
    game().net_sums_in = {{11, 0}};
    run_coop_turns(game(), state_.lobby);
    EXPECT_EQ(game().net_turn, 11u);
    EXPECT_EQ(game().session_mode, 1);
    EXPECT_EQ(desync_posts(), 3u);
}

TEST_F(CoopTurns, TheDesyncMessageKeepsTheLogLimit) {
    game().net_turn = 10;
    game().net_sum_turn = 10;
    const uint64_t own = game_state_hash(game());
    // Sixty disagreements in one frame are more than the log may hold, so older lines must give
    // way while the newest stays at the back.
    for (int i = 0; i < 60; ++i) game().net_sums_in.push_back({10, own + 1});
    run_coop_turns(game(), state_.lobby);
    EXPECT_EQ(game().log.size(), max_log_messages);
    ASSERT_FALSE(game().log.empty());
    EXPECT_EQ(game().log.back().key, "net.desync");
}

TEST_F(CoopTurns, ASumEveryTenTurnsForTheTurnReachedAtTheFrameEnd) {
    // Turns per frame: ten singles, nine more, one frame of two (19 to 21), then singles.
    std::vector<uint32_t> frames(10, 1);
    // The counter goes 10, 19, 21 and finally 33. A sum is due at 20, but that frame ends on 21,
    // so it is made for 21 and the next one falls at 31, ten turns after the last sum and not at a
    // multiple of ten.
    frames.insert(frames.end(), 9, 1);
    frames.push_back(2);
    frames.insert(frames.end(), 12, 1);
    std::vector<uint32_t> sum_turns;
    for (const uint32_t n : frames) {
        for (uint32_t i = 0; i < n; ++i) game().net_turns_in.push_back(NetTurn{{}, {0, 2}});
        run_coop_turns(game(), state_.lobby);
        while (!state_.lobby.outbox.empty()) {
            const std::string text = state_.lobby.outbox.front();
            state_.lobby.outbox.pop_front();
            // The hash is taken again after the frame, so this holds only if the sum describes the
            // state after the frame's last turn.
            EXPECT_EQ(text, write_sum_message(game().net_turn, game_state_hash(game())));
            sum_turns.push_back(game().net_turn);
        }
    }
    EXPECT_EQ(sum_turns, (std::vector<uint32_t>{10, 21, 31}));
    EXPECT_EQ(game().net_sum_turn, 31u);

    // Not connected: the sum is still made, only not sent.
    state_.lobby.connected = false;
    // Ten turns in one frame lead from 33 to 43, which is 12 past the last sum at 31. One sum is
    // made, for turn 43.
    for (int i = 0; i < 10; ++i) game().net_turns_in.push_back(NetTurn{{}, {0, 2}});
    run_coop_turns(game(), state_.lobby);
    EXPECT_EQ(game().net_sum_turn, 43u);
    EXPECT_TRUE(state_.lobby.outbox.empty());
}

TEST_F(CoopTurns, LocalCommandsLeaveAsOneMessageOnlyWhenConnected) {
    // With no commands queued, even a connected game sends nothing, not an empty message.
    run_coop_turns(game(), state_.lobby);
    EXPECT_TRUE(state_.lobby.outbox.empty());

    const std::vector<Command> queued = {dig(), Command{act_plain(CommandTag::CancelOrders), 2, 0}};
    game().commands = queued;
    run_coop_turns(game(), state_.lobby);
    EXPECT_TRUE(game().commands.empty());
    ASSERT_EQ(state_.lobby.outbox.size(), 1u);
    EXPECT_EQ(state_.lobby.outbox.front(), write_cmds_message(queued));
    // Sent, not applied: a command takes effect only when it comes back in a turn.
    EXPECT_EQ(marked(), 0u);

    state_.lobby.outbox.clear();
    state_.lobby.connected = false;
    game().commands = queued;
    run_coop_turns(game(), state_.lobby);
    // Commands issued while disconnected are thrown away, not saved for a later connection.
    EXPECT_TRUE(game().commands.empty());
    EXPECT_TRUE(state_.lobby.outbox.empty());
}

TEST_F(CoopTurns, TheFrameMovesReceivedMessagesInArrivalOrder) {
    lobby_receive(state_.lobby, write_turn_message(1, {0, 2}, {{0, {dig()}}}));
    lobby_receive(state_.lobby, write_turn_message(2, {0, 2, 3}, {}));
    game().net_turns_in.push_back(NetTurn{{}, {0, 2, 4}});  // an older arrival goes first
    exchange_coop_turns(state_);
    EXPECT_TRUE(state_.lobby.peer_turns.empty());
    EXPECT_TRUE(state_.lobby.peer_checks.empty());
    // Three turns ran: the one already queued, then the two received. The participants checked
    // below come from the last received message; had the older arrival run last, seat 4 would be
    // there in place of seat 3.
    EXPECT_EQ(game().net_turn, 3u);
    EXPECT_GT(marked(), 0u);
    EXPECT_EQ(game().participants, (std::vector<SideIndex>{0, 2, 3}));
}

}  // namespace
}  // namespace bm
