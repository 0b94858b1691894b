// online_actions: the account, lobby and co-op actions of the menus.
#include "shell/online_actions.h"

#include "base/lang.h"

namespace bm {

void handle_online_action(AppState& state, MenuAction action) {
    switch (action.kind) {
        case MenuActionKind::Standalone:
            state.toast = tr("standalone.running");
            state.toast_time = state.now;
            break;
        case MenuActionKind::OpenLobby:
            // No lobby connection can be opened.
            state.menu.account_message = tr("net.status_offline");
            break;
        default: break;
    }
}

}  // namespace bm
