// coop_session: leaving a co-operative session and opening the lobby connection.
#include "shell/coop_session.h"

namespace bm {

void leave_coop_session(AppState& state) {
    state.coop_match = false;
    state.coop_team_setup = false;
    state.coop_campaign_run = false;
    state.coop_local_start = false;
    state.game.session_mode = 2;
    state.game.all_allied = false;
}

bool netplay_connect(AppState& state) { return false; }

void announce_next_mission(AppState& state, uint64_t mission, uint32_t seed, const std::vector<SideCarry>& carries) {}

void open_lobby_screen(MenuState& menu, bool from_title) {
    menu.screen = LobbyScreen{from_title};
    menu.fields[1].clear();
    menu.focus = 0;
    menu.account_message.reset();
    menu.selected.reset();
    menu.scroll = 0;
}

}  // namespace bm
