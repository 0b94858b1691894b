// coop_session: relay connection, leaving a co-operative match, the next mission's announcement
// and the lobby screen's opening.
#include "shell/coop_session.h"

#include "menu/service_transport.h"

namespace bm {

bool netplay_connect(AppState& state) {
    if (state.relay_state > 0 || state.lobby.connected) return true;
    const Session* login = state.cloud.session ? &*state.cloud.session : nullptr;
    const std::string address = login ? relay_address(login->name, login->token) : relay_address(lobby_guest_name, "");
    state.relay_state = 0;
    if (!open_relay_connection(address)) return false;
    state.relay_state = 1;
    return true;
}

void leave_coop_session(AppState& state) {
    // The lobby and relay are left only by a networked co-op match; a local co-op start still
    // drops its flags so the next game does not inherit them.
    const bool networked = state.coop_match || state.game.session_mode != 2;
    if (networked) lobby_send_leave(state.lobby);
    state.game.session_mode = 2;
    state.game.all_allied = false;
    state.coop_match = false;
    state.coop_team_setup = false;
    state.coop_campaign_run = false;
    state.coop_local_start = false;
    if (!networked) return;
    state.relay_state = 0;
    lobby_reset(state.lobby);
}

void announce_next_mission(AppState& state, uint64_t mission, uint32_t seed, const std::vector<SideCarry>& carries) {
    lobby_send_next(state.lobby, mission, seed, carries);
}

void open_lobby_screen(MenuState& menu, bool from_title) {
    menu.screen = LobbyScreen{from_title};
    menu.fields[1].clear();
    menu.focus = 0;
    menu.account_message.reset();
    menu.selected.reset();
    menu.scroll = 0;
}

}  // namespace bm
