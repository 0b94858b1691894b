// coop_session: relay connection and leaving a co-operative match.
#include "shell/coop_session.h"

#include "menu/service_transport.h"

namespace bm {

bool netplay_connect(AppState& state) {
    if (state.relay_state > 0 || state.lobby.connected) return true;
    const Session* login = state.cloud.session ? &*state.cloud.session : nullptr;
    const std::string address = login ? relay_address(login->name, login->token) : relay_address("Guest", "");
    state.relay_state = 0;
    if (!open_relay_connection(address)) return false;
    state.relay_state = 1;
    return true;
}

void leave_coop_session(AppState& state) {
    if (!state.coop_match && state.game.session_mode == 2) return;
    lobby_send_leave(state.lobby);
    state.relay_state = 0;
    state.game.session_mode = 2;
    state.game.all_allied = false;
    state.coop_match = false;
    state.coop_team_setup = false;
    state.coop_campaign_run = false;
    state.coop_local_start = false;
    lobby_reset(state.lobby);
}

}  // namespace bm
