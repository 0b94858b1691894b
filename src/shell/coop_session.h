// coop_session: the running match's link to the lobby and the match relay: connecting, leaving
// a co-operative session, announcing a run's next mission and opening the lobby screen.
#pragma once

#include "campaign/carry.h"
#include "shell/app_state.h"

#include <cstdint>
#include <vector>

namespace bm {

// Opens the relay connection unless one is open; true when one is open. The address is built
// from the stored login (or "Guest"); with no transport nothing opens, the relay state is 0 and
// the result false.
bool netplay_connect(AppState& state);

// Leaves a running co-operative match before another game replaces it: the lobby's "leave", the
// relay closed and the lobby offline; then, for any match, back to local play without its
// alliance and the four co-op flags cleared. A local match without the co-op flag leaves the
// lobby and relay untouched.
void leave_coop_session(AppState& state);

// Tells the lobby the run's next mission, its seed and carries; queued only while the lobby is
// connected.
void announce_next_mission(AppState& state, uint64_t mission, uint32_t seed, const std::vector<SideCarry>& carries);

// The lobby screen with its chat line emptied, the focus on the first field, the message line,
// selection and scroll cleared.
void open_lobby_screen(MenuState& menu, bool from_title);

}  // namespace bm
