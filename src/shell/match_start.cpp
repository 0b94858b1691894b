// match_start: installing a new match or demo world in the shell, and the one free-game start.
#include "shell/match_start.h"

#include <cassert>

#include "campaign/builtin_missions.h"
#include "campaign/demo_world.h"
#include "campaign/skirmish.h"
#include "model/thread_state.h"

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
    state.tutorial_run = false;
    state.mission_end_done = false;
}

}  // namespace

uint32_t next_game_seed(uint32_t seed) { return (seed * 1103515245u + 12345u) | 1u; }

void install_match(AppState& state, Game game, const Cam& cam, const CamAnchor& anchor) {
    assert(map_size().w == game.map.w && map_size().h == game.map.h);
    state.game = std::move(game);
    state.cam = cam;
    state.cam_follow = anchor;
    state.game.hints_on = state.settings.hints;
    state.game.show_markers = state.settings.debug_command_markers;
}

void install_demo_world(AppState& state) {
    DemoWorld world = build_demo_world(state.new_game_seed);
    install_match(state, std::move(world.game), world.cam, world.anchor);
}

void start_free_game(AppState& state) {
    state.new_game_seed = next_game_seed(state.new_game_seed);
    SkirmishStart start = start_skirmish(state.new_game_seed, free_game_settings(state.settings));
    install_match(state, std::move(start.game), start.cam, start.anchor);
    open_match_screens(state);
    state.autosave_long_timer = 0.0f;
    leave_runs(state);
}

}  // namespace bm

namespace bm {

bool start_new_game(AppState& state, MatchSetup setup) {
    // The free-play, built-in and campaign-document roads of a team match come with the
    // campaign's match starts; until then a set-up starts nothing and the running match stays.
    (void)state;
    MatchSetup consumed = std::move(setup);
    (void)consumed;
    return false;
}

bool start_campaign_mission(AppState& state, std::optional<CampaignDoc> campaign, uint64_t mission,
                            std::optional<uint32_t> seed, std::vector<SideCarry> carry) {
    MatchSetup setup;
    if (campaign) {
        if (mission >= campaign->missions.size()) return false;
        setup.map_w = campaign->missions[mission].size.first;
        setup.map_h = campaign->missions[mission].size.second;
    } else {
        const std::vector<BuiltinMission> missions = builtin_missions();
        if (mission >= missions.size()) return false;
        setup.map_w = missions[mission].map_w;
        setup.map_h = missions[mission].map_h;
    }
    setup.mission = mission;
    setup.sides = {0, 2};
    setup.participants = {2};
    setup.carry = std::move(carry);
    setup.from_campaign = campaign.has_value();
    setup.campaign = std::move(campaign);
    setup.seed = seed ? *seed : next_game_seed(state.new_game_seed);
    setup.local_side = 0;
    setup.difficulty = state.settings.difficulty;
    if (!start_new_game(state, std::move(setup))) return false;
    state.game.session_mode = 2;
    state.coop_local_start = true;
    state.mission_end_done = false;
    return true;
}

}  // namespace bm
