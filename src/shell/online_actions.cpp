// online_actions: log in and out, users, the lobby's messages and the co-operative starts.
#include "shell/online_actions.h"

#include <algorithm>

#include "base/lang.h"
#include "base/result.h"
#include "base/store.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/builtin_missions.h"
#include "campaign/coop_fit.h"
#include "shell/coop_session.h"
#include "shell/match_start.h"
#include "shell/team_start.h"
#include "shell/toasts.h"

namespace bm {

namespace {

// Replaces the menu's account message. It returns nothing, so handlers can leave early with
// `return notice(...)`.
void notice(AppState& state, std::string_view key) { state.menu.account_message = tr(key); }

void toast(AppState& state, std::string_view key) { show_toast(state.toasts, state.now, tr(key)); }

// The lobby's requests travel over the relay. While the lobby is not connected a request tries to
// open it, as the lobby screen does, and tells the player when none opens; nothing is sent.
bool lobby_online(AppState& state) {
    if (state.lobby.connected) return true;
    // A connection that has only begun to open still yields false. The caller drops its request,
    // and the player has to repeat it once the lobby is connected.
    const char* key = netplay_connect(state) ? "net.status_connecting" : "net.status_offline";
    notice(state, key);
    toast(state, key);
    return false;
}

// A message of the lobby with its tag and the given members, keys in byte order.
JsonValue message(std::string_view tag) {
    JsonValue m = json_object();
    json_set(m, "t", json_string(std::string(tag)));
    return m;
}

// Shared by aborting a match and leaving the lobby. The flags are spread over the game and the app
// state and must fall together, or a later match could still be taken for a co-op one.
void clear_coop_match(AppState& state) {
    state.game.all_allied = false;
    state.coop_match = false;
    state.coop_team_setup = false;
    state.coop_campaign_run = false;
}

// The waiting notice appears only when cloud_login reports true; otherwise the message already
// shown stays.
void log_in(AppState& state, const online::LogIn& a) {
    if (a.name.empty() || a.password.empty()) return notice(state, "login.err_invalid");
    if (cloud_login(state.cloud, a.name, a.password)) notice(state, "saves.wait");
}

// Ends the session in the cloud client, in memory and in the store, then shows an empty login
// form. cloud_logout is called while the session is still set, so keep the reset after it.
void log_out(AppState& state) {
    cloud_logout(state.cloud);
    state.cloud.session.reset();
    store_set(session_key, "");
    state.menu.screen = LoginScreen{};
    // The fields are shared menu state, so without this the text typed earlier would carry over
    // into the new login screen.
    for (std::string& field : state.menu.fields) field.clear();
    state.menu.focus = 0;
    state.menu.account_message.reset();
}

// The length is counted in code points, not bytes: four accented letters pass although they take 8
// bytes in UTF-8. The old password is not checked here.
void change_password(AppState& state, const online::ChangePassword& a) {
    if (code_point_count(a.new_password) < 4) return notice(state, "login.err_invalid");
    cloud_change_password(state.cloud, a.old_password, a.new_password);
}

// Holds new users to the same minimum of 4 code points as change_password, and needs a name as
// well.
void create_user(AppState& state, const online::CreateUser& a) {
    if (a.name.empty() || code_point_count(a.password) < 4) return notice(state, "login.err_invalid");
    cloud_create_user(state.cloud, a.name, a.password);
}

// The code trimmed and upper-cased in ASCII only, so that its 6-byte test keeps its meaning.
void join_match(AppState& state, const online::JoinMatch& a) {
    if (!lobby_online(state)) return;
    LobbyClient& lobby = state.lobby;
    std::string code(trim_unicode_space(a.code));
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The size is in bytes: " ab12cd " becomes "AB12CD" and passes. A wrong length sets only the
    // error and leaves the earlier status and chat in place.
    if (code.size() != 6) {
        lobby.error = "match code needs 6 characters";
        return;
    }
    // What belonged to the previous match is dropped only once the code has passed. chat_seen goes
    // back to 0 with the chat, so that it can't count beyond the emptied list.
    lobby.error.reset();
    lobby.status.reset();
    lobby.chat.clear();
    lobby.chat_seen = 0;
    JsonValue m = message("join");
    json_set(m, "code", json_string(code));
    lobby_queue(lobby, m);
}

// Larger maps offer more sides: up to 80 gives two, 81 to 96 three, from 97 four. Side 1 is not
// among them at any size.
std::vector<uint8_t> offered_sides(uint64_t match_size) {
    if (match_size < 81) return {0, 2};
    if (match_size <= 96) return {0, 2, 3};
    return {0, 2, 3, 4};
}

// lobby_send_create is given no surface or events setting, so the message it queued is read back
// from the outbox, extended with both and put back as text.
void create_match(AppState& state) {
    if (!lobby_online(state)) return;
    LobbyClient& lobby = state.lobby;
    const Settings& settings = state.settings;
    // The length before the call shows afterwards whether a message was added. Without that test
    // the last entry could be some other request, or the outbox could be empty.
    const size_t queued = lobby.outbox.size();
    lobby_send_create(lobby, offered_sides(settings.match_size), settings.match_size, settings.match_size,
                      settings.difficulty, std::nullopt, std::nullopt);
    if (lobby.outbox.size() <= queued || !(settings.surface || settings.events)) return;
    // If the queued text doesn't parse to an object, it stays in the outbox as it was and goes
    // without the two settings.
    Result<JsonValue> read = json_parse_value(lobby.outbox.back());
    if (!read || read->type != JsonType::Object) return;
    // Both keys are written as soon as one setting is on: surface on and events off gives true and
    // false. With both off the message is left untouched.
    json_set(*read, "surface", json_bool(settings.surface));
    json_set(*read, "events", json_bool(settings.events));
    lobby.outbox.back() = json_value_text(*read);
}

// The index is checked before the connection, so a mission that doesn't exist is reported even
// while the lobby is offline.
void coop_builtin(AppState& state, uint64_t index) {
    const std::vector<BuiltinMission> missions = builtin_missions();
    if (index >= missions.size()) {
        state.menu.account_message = tr_args("net.status_closed", {"?"});
        return;
    }
    if (!lobby_online(state)) return;
    // Unlike create_match, the size comes from the mission and all four sides are offered whatever
    // that size is. The index travels in an argument that create_match leaves empty.
    lobby_send_create(state.lobby, {0, 2, 3, 4}, missions[index].width, missions[index].height,
                      state.settings.difficulty, index, std::nullopt);
}

// Plays from the separately chosen document only when its flag is set and a document is there;
// otherwise from the menu's own campaign.
void coop_editor(AppState& state, uint64_t index) {
    const MenuState& menu = state.menu;
    const CampaignDoc& source = menu.coop_use_league && menu.coop_doc ? *menu.coop_doc : menu.campaign;
    const CampaignDoc campaign = clone_campaign_doc(source);
    // The range test must stay first, as it guards the access to the mission. Both tests run
    // before the lobby is asked, so a mission that doesn't fit is not reported as a connection
    // problem.
    if (index >= campaign.missions.size() || !mission_fits_coop(campaign.missions[index]))
        return notice(state, "net.coop_editor_none");
    if (!lobby_online(state)) return;
    lobby_start_campaign(state.lobby, campaign, index, state.settings.difficulty, std::nullopt);
}

// Common end of the starts that don't go through the lobby. A failed start keeps the menu screen
// open with a notice; a successful one closes it and clears the old message.
void coop_started(AppState& state, bool started) {
    if (!started) return notice(state, "net.coop_editor_none");
    state.menu.screen.reset();
    state.menu.account_message.reset();
    toast(state, "net.coop_solo_started");
}

// Continues a campaign from the mission, seed and carry that resume_coop_campaign finds, through
// the lobby when connected and otherwise as a local match.
void coop_resume(AppState& state, const CampaignDoc& campaign) {
    std::optional<CoopResumePoint> point = resume_coop_campaign(campaign);
    if (!point) return notice(state, "net.coop_editor_none");
    // Reads the connection directly instead of calling lobby_online, because being offline is no
    // obstacle here: the run then starts locally and no connection is attempted.
    if (state.lobby.connected) {
        lobby_start_campaign(state.lobby, campaign, point->mission, state.settings.difficulty,
                             std::make_pair(point->seed, std::move(point->carry)));
        return;
    }
    // The campaign is only borrowed, so a copy is handed over. The carry is moved out of the
    // point, which is not used afterwards; the lobby branch has returned by then.
    coop_started(state, start_campaign_mission(state, clone_campaign_doc(campaign), point->mission, true,
                                               point->seed, std::move(point->carry)));
}

}  // namespace

// The action is taken by value and visited by mutable reference, so a branch may move a campaign
// out of it. The branch is picked at compile time, and a type without one would do nothing.
void handle_online_action(OnlineAction action, AppState& state) {
    LobbyClient& lobby = state.lobby;
    std::visit(
        [&](auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, online::LogIn>) {
                log_in(state, a);
            } else if constexpr (std::is_same_v<A, online::LogOut>) {
                log_out(state);
            } else if constexpr (std::is_same_v<A, online::ListUsers>) {
                // Without a session, or with one that isn't an admin's, the request is dropped
                // silently.
                if (state.cloud.session && state.cloud.session->admin) cloud_list_users(state.cloud);
            } else if constexpr (std::is_same_v<A, online::ChangePassword>) {
                change_password(state, a);
            } else if constexpr (std::is_same_v<A, online::CreateUser>) {
                create_user(state, a);
            } else if constexpr (std::is_same_v<A, online::DeleteUser>) {
                cloud_delete_user(state.cloud, a.name);
            } else if constexpr (std::is_same_v<A, online::Standalone>) {
                // The toast goes up before the download is asked for, so the player sees that it
                // is under way.
                show_toast(state.toasts, state.now, tr("standalone.running"), ToastKind::Interim);
                cloud_download_standalone(state.cloud);
            } else if constexpr (std::is_same_v<A, online::FieldTapped> ||
                                 std::is_same_v<A, online::LobbyFieldTapped>) {
                // The focus already moved with the click.
            } else if constexpr (std::is_same_v<A, online::OpenLobby>) {
                // Opening the lobby reports only a failure, and only in the menu; lobby_online
                // also raises a toast and reports a connection in progress.
                if (!netplay_connect(state)) notice(state, "net.status_offline");
            } else if constexpr (std::is_same_v<A, online::JoinMatch>) {
                join_match(state, a);
            } else if constexpr (std::is_same_v<A, online::CreateMatch>) {
                create_match(state);
            } else if constexpr (std::is_same_v<A, online::CoopBuiltin>) {
                coop_builtin(state, a.mission);
            } else if constexpr (std::is_same_v<A, online::CoopEditor>) {
                coop_editor(state, a.mission);
            } else if constexpr (std::is_same_v<A, online::CoopSolo>) {
                // A fresh solo run: seed 0 and an empty carry, where coop_resume passes the saved
                // ones. The campaign is moved, as the action isn't needed afterwards.
                coop_started(state, start_campaign_mission(state, std::move(a.campaign), a.mission, false, 0, {}));
            } else if constexpr (std::is_same_v<A, online::CoopResume>) {
                coop_resume(state, a.campaign);
            } else if constexpr (std::is_same_v<A, online::TakeSide>) {
                // From here on the lobby messages are queued without lobby_online, so no
                // connection is opened for them and no notice is given.
                JsonValue m = message("take_side");
                json_set(m, "side", json_u64(a.side));
                lobby_queue(lobby, m);
            } else if constexpr (std::is_same_v<A, online::SetAi>) {
                JsonValue m = message("set_ai");
                json_set(m, "ai", json_bool(a.ai));
                json_set(m, "side", json_u64(a.side));
                lobby_queue(lobby, m);
            } else if constexpr (std::is_same_v<A, online::SetTeam>) {
                JsonValue m = message("set_team");
                // The side is named only when the team of another side is set; for the player's
                // own team the message leaves it out.
                if (!a.own) json_set(m, "side", json_u64(a.side));
                json_set(m, "team", json_u64(a.team));
                lobby_queue(lobby, m);
            } else if constexpr (std::is_same_v<A, online::Ready>) {
                JsonValue m = message("ready");
                json_set(m, "ready", json_bool(a.ready));
                lobby_queue(lobby, m);
            } else if constexpr (std::is_same_v<A, online::StartMatch>) {
                lobby_queue(lobby, message("start"));
            } else if constexpr (std::is_same_v<A, online::ResumeMatch>) {
                lobby_queue(lobby, message("resume"));
            } else if constexpr (std::is_same_v<A, online::AbortMatch>) {
                lobby_queue(lobby, message("abort"));
                // The co-op flags fall as soon as the message is queued, without waiting for an
                // answer from the lobby.
                clear_coop_match(state);
            } else if constexpr (std::is_same_v<A, online::LeaveLobby>) {
                lobby_send_leave(lobby);
                clear_coop_match(state);
            } else if constexpr (std::is_same_v<A, online::SendChat>) {
                lobby_send_chat(lobby, a.text, ChatChannel::All);
            }
        },
        action);
}

// Turns the menu's general action into the typed one and passes it to the overload above. The
// meaning of text, index and flag depends on the kind, so the order of the arguments in each case
// matters.
void handle_online_action(AppState& state, MenuAction action) {
    using K = MenuActionKind;
    switch (action.kind) {
        case K::LogIn: return handle_online_action(online::LogIn{action.text, action.text2}, state);
        case K::LogOut: return handle_online_action(online::LogOut{}, state);
        case K::ListUsers: return handle_online_action(online::ListUsers{}, state);
        // The first text is the old password and the second the new one.
        case K::ChangePassword: return handle_online_action(online::ChangePassword{action.text, action.text2}, state);
        case K::CreateUser: return handle_online_action(online::CreateUser{action.text, action.text2}, state);
        case K::DeleteUser: return handle_online_action(online::DeleteUser{action.text}, state);
        case K::Standalone: return handle_online_action(online::Standalone{}, state);
        case K::FieldTapped: return handle_online_action(online::FieldTapped{action.index}, state);
        case K::OpenLobby: return handle_online_action(online::OpenLobby{}, state);
        case K::JoinMatch: return handle_online_action(online::JoinMatch{action.text}, state);
        case K::CreateMatch: return handle_online_action(online::CreateMatch{}, state);
        case K::CoopBuiltin: return handle_online_action(online::CoopBuiltin{action.index}, state);
        case K::CoopEditor: return handle_online_action(online::CoopEditor{action.index}, state);
        case K::CoopSolo: return handle_online_action(online::CoopSolo{std::move(action.doc), action.index}, state);
        case K::CoopResume:
            // Resuming needs a document to read the progress from; an action without one is
            // ignored without a notice.
            if (action.doc) handle_online_action(online::CoopResume{std::move(*action.doc)}, state);
            return;
        case K::TakeSide: return handle_online_action(online::TakeSide{action.side}, state);
        case K::SetAi: return handle_online_action(online::SetAi{action.flag, action.side}, state);
        // The flag says that the player's own team is meant, in which case the side is passed
        // along but not sent.
        case K::SetTeam: return handle_online_action(online::SetTeam{action.flag, action.side, action.team}, state);
        case K::Ready: return handle_online_action(online::Ready{action.flag}, state);
        case K::StartMatch: return handle_online_action(online::StartMatch{}, state);
        case K::ResumeMatch: return handle_online_action(online::ResumeMatch{}, state);
        case K::AbortMatch: return handle_online_action(online::AbortMatch{}, state);
        case K::LeaveLobby: return handle_online_action(online::LeaveLobby{}, state);
        case K::SendChat: return handle_online_action(online::SendChat{std::move(action.text)}, state);
        case K::LobbyFieldTapped: return handle_online_action(online::LobbyFieldTapped{action.index}, state);
        // Kinds that don't belong here are ignored, so a new online kind has no effect until it
        // gets a case above.
        default: return;
    }
}

}  // namespace bm
