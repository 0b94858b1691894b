// online_actions: the menu actions of the account service, the lobby and the co-operative
// campaign, carried out once per click on the main thread.
#pragma once

#include "menu/menu_action.h"
#include "menu/online_action.h"
#include "shell/app_state.h"

namespace bm {

// Refusals go to the account screens' message line, news to the toast (with the frame's time).
void handle_online_action(OnlineAction action, AppState& state);

// A menu action of the values 34 to 59 other than 52, turned into its online action above;
// any other value does nothing.
void handle_online_action(AppState& state, MenuAction action);

}  // namespace bm
