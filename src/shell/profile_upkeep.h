// profile_upkeep: the frame's achievements step and the profile's start-up read and badge atlas.
#pragma once

#include "gfx/gfx.h"
#include "shell/app_state.h"

namespace bm {

// After the music and before the speech blips: the profile tick, the store step, then, while
// the hall shows, the profile copied into the menu.
void update_achievements(AppState& state);

// The profile's view of the account client: whether a login is stored, the client's pending
// request, a received profile text, and a login seen since the last frame, which asks for a fetch.
void mirror_account_into_profile(AppState& state);

// Sends the profile's request when the profile step just made one while the client was idle.
void send_profile_request(AppState& state);

// Start-up, after the cursor sprites: the badges painted into a nearest-filtered texture.
void build_badge_texture(AppState& state, Gfx& gfx);
// Start-up, after the materials: the stored profile read (the empty one when missing or unreadable).
void load_stored_profile(AppState& state);

}  // namespace bm
