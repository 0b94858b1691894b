// coop_session: leaving a co-operative session and opening the lobby connection. The lobby has no
// transport in this build: no connection ever opens.
#pragma once

#include "campaign/carry.h"
#include "shell/app_state.h"

#include <cstdint>
#include <vector>

namespace bm {

// Back to local play: the four co-op flags cleared, the match local (session mode 2) and not all
// allied.
void leave_coop_session(AppState& state);

// Whether a lobby connection is open afterwards; none can be opened here.
bool netplay_connect(AppState& state);

// Tells the lobby the run's next mission, its seed and carries; sent only over an open
// connection, so nothing here.
void announce_next_mission(AppState& state, uint64_t mission, uint32_t seed, const std::vector<SideCarry>& carries);

// The lobby screen with its chat line emptied, the focus on the first field, the message line,
// selection and scroll cleared.
void open_lobby_screen(MenuState& menu, bool from_title);

}  // namespace bm
