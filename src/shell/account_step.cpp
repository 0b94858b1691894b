// account_step: outcomes of the account client and the lobby's upkeep in the frame.
#include "shell/account_step.h"

#include "base/lang.h"
#include "shell/frame_timing.h"
#include "shell/match_start.h"
#include "shell/saved_games.h"
#include "shell/team_start.h"
#include "world/masters.h"
#include "shell/toasts.h"

namespace bm {

namespace {

// At most this many chat lines stay in the game's log.
constexpr size_t chat_log_limit = 100;

// With no screen open this is false; that check must come first, as an empty optional can't be
// dereferenced.
template <typename S>
bool showing(const AppState& state) {
    return state.menu.screen && std::holds_alternative<S>(*state.menu.screen);
}

// Without a transport an open relay link cannot be served: it is closed again after its ping.
void serve_lobby_link(AppState& state) {
    LobbyClient& lobby = state.lobby;
    if (state.relay_state <= 0) {
        if (lobby.connected) lobby_reset(lobby);
        return;
    }
    if (lobby.pending_ping && state.now - lobby.pending_ping->second > 5.0) {
        lobby.pending_ping.reset();
        lobby.ping_ms = 0;
    }
    if (lobby.connected && state.now >= lobby.next_ping_at) {
        ++lobby.ping_counter;
        JsonValue ping = json_object();
        json_set(ping, "c", json_u64(lobby.ping_counter));
        json_set(ping, "t", json_string("ping"));
        lobby_queue(lobby, ping);
        lobby.pending_ping = std::make_pair(lobby.ping_counter, state.now);
        lobby.next_ping_at = state.now + 2.0;
    }
    // Reached only with a positive relay_state; 0 makes later calls take the early return until it
    // is raised again.
    state.relay_state = 0;
    state.coop_match = false;
    lobby_reset(lobby);
}

void take_start_order(AppState& state) {
    if (!state.lobby.start_order) return;
    // Moving from an optional leaves it engaged, so the reset is what uses the order up. It comes
    // before start_new_game so that a failed start isn't tried again with the same order on the
    // next call.
    MatchSetup setup = std::move(*state.lobby.start_order);
    state.lobby.start_order.reset();
    if (!start_new_game(state, std::move(setup))) {
        state.menu.account_message = tr_args("net.status_closed", {"?"});
        state.coop_match = false;
        return;
    }
    state.menu.screen.reset();
    state.menu.account_message.reset();
    show_toast(state.toasts, state.now, tr("net.title"));
    // Both timers go back to zero so that the new game doesn't inherit their earlier values.
    state.autosave_timer = 0.0f;
    state.autosave_long_timer = 0.0f;
}

void copy_new_chat(AppState& state) {
    LobbyClient& lobby = state.lobby;
    std::vector<ChatLine>& log = state.hud.chat_log;
    // chat_seen is capped in case lobby.chat has become shorter since the last call: with
    // chat_seen 7 and 3 lines the loop starts at 3 and copies nothing.
    for (size_t i = static_cast<size_t>(std::min<uint64_t>(lobby.chat_seen, lobby.chat.size())); i < lobby.chat.size();
         ++i) {
        const LobbyChatLine& line = lobby.chat[i];
        // The feed fades its lines on the view's clock.
        log.push_back(ChatLine{line.from, line.text, line.side, moving_view_time(state.view_clock, state.now)});
    }
    // The oldest lines go first: with 103 lines the first 3 are erased. The size check keeps end()
    // - chat_log_limit inside the list.
    if (log.size() > chat_log_limit) log.erase(log.begin(), log.end() - chat_log_limit);
    lobby.chat_seen = lobby.chat.size();
}

}  // namespace

void handle_cloud_event(AppState& state, CloudEvent event) {
    MenuState& menu = state.menu;
    // What event.text holds depends on the kind: a value to fill into the toast for Saved, the
    // save to load for SaveText, and a translation key for Message and Status.
    switch (event.kind) {
        case CloudEventKind::None: break;
        case CloudEventKind::Saved: show_toast(state.toasts, state.now, tr_args("save.saved", {event.text})); break;
        case CloudEventKind::SaveText: load_save(state, event.text); break;
        case CloudEventKind::Deleted: show_toast(state.toasts, state.now, tr("cloud.deleted")); break;
        case CloudEventKind::Message:
            if (showing<AccountScreen>(state))
                menu.account_message = tr(event.text);
            else
                show_toast(state.toasts, state.now, tr(event.text));
            break;
        case CloudEventKind::LoggedIn:
            state.login_seen = true;
            if (showing<LoginScreen>(state)) menu.screen = TitleScreen{};
            menu.account_message.reset();
            if (state.cloud.session) show_toast(state.toasts, state.now, tr_args("login.welcome", {state.cloud.session->name}));
            break;
        case CloudEventKind::LoggedOut:
            // An open screen other than the title is left alone, so a logout doesn't close what
            // the player is using.
            if (!menu.screen || showing<TitleScreen>(state)) {
                menu.screen = LoginScreen{};
                menu.account_message.reset();
            }
            break;
        case CloudEventKind::Status: menu.account_message = tr(event.text); break;
        case CloudEventKind::PasswordChanged:
            // Entries 0 and 1 are emptied only on this event; Message and Status leave the typed
            // text in place.
            menu.fields[0].clear();
            menu.fields[1].clear();
            menu.account_message.reset();
            show_toast(state.toasts, state.now, tr("account.pw_changed"));
            break;
        case CloudEventKind::UsersChanged:
            menu.fields[2].clear();
            menu.fields[3].clear();
            menu.account_message.reset();
            show_toast(state.toasts, state.now, tr("account.users_changed"));
            break;
    }
}

void settle_account_outcome(AppState& state) {
    handle_cloud_event(state, cloud_poll(state.cloud));
    // Has to run before online_session is worked out, since closing the link clears coop_match.
    serve_lobby_link(state);
    state.menu.online_session = state.coop_match || state.game.session_mode != 2;
    // The list is rebuilt on each call, so earlier allies don't linger or appear twice.
    state.menu.partners.clear();
    for (const SideIndex side : viewer_allies(state.game)) state.menu.partners.push_back(static_cast<uint8_t>(side));
    take_start_order(state);
    copy_new_chat(state);
}

}  // namespace bm
