// coop_turns: a networked co-operative match kept in step: turns from the relay applied five
// steps each, the local commands sent as "cmds", and check sums every ten turns.
#pragma once

#include "menu/lobby_client.h"
#include "model/game.h"
#include "shell/app_state.h"

#include <string_view>

namespace bm {

// Steps one received turn runs (0.1 s of game time).
inline constexpr uint32_t steps_per_turn = 5;
// Turns between two check sums sent.
inline constexpr uint32_t turns_per_sum = 10;

// Takes one received text into the lobby's lists of turns and check sums, in arrival order. A
// text that does not read is dropped with one line on standard error and reaches nothing.
void lobby_receive(LobbyClient& lobby, std::string_view text);

// The lobby's received turns and check sums appended, in arrival order, to the game's.
void take_peer_messages(LobbyClient& lobby, Game& game);

// The turn step itself: received turns applied, received sums compared, the local commands sent
// (or lost when not connected), and a check sum made every ten turns.
void run_coop_turns(Game& game, LobbyClient& lobby);

// The frame's turn step of a networked co-operative match: the lobby's received messages moved
// into the game just before the turns run.
void exchange_coop_turns(AppState& state);

}  // namespace bm
