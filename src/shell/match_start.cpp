// match_start: installing a new match or demo world in the shell, and the one free-game start.
#include "shell/match_start.h"

#include <cassert>

#include "campaign/demo_world.h"
#include "campaign/mission_entry.h"
#include "campaign/skirmish.h"
#include "campaign/tutorial_campaign.h"
#include "model/thread_state.h"
#include "rules/step.h"

namespace bm {

namespace {

// A new match closes the menu, empties the message feed and shows the help.
void open_match_screens(AppState& state) {
    state.menu.screen.reset();
    state.hud.feed.clear();
    state.hud.help_shown = true;
    state.drag = {};
}

// A free game is nobody's co-op run, tutorial or campaign mission.
void leave_runs(AppState& state) {
    state.coop_match = false;
    state.coop_team_setup = false;
    state.coop_campaign_run = false;
    state.coop_local_start = false;
    leave_campaign_run(state);
}

// A mission in single play: the screens of a new match without the help, and no team.
void open_mission(AppState& state, MissionEntry entry) {
    install_match(state, std::move(entry.game), entry.cam, entry.anchor);
    open_match_screens(state);
    state.hud.help_shown = false;
    state.autosave_long_timer = 0.0f;
    state.game.all_allied = false;
    state.coop_team_setup = false;
    state.mission_end_done = false;
}

}  // namespace

uint32_t next_game_seed(uint32_t seed) { return (seed * 1103515245u + 12345u) | 1u; }

uint32_t free_game_seed(const AppState& state) { return next_game_seed(state.new_game_seed); }

void leave_campaign_run(AppState& state) {
    state.tutorial_run = false;
    state.mission_end_done = false;
    state.played_campaign.reset();
    state.played_progress.reset();
    state.played_mission.reset();
    state.next_mission = NextMission{};
}

void fresh_match_view(AppState& state) {
    HudState& hud = state.hud;
    hud.current_tool = Tool{};
    hud.locked_tool.reset();
    hud.category_open = false;
    hud.open_category = 0;
    hud.flash.reset();
    hud.slap_flash.reset();
    hud.list_scroll = 0;
    hud.overview_open = hud.overview_hall = hud.talents_open = false;
    hud.overview_rect.reset();
    hud.chat_open = false;
    hud.chat_input.clear();
    hud.gift_target = 0;
    CamPointer& pointer = state.cam_pointer;
    pointer.rotate_drag = pointer.pan_drag = pointer.pan_moved = pointer.touch_pan = pointer.minimap_drag = false;
    state.drag = {};
    state.hold = {};
    state.scroll_drag = {};
}

void install_match(AppState& state, Game game, const Cam& cam, const CamAnchor& anchor) {
    assert(map_size().w == game.map.w && map_size().h == game.map.h);
    ++state.installed_matches;
    state.game = std::move(game);
    state.unknown_campaign = false;
    state.cam = cam;
    state.cam_follow = anchor;
    fresh_match_view(state);
    state.game.hints_on = state.settings.hints;
    state.game.show_markers = state.settings.debug_command_markers;
    prepare_first_step(state.game);
}

void install_demo_world(AppState& state) {
    DemoWorld world = build_demo_world(state.new_game_seed);
    install_match(state, std::move(world.game), world.cam, world.anchor);
}

void show_title_battle(AppState& state) {
    if (!state.menu.screen || !std::holds_alternative<TitleScreen>(*state.menu.screen)) return;
    if (state.editor || is_title_demo(state.game) || state.game.state == 0) return;
    state.new_game_seed = next_game_seed(state.new_game_seed);
    install_demo_world(state);
}

void start_free_game(AppState& state) {
    state.new_game_seed = free_game_seed(state);
    SkirmishStart start = start_skirmish(state.new_game_seed, free_game_settings(state.settings));
    install_match(state, std::move(start.game), start.cam, start.anchor);
    open_match_screens(state);
    state.autosave_long_timer = 0.0f;
    leave_runs(state);
}

void start_builtin_campaign_mission(AppState& state, uint64_t index) {
    // The built-in campaign is a run of its own: its end is stored under its progress, never
    // settled as a mission of the tutorial or a campaign file played before.
    leave_campaign_run(state);
    open_mission(state, enter_campaign_mission(index, state.menu.progress.carry));
}

void start_custom_campaign_mission(AppState& state, const std::vector<MissionDoc>& missions, uint64_t index,
                                   uint32_t seed) {
    open_mission(state, enter_custom_mission(missions, index, seed));
    state.pending_story = mission_story(missions, index);
}

void start_tutorial(AppState& state) {
    CampaignDoc doc = tutorial_campaign();
    CampaignProgress progress = new_coop_progress(doc.missions.size());
    start_custom_campaign_mission(state, doc.missions, 0, progress.run_seed);
    state.played_campaign = std::move(doc);
    state.played_progress = std::move(progress);
    state.played_mission = 0;
    state.tutorial_run = true;
}

}  // namespace bm
