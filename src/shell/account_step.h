// account_step: the frame's account step: the pending request's outcome turned into what the
// player sees, the lobby kept offline, and the menu's mirrors of the match and the lobby.
#pragma once

#include "shell/app_state.h"

namespace bm {

// What one outcome of the account client does to the screens.
void handle_cloud_event(AppState& state, CloudEvent event);

// Once a frame, after the loaded files: polls the account client and handles its event, serves
// the lobby link, takes a start order, copies new lobby chat into the game's chat log and
// refreshes the menu's network flag and partner list.
void settle_account_outcome(AppState& state);

}  // namespace bm
