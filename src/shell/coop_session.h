// coop_session: the running match's link to the match relay: connecting and leaving a
// co-operative session.
#pragma once

#include "shell/app_state.h"

namespace bm {

// Opens the relay connection unless one is open; true when one is open. The address is built
// from the stored login (or "Guest"); with no transport nothing opens, the relay state is 0 and
// the result false.
bool netplay_connect(AppState& state);

// Leaves a running co-operative match before another game replaces it: the lobby's "leave", the
// relay closed, the match back to local play without its alliance, the four co-op flags cleared
// and the lobby offline. Nothing for a local match without the co-op flag.
void leave_coop_session(AppState& state);

}  // namespace bm
