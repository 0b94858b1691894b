// match_start: installing a new match or demo world in the shell, and the one free-game start.
#pragma once

#include <cstdint>
#include <vector>

#include "campaign/mission_doc.h"

#include "model/camera.h"
#include "model/game.h"
#include "shell/app_state.h"

namespace bm {

// The next seed of the chain of free games: seed x 1103515245 + 12345, lowest bit set.
uint32_t next_game_seed(uint32_t seed);

// The seed the next free game gets: the session's seed chain stepped once. The New game screen
// names its opponents from this seed, so nothing may step the chain while that screen is open.
uint32_t free_game_seed(const AppState& state);

// Drops the tutorial, campaign-file or test-play run the shell holds (its document, progress
// and mission, the next mission) and the settled-end mark, so the next end is settled afresh.
void leave_campaign_run(AppState& state);

// The view a match starts with, whatever the last one left: Dig in hand, no palette or window of
// the HUD open and its lists at their tops, no drag of the view or the map held. A saved game
// loaded starts with it too.
void fresh_match_view(AppState& state);

// Makes `game` the running match with its camera; the map size installed on this thread must
// be the game's. Copies the hint and command-marker settings into it. Whatever the last match
// left, the new one starts with Dig in hand, no palette or window of the HUD open, its lists at
// their tops and no drag of the view or the map held.
void install_match(AppState& state, Game game, const Cam& cam, const CamAnchor& anchor);

// Replaces the running match with a fresh title demo world from the seed chain's current state.
void install_demo_world(AppState& state);

// The title is shown over a title battle, never over a finished match: a menu that went back to
// the title from a match's end (its campaign chooser, say) gets a new demo world behind it. The
// campaign editor keeps what it shows.
void show_title_battle(AppState& state);

// Every free game starts here: the key after a match, the end screen's new game and the title.
// Steps the seed, builds the match from the settings, shows it with the help, and drops every
// trace of a co-op run, tutorial or campaign mission.
void start_free_game(AppState& state);

// A built-in campaign mission in single play, with the carry-over the menu's progress holds for
// the mission before it. Closes the menu and leaves any team set-up and settled end behind.
void start_builtin_campaign_mission(AppState& state, uint64_t index);

// A campaign file's mission in single play (the index must be below the mission count), with its
// story page asked to show next.
void start_custom_campaign_mission(AppState& state, const std::vector<MissionDoc>& missions, uint64_t index,
                                   uint32_t seed);

// The tutorial campaign's one mission with its story page; a won tutorial returns to the title.
void start_tutorial(AppState& state);

}  // namespace bm
