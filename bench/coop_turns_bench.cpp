// coop_turns_bench: one co-op turn of 64 commands from two seats: decoding its text, decoding and
// applying its commands, the same through the frame's turn step with its five steps, and writing
// the "cmds" message of 64 commands (target: under 0.2 ms to decode and apply, and to write).
#include <benchmark/benchmark.h>

#include <memory>

#include "model/thread_state.h"
#include "rules/step.h"
#include "shell/coop_messages.h"
#include "shell/coop_turns.h"
#include "shell/team_start.h"

namespace {

using namespace bm;

// 32 commands of one seat near its Core: digging, flags, guard marks, spells and the rest.
std::vector<Command> seat_commands(SideIndex side, TilePoint core) {
    std::vector<Command> out;
    for (int32_t i = 0; i < 32; ++i) {
        const int32_t x = core.x - 6 + i % 12, y = core.y - 6 + i / 12 * 5;
        CommandAct act;
        switch (i % 8) {
            case 0: act = act_with_rect(CommandTag::Dig, {x, y, x + 2, y + 1}); break;
            case 1: act = act_with_rect(CommandTag::Room, {x, y, x + 1, y + 1}, static_cast<uint8_t>(i % 14)); break;
            case 2: act = act_with_tile(CommandTag::Flag, {x, y}); break;
            case 3: act = act_with_tile(CommandTag::Guard, {x, y}); break;
            case 4: act = act_with_point(CommandTag::Cast, {x + 0.5f, y + 0.5f}, static_cast<uint8_t>(i % 9)); break;
            case 5: act = act_attack({x + 0.25f, y + 0.75f}, std::nullopt); break;
            case 6: act = act_with_point(CommandTag::Unmark, {x + 0.5f, y + 0.5f}); break;
            default: act = act_plain(CommandTag::CancelOrders); break;
        }
        out.push_back(Command{act, i, side});
    }
    return out;
}

struct TurnBench {
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::string turn_text;
    std::vector<Command> local;

    TurnBench() {
        MatchSetup setup;
        setup.sides = {0, 2};
        setup.map_w = 96;
        setup.map_h = 96;
        setup.seed = 5;
        start_new_game(*state, setup);
        state->lobby.connected = true;
        local = seat_commands(0, state->game.map.core);
        TilePoint other = state->game.map.core;
        for (const MasterState& m : state->game.masters)
            if (m.side == 2) other = m.core;
        turn_text = write_turn_message(1, {0, 2}, {{0, local}, {2, seat_commands(2, other)}});
    }
};

void BM_CoopTurnDecode(benchmark::State& st) {
    TurnBench b;
    for (auto _ : st) benchmark::DoNotOptimize(read_peer_message(b.turn_text));
    st.SetLabel(std::to_string(b.turn_text.size()) + " bytes");
}
BENCHMARK(BM_CoopTurnDecode)->Unit(benchmark::kMicrosecond);

void BM_CoopTurnDecodeAndApply(benchmark::State& st) {
    TurnBench b;
    for (auto _ : st) {
        lobby_receive(b.state->lobby, b.turn_text);
        exchange_coop_turns(*b.state);
        b.state->lobby.outbox.clear();
    }
    st.SetLabel("turn " + std::to_string(b.state->game.net_turn));
}
BENCHMARK(BM_CoopTurnDecodeAndApply)->Unit(benchmark::kMicrosecond);

// The turn's commands alone: decoded and applied, each under its side, without the five steps.
void BM_CoopTurnCommandsApply(benchmark::State& st) {
    TurnBench b;
    for (auto _ : st) {
        Result<PeerMessage> read = read_peer_message(b.turn_text);
        step_simulation(b.state->game, std::get<PeerTurn>(read->body).commands, 0);
    }
}
BENCHMARK(BM_CoopTurnCommandsApply)->Unit(benchmark::kMicrosecond);

void BM_CoopCmdsWrite(benchmark::State& st) {
    TurnBench b;
    std::vector<Command> commands = b.local;
    for (const Command& c : seat_commands(0, b.state->game.map.core)) commands.push_back(c);
    for (auto _ : st) benchmark::DoNotOptimize(write_cmds_message(commands));
}
BENCHMARK(BM_CoopCmdsWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
