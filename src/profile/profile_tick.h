// profile_tick: turns the running match into lifetime totals, hall entries and unlocks, every
// 5 s of play and at once when the match ends, and announces new achievements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/engine.h"
#include "model/game.h"
#include "model/profile.h"
#include "profile/profile_store.h"

namespace bm {

// What the shell tells the tick about the frame besides the match.
struct ProfileTickFrame {
    bool title_menu = false;       // the menu shown belongs to the title
    bool covered = false;          // a menu or an overlay is shown over the match
    bool test_play = false;        // the match is an editor's test play
    bool coop = false;             // the match was started as a co-op mission
    bool other_campaign = false;   // a custom campaign or the tutorial is played
    bool tutorial = false;         // the tutorial is played: its win is no campaign mission nor free game
    float dt = 0.0f;               // the clamped frame time, real seconds
};

// Returns the ids announced in this frame, in order. Each gets "msg.achievement" in the match's
// log and effect 25 through `audio`.
std::vector<std::string> profile_tick(Profile& profile, ProfileTracker& tracker, Game& game,
                                      const ProfileTickFrame& frame, uint64_t now, AudioState& audio);

// Whole Unix seconds of a wall clock in seconds, saturating (negative and NaN give 0).
uint64_t unix_seconds(double wall_clock);

}  // namespace bm
