// profile_upkeep: the shell's side of the lifetime record.
#include "shell/profile_upkeep.h"

#include <chrono>

#include "profile/badge_canvas.h"
#include "profile/profile_tick.h"
#include "shell/music_choice.h"

namespace bm {

namespace {

double wall_clock_seconds() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since_epoch).count();
}

}  // namespace

void update_achievements(AppState& state) {
    const uint64_t now = unix_seconds(wall_clock_seconds());
    ProfileTickFrame frame;
    frame.title_menu = title_music_screen(state.menu.screen);
    frame.covered = state.menu.screen.has_value() || state.hud.help_shown || state.hud.language_select;
    frame.test_play = state.test_play;
    frame.coop = state.coop_team_setup;
    frame.other_campaign = state.tutorial_run;
    frame.dt = state.dt;
    profile_tick(state.profile, state.profile_tracker, state.game, frame, now, state.audio);
    profile_store_step(state.profile, state.profile_tracker, state.profile_account, process_store(), state.dt, now);
    if (state.menu.screen && std::holds_alternative<HallScreen>(*state.menu.screen)) state.menu.hall_copy = state.profile;
}

void build_badge_texture(AppState& state, Gfx& gfx) {
    state.badge_atlas = gfx.make_texture(build_badge_atlas());
    gfx.set_texture_filter(state.badge_atlas, Filter::Nearest);
}

void load_stored_profile(AppState& state) { state.profile = load_profile(process_store(), state.profile_tracker); }

}  // namespace bm
