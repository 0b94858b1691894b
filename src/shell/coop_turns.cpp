// coop_turns: a networked co-operative match kept in step by the relay's turns and check sums.
#include "shell/coop_turns.h"

#include "model/feedback.h"
#include "rules/hash.h"
#include "rules/step.h"
#include "shell/coop_messages.h"
#include "world/teams.h"

#include <cstdio>
#include <utility>

namespace bm {

namespace {

// The sound of a check sum that disagrees.
constexpr uint8_t desync_sound = 28;

bool turn_runs(const Game& game) { return game.session_mode != 2 && game.state == 0 && !game.paused; }

void apply_turns(Game& game) {
    std::vector<NetTurn> turns = std::move(game.net_turns_in);
    game.net_turns_in.clear();
    for (const NetTurn& turn : turns) {
        set_allies(game, turn.participants, game.partner_difficulty);
        // A paused or ended match drops the turn's commands and does not count it.
        if (!turn_runs(game)) continue;
        step_simulation(game, turn.commands, steps_per_turn);
        ++game.net_turn;
    }
}

void compare_sums(Game& game) {
    std::vector<NetSum> sums = std::move(game.net_sums_in);
    game.net_sums_in.clear();
    for (const NetSum& s : sums) {
        // Only a sum for the turn reached here can be compared; others are stale or early.
        if (game.session_mode == 2 || s.turn != game.net_turn) continue;
        if (game_state_hash(game) == s.sum) continue;
        game.session_mode = 1;
        post_message(game, "net.desync");
        queue_sound(game, desync_sound);
    }
}

// In network play a command takes effect only when it comes back in a turn.
void send_commands(Game& game, LobbyClient& lobby) {
    std::vector<Command> taken = std::move(game.commands);
    game.commands.clear();
    if (taken.empty() || !lobby.connected) return;
    lobby.outbox.push_back(write_cmds_message(taken));
}

void send_sum(Game& game, LobbyClient& lobby) {
    if (game.session_mode == 2 || game.net_turn < turns_per_sum) return;
    const uint32_t since = game.net_sum_turn > game.net_turn ? 0 : game.net_turn - game.net_sum_turn;
    if (since < turns_per_sum) return;
    game.net_sum_turn = game.net_turn;
    const uint64_t h = game_state_hash(game);
    if (lobby.connected) lobby.outbox.push_back(write_sum_message(game.net_turn, h));
}

}  // namespace

void lobby_receive(LobbyClient& lobby, std::string_view text) {
    Result<PeerMessage> read = read_peer_message(text);
    if (!read) {
        std::fprintf(stderr, "lobby: message dropped: %s\n", read.error().c_str());
        return;
    }
    if (read->dropped > 0)
        std::fprintf(stderr, "lobby: %zu entries of a message dropped (another seat's side or outside the tables)\n",
                     read->dropped);
    if (PeerTurn* turn = std::get_if<PeerTurn>(&read->body)) {
        lobby.peer_turns.push_back(std::move(*turn));
    } else {
        const PeerCheck& check = std::get<PeerCheck>(read->body);
        lobby.peer_checks.emplace_back(check.turn, check.sum);
    }
}

void take_peer_messages(LobbyClient& lobby, Game& game) {
    for (PeerTurn& turn : lobby.peer_turns)
        game.net_turns_in.push_back(NetTurn{std::move(turn.commands), std::move(turn.participants)});
    lobby.peer_turns.clear();
    for (const auto& [turn, sum] : lobby.peer_checks) game.net_sums_in.push_back(NetSum{turn, sum});
    lobby.peer_checks.clear();
}

void run_coop_turns(Game& game, LobbyClient& lobby) {
    apply_turns(game);
    compare_sums(game);
    send_commands(game, lobby);
    send_sum(game, lobby);
}

void exchange_coop_turns(AppState& state) {
    take_peer_messages(state.lobby, state.game);
    run_coop_turns(state.game, state.lobby);
}

}  // namespace bm
