// menu_actions: a press on the menu resolved and carried out within the frame: loading, saving,
// new games, leaving a match, help and the gold gifts; the online ones go to the online code.
#include "shell/menu_actions.h"

#include <algorithm>

#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/store.h"
#include "campaign/builtin_missions.h"
#include "campaign/mission_template.h"
#include "campaign/saved_campaign.h"
#include "menu/briefing_screen.h"
#include "menu/menu_click.h"
#include "model/command.h"
#include "rules/commands.h"
#include "save/save_file.h"
#include "shell/campaign_editor.h"
#include "shell/campaign_screen_actions.h"
#include "shell/match_start.h"
#include "shell/cloud_saves.h"
#include "shell/online_actions.h"
#include "shell/saved_games.h"
#include "shell/toasts.h"
#include "world/masters.h"

namespace bm {

namespace {

// Leaves a networked or co-op match: back to local play with every co-op flag cleared.
void leave_networked_match(AppState& state) {
    state.game.session_mode = 2;
    state.game.all_allied = false;
    state.coop_match = false;
    state.coop_team_setup = false;
    state.coop_campaign_run = false;
    state.coop_local_start = false;
}

// The document mission the match plays: of the co-op run, or of the tutorial, campaign file or
// test play; none for a built-in mission or a free game.
const MissionDoc* played_document_mission(const AppState& state) {
    if (!state.game.mission) return nullptr;
    const uint64_t index = state.game.mission->index;
    const std::vector<MissionDoc>* missions = nullptr;
    if (state.coop_campaign_run)
        missions = &state.coop_run.missions;
    else if (state.played_campaign && !state.coop_team_setup)  // a team match without a run is built-in
        missions = &state.played_campaign->missions;
    return missions && index < missions->size() ? &(*missions)[index] : nullptr;
}

void quit_to_title(AppState& state) {
    // A test play goes back to the campaign editor instead.
    if (state.test_play) {
        reset_session_view(state);
        return;
    }
    // The autosave says which campaign the mission is played in, so it is written before the run
    // is left.
    const bool saved = !state.coop_match && state.game.session_mode == 2 && state.game.state == 0;
    const std::string text = saved ? write_match_save(state) : std::string();
    leave_campaign_run(state);
    if (state.coop_match || state.game.session_mode != 2) {
        leave_networked_match(state);
    } else if (saved) {
        // A text that could not be written must not replace a good autosave.
        if (!text.empty()) {
            store_autosave(process_store(), text);
            state.menu.has_autosave = true;
        }
    }
    state.menu.screen = TitleScreen{};
    state.new_game_seed = next_game_seed(state.new_game_seed);
    install_demo_world(state);
}

}  // namespace

void carry_out_menu_action(AppState& state, MenuAction action) {
    if (is_online_action(action.kind)) {
        handle_online_action(state, std::move(action));
        return;
    }
    switch (action.kind) {
        case MenuActionKind::Continue:
            continue_autosave(state, process_store());
            break;
        case MenuActionKind::NewGame: start_free_game(state); break;
        // Without a login the saves screens fall back to the save files.
        case MenuActionKind::Load: open_load_game(state); break;
        case MenuActionKind::Import: import_save_file(state); break;
        case MenuActionKind::Save: open_save_game(state); break;
        case MenuActionKind::Export: export_running_game(state); break;
        case MenuActionKind::Help: state.hud.help_shown = true; break;
        case MenuActionKind::MainMenu: quit_to_title(state); break;
        case MenuActionKind::SettingsChanged: state.settings_changed = true; break;
        case MenuActionKind::StartMission: start_builtin_campaign_mission(state, action.index); break;
        case MenuActionKind::Tutorial: start_tutorial(state); break;
        case MenuActionKind::BackToEditor: reset_session_view(state); break;
        case MenuActionKind::SendGold:
            queue_command(state.game, act_send_gold(action.side, static_cast<uint32_t>(action.amount)));
            break;
        // The cloud saves need the account service.
        default: carry_out_campaign_action(state, action); break;
    }
}

void click_menu(AppState& state, Vec2 ui_point) {
    std::vector<std::string> users;
    users.reserve(state.cloud.users.size());
    for (const UserEntry& u : state.cloud.users) users.push_back(u.name);
    const MenuLists lists{state.cloud.saves.size(), users};
    const std::optional<MenuItem> armed_before = state.menu.selected;
    carry_out_menu_action(state, resolve_menu_click(state.menu, state.settings, ui_point, lists));
    // A button that wants a second click says so: its reddened border alone hides under the
    // pointer's highlight.
    const bool armed_now = state.menu.selected && !(armed_before && menu_item_eq(*armed_before, *state.menu.selected));
    if (armed_before && !armed_now) take_back_toast(state.toasts, state.now, tr("ed.click_again"));
    if (armed_now) ask_toast(state.toasts, state.now, tr("ed.click_again"));
}

namespace {

// The briefing a match without its document can still give: the goals and time limit it runs
// with, under the title "Goals". A saved game of a campaign file or the tutorial, loaded later,
// would otherwise show the built-in mission that has the same index.
void keep_match_briefing(std::optional<DocBriefing>& kept, const MissionState& mission) {
    DocBriefing briefing{mission.index, tr("menu.goals"), "", {}, mission.time_limit};
    for (const Goal& goal : mission.goals) briefing.goals.push_back(goal_string(goal));
    if (kept != briefing) kept = std::move(briefing);
}

}  // namespace

void refresh_menu_from_match(AppState& state) {
    const std::vector<SideIndex> allies = viewer_allies(state.game);
    state.menu.partners.assign(allies.begin(), allies.end());
    state.menu.online_session = state.coop_match || state.game.session_mode != 2;
    state.menu.match_over = state.game.state != 0;
    state.menu.pause_mission.reset();
    if (state.game.mission) state.menu.pause_mission = state.game.mission->index;
    const MissionDoc* doc = played_document_mission(state);
    if (doc || !state.game.mission) {
        keep_doc_briefing(state.menu.pause_briefing, doc, state.menu.pause_mission.value_or(0));
        return;
    }
    // Asked every frame: the built-in table is made once.
    static const std::vector<BuiltinMission> builtin = builtin_missions();
    if (plays_builtin_mission(state.game, builtin))
        state.menu.pause_briefing.reset();
    else
        keep_match_briefing(state.menu.pause_briefing, *state.game.mission);
}

}  // namespace bm
