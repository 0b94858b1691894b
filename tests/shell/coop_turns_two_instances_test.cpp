// Two game instances of one co-op match kept in step by turns handed between them as message
// texts. Each instance runs on its own thread, as the map size and the acting side are
// per thread; the test plays the relay.
#include "shell/coop_turns.h"

#include "base/rng.h"
#include "model/thread_state.h"
#include "rules/commands.h"
#include "rules/hash.h"
#include "rules/step.h"
#include "shell/coop_messages.h"
#include "shell/game_advance.h"
#include "shell/team_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace bm {
namespace {

// Runs jobs one after another on a thread of its own.
class JobThread {
public:
    JobThread() : thread_([this] { serve(); }) {}
    ~JobThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    std::future<void> post(std::function<void()> job) {
        std::packaged_task<void()> task(std::move(job));
        std::future<void> done = task.get_future();
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(task));
        }
        wake_.notify_one();
        return done;
    }
    void run(std::function<void()> job) { post(std::move(job)).get(); }

private:
    void serve() {
        for (;;) {
            std::packaged_task<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

constexpr uint64_t map_side = 72;
constexpr uint32_t match_seed = 7;

MatchSetup match_setup(SideIndex local) {
    MatchSetup setup;
    setup.sides = {0, 2, 3};
    setup.participants = {3};  // the computer plays seat 3
    setup.map_w = map_side;
    setup.map_h = map_side;
    setup.seed = match_seed;
    setup.local_side = local;
    return setup;
}

// What a player does: every few turns an act near its own Soul Core.
struct ScriptedAct {
    uint32_t turn = 0;
    CommandAct act;
};

std::vector<ScriptedAct> player_script(SideIndex side, uint32_t turns, TilePoint core, bool plague) {
    XorShift32 rng{0x9e3779b9u ^ (side * 7919u + 1u)};
    const auto pick = [&](int32_t n) { return static_cast<int32_t>(rng_next(rng) % static_cast<uint32_t>(n)); };
    const auto near = [&](int32_t spread) {
        return TilePoint{core.x + 1 + pick(2 * spread + 1) - spread, core.y + 1 + pick(2 * spread + 1) - spread};
    };
    std::vector<ScriptedAct> script;
    for (uint32_t turn = 2 + side; turn < turns; turn += 5 + static_cast<uint32_t>(pick(6))) {
        const int32_t roll = pick(100);
        const TilePoint p = near(roll < 50 ? 10 : 7);
        CommandAct act;
        if (roll < 45) {
            act = act_with_rect(CommandTag::Dig, {p.x, p.y, p.x + pick(4), p.y + pick(4)});
        } else if (roll < 65) {
            act = act_with_rect(CommandTag::Room, {p.x, p.y, p.x + 1 + pick(2), p.y + 1 + pick(2)},
                                static_cast<uint8_t>(pick(14)));
        } else if (roll < 85) {
            uint8_t spell = static_cast<uint8_t>(pick(9));
            if (!plague && spell == static_cast<uint8_t>(Spell::Plague)) spell = static_cast<uint8_t>(Spell::Haste);
            act = act_with_point(CommandTag::Cast, {static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.25f},
                                 spell);
        } else if (roll < 90) {
            act = act_with_tile(CommandTag::Tower, p, static_cast<uint8_t>(pick(3)));
        } else if (roll < 95) {
            act = act_with_tile(CommandTag::Trap, p, static_cast<uint8_t>(pick(7)));
        } else {
            act = act_with_tile(CommandTag::Guard, p);
        }
        script.push_back({turn, act});
        if (plague && turn % 4 == 0)
            script.push_back({turn, act_with_point(CommandTag::Cast,
                                                   {static_cast<float>(core.x) + 1.5f, static_cast<float>(core.y) + 3.5f},
                                                   static_cast<uint8_t>(Spell::Plague))});
    }
    return script;
}

// One player's machine: its own AppState on its own thread.
struct Instance {
    SideIndex seat = 0;
    float frame_time = 0.0f;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::vector<ScriptedAct> script;
    size_t next_act = 0;
    std::vector<std::string> inbox;
    std::vector<std::string> sent;
    std::map<uint32_t, uint64_t> sums;  // the hash of each sum it sent
    size_t desync_seen = 0;
    JobThread thread;

    void start(uint32_t turns, bool plague) {
        thread.run([&] {
            ASSERT_TRUE(start_new_game(*state, match_setup(seat)));
            state->lobby.connected = true;
            script = player_script(seat, turns, state->game.map.core, plague);
        });
    }

    // One displayed frame: received texts in, the frame's advance and the turn step, sent texts out.
    void frame() {
        Game& game = state->game;
        while (next_act < script.size() && script[next_act].turn <= game.net_turn)
            queue_command(game, script[next_act++].act);
        for (const std::string& text : inbox) lobby_receive(state->lobby, text);
        inbox.clear();
        advance_game_by_frame(game, state->cam, frame_time, false, 1.0f);
        // The log keeps only its newest 50 lines, so the step's own lines are counted apart.
        std::vector<LogMessage> shown = std::move(game.log);
        game.log.clear();
        exchange_coop_turns(*state);
        for (const LogMessage& line : game.log) desync_seen += line.key == "net.desync" ? 1 : 0;
        shown.insert(shown.end(), game.log.begin(), game.log.end());
        game.log = std::move(shown);
        sent.assign(state->lobby.outbox.begin(), state->lobby.outbox.end());
        state->lobby.outbox.clear();
        for (const std::string& text : sent) {
            if (text.starts_with(R"({"sum")")) sums[game.net_turn] = game_state_hash(game);
        }
    }
};

// The relay: collects each seat's commands into the next turn and forwards check sums.
struct Relay {
    uint32_t turn = 0;
    std::vector<SideIndex> participants = {3};
    std::vector<SeatCommands> batches;
    std::vector<std::string> log;  // every turn text handed out

    void take(const Instance& from, Instance& other) {
        for (const std::string& text : from.sent) {
            if (text.starts_with(R"({"sum")")) {
                other.inbox.push_back(text);
                continue;
            }
            Result<ReadCommands> read = read_cmds_message(text, from.seat);
            ASSERT_TRUE(read) << read.error();
            batches.push_back(SeatCommands{from.seat, std::move(read->commands)});
        }
    }
    std::string emit() {
        std::string text = write_turn_message(++turn, participants, batches);
        batches.clear();
        log.push_back(text);
        return text;
    }
};

// Time in 1/180 s: one instance draws 60 frames a second, the other 45; a turn every 0.1 s.
struct Match {
    Instance a;
    Instance b;
    Relay relay;
    uint64_t now = 0;

    Match(uint32_t turns, bool plague, std::vector<SideIndex> participants = {3}) {
        relay.participants = std::move(participants);
        a.seat = 0;
        a.frame_time = 1.0f / 60.0f;
        b.seat = 2;
        b.frame_time = 1.0f / 45.0f;
        a.start(turns, plague);
        b.start(turns, plague);
    }

    // Runs until `turns` turns were handed out and both applied them.
    void run_to(uint32_t turns) {
        for (;; ++now) {
            if (now % 18 == 0 && relay.turn < turns) {
                const std::string text = relay.emit();
                a.inbox.push_back(text);
                b.inbox.push_back(text);
            }
            const bool fa = now % 3 == 0, fb = now % 4 == 0;
            std::future<void> da, db;
            if (fa) da = a.thread.post([this] { a.frame(); });
            if (fb) db = b.thread.post([this] { b.frame(); });
            if (fa) da.get();
            if (fb) db.get();
            if (fa) relay.take(a, b);
            if (fb) relay.take(b, a);
            if (relay.turn >= turns && a.inbox.empty() && b.inbox.empty() && a.state->game.net_turn == turns &&
                b.state->game.net_turn == turns && now % 12 == 0)
                return;
        }
    }

    uint64_t hash(Instance& i) {
        uint64_t h = 0;
        i.thread.run([&] { h = game_state_hash(i.state->game); });
        return h;
    }
};

// The first turn at which the two instances' sums differ, or none.
std::optional<uint32_t> first_drift(const Instance& a, const Instance& b) {
    for (const auto& [turn, sum] : a.sums) {
        const auto other = b.sums.find(turn);
        if (other != b.sums.end() && other->second != sum) return turn;
    }
    return std::nullopt;
}

TEST(CoopTurnsTwoInstances, AScriptedMatchOf3000TurnsStaysInStep) {
    constexpr uint32_t turns = 3000;
    Match m(turns, false);
    m.run_to(turns);

    EXPECT_EQ(m.a.state->game.net_turn, turns);
    EXPECT_EQ(m.b.state->game.net_turn, turns);
    EXPECT_EQ(first_drift(m.a, m.b), std::nullopt);
    const uint64_t ha = m.hash(m.a);
    EXPECT_EQ(ha, m.hash(m.b));
    EXPECT_EQ(m.a.desync_seen + m.b.desync_seen, 0u);
    EXPECT_EQ(m.a.state->game.session_mode, 0);
    EXPECT_EQ(m.b.state->game.session_mode, 0);
    // Both players' commands were carried out: each side dug and built.
    size_t a_acts = 0, b_acts = 0;
    for (const std::string& text : m.relay.log) {
        Result<PeerMessage> read = read_peer_message(text);
        ASSERT_TRUE(read);
        for (const Command& c : std::get<PeerTurn>(read->body).commands) (c.side == 0 ? a_acts : b_acts) += 1;
    }
    EXPECT_GT(a_acts, 300u);
    EXPECT_GT(b_acts, 300u);

    // The same turns replayed through the step driver alone end in the same state.
    Instance replay;
    uint64_t hr = 0;
    replay.thread.run([&] {
        ASSERT_TRUE(start_new_game(*replay.state, match_setup(0)));
        for (const std::string& text : m.relay.log) {
            Result<PeerMessage> read = read_peer_message(text);
            ASSERT_TRUE(read);
            step_simulation(replay.state->game, std::get<PeerTurn>(read->body).commands, steps_per_turn);
        }
        hr = game_state_hash(replay.state->game);
    });
    EXPECT_EQ(hr, ha);
}

TEST(CoopTurnsTwoInstances, GoldChangedOnOneMachineIsFoundByBothAtTheNextSum) {
    Match m(60, false);
    m.run_to(25);
    ASSERT_EQ(m.a.desync_seen + m.b.desync_seen, 0u);
    m.a.thread.run([&] { m.a.state->game.gold += 100.0f; });
    m.run_to(30);
    m.run_to(31);
    EXPECT_EQ(m.a.desync_seen, 1u);
    EXPECT_EQ(m.b.desync_seen, 1u);
    EXPECT_EQ(m.a.state->game.session_mode, 1);
    EXPECT_EQ(m.b.state->game.session_mode, 1);
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

// Both instances end with one hash and neither reported a drift.
void expect_in_step(Match& m, uint32_t turns) {
    EXPECT_EQ(m.a.state->game.net_turn, turns);
    EXPECT_EQ(m.b.state->game.net_turn, turns);
    EXPECT_EQ(first_drift(m.a, m.b), std::nullopt);
    EXPECT_EQ(m.hash(m.a), m.hash(m.b));
    EXPECT_EQ(m.a.desync_seen + m.b.desync_seen, 0u);
    EXPECT_EQ(m.a.state->game.session_mode, 0);
    EXPECT_EQ(m.b.state->game.session_mode, 0);
}

// The plague spreads among the heroes at both cores while the two machines draw their frames at
// different rates, so anything the frame's visuals draw must stay out of the spread.
TEST(CoopTurnsTwoInstances, PlagueAtTheCoreStaysInStep) {
    Match m(3000, true);
    m.run_to(3000);
    expect_in_step(m, 3000);
    size_t casts = 0;
    for (const std::string& text : m.relay.log) {
        Result<PeerMessage> read = read_peer_message(text);
        ASSERT_TRUE(read);
        for (const Command& c : std::get<PeerTurn>(read->body).commands)
            casts += c.act.tag == CommandTag::Cast && c.act.arg == static_cast<uint8_t>(Spell::Plague) ? 1 : 0;
    }
    EXPECT_GT(casts, 100u);
}

// Turns that name the two players' own seats as well as the computer's give both machines the
// same participants, whichever of them is the viewer.
TEST(CoopTurnsTwoInstances, TurnsNamingThePlayersSeatsStayInStep) {
    Match m(300, false, {0, 2, 3});
    m.run_to(300);
    expect_in_step(m, 300);
    m.a.thread.run([&] { EXPECT_EQ(m.a.state->game.participants, (std::vector<SideIndex>{0, 2, 3})); });
    m.b.thread.run([&] { EXPECT_EQ(m.b.state->game.participants, (std::vector<SideIndex>{0, 2, 3})); });
}

}  // namespace
}  // namespace bm
