// online_actions: the account, lobby and co-op actions of the menus.
#pragma once

#include "menu/menu_action.h"
#include "shell/app_state.h"

namespace bm {

// Carries out one action of the values 34 to 59 other than 52. With no account service and no
// lobby to reach, the lobby reports itself offline and playing alone says so; the others change
// nothing yet.
void handle_online_action(AppState& state, MenuAction action);

}  // namespace bm
