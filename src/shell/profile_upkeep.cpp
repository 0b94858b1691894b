// profile_upkeep: the shell's side of the lifetime record.
#include "shell/profile_upkeep.h"

#include <chrono>

#include "profile/badge_canvas.h"
#include "profile/profile_tick.h"
#include "shell/music_choice.h"

namespace bm {

namespace {

// Fractional seconds by the system clock, which can jump when the clock is set; elapsed time goes
// by state.dt instead.
double wall_clock_seconds() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since_epoch).count();
}

}  // namespace

// The account is mirrored before the store step so that step sees this frame's login and reply,
// and sending comes last to pick up a request it left in the link.
void update_achievements(AppState& state) {
    const uint64_t now = unix_seconds(wall_clock_seconds());
    ProfileTickFrame frame;
    frame.title_menu = title_music_screen(state.menu.screen);
    frame.covered = state.menu.screen.has_value() || state.hud.help_shown || state.hud.language_select;
    frame.test_play = state.test_play;
    frame.coop = state.coop_team_setup;
    // A built-in campaign run leaves played_campaign empty, so it does not count as another
    // campaign.
    frame.other_campaign = state.tutorial_run || state.played_campaign.has_value();
    frame.tutorial = state.tutorial_run;
    frame.dt = state.dt;
    profile_tick(state.profile, state.profile_tracker, state.game, frame, now, state.audio);
    mirror_account_into_profile(state);
    profile_store_step(state.profile, state.profile_tracker, state.profile_account, process_store(), state.dt, now);
    send_profile_request(state);
    if (state.menu.screen && std::holds_alternative<HallScreen>(*state.menu.screen)) state.menu.hall_copy = state.profile;
}

void mirror_account_into_profile(AppState& state) {
    ProfileAccountLink& link = state.profile_account;
    link.session = state.cloud.session.has_value();
    link.pending = state.cloud.pending ? static_cast<uint8_t>(*state.cloud.pending) : account_idle;
    if (state.cloud.received_profile) {
        // Moving out leaves the optional engaged, so without the reset the next frame would hand
        // over a moved-from text.
        link.received_profile = std::move(*state.cloud.received_profile);
        state.cloud.received_profile.reset();
    }
    if (state.login_seen) {
        state.profile_tracker.fetch_requested = true;
        state.login_seen = false;
    }
}

void send_profile_request(AppState& state) {
    const ProfileAccountLink& link = state.profile_account;
    // Tests the client itself: link.pending may only mirror a request already under way, which
    // would otherwise be sent again each frame.
    if (state.cloud.pending) return;
    if (link.pending == profile_fetch_request) cloud_fetch_profile(state.cloud);
    else if (link.pending == profile_upload_request) cloud_store_profile(state.cloud, link.body);
}

void build_badge_texture(AppState& state, Gfx& gfx) {
    state.badge_atlas = gfx.make_texture(build_badge_atlas());
    // Nearest filtering keeps the badges' pixel edges hard when scaled.
    gfx.set_texture_filter(state.badge_atlas, Filter::Nearest);
}

// Replaces the whole profile, so a call after ticks have run would drop their progress in memory.
void load_stored_profile(AppState& state) { state.profile = load_profile(process_store(), state.profile_tracker); }

}  // namespace bm
