// match_start: installing a new match or demo world in the shell, and the one free-game start.
#pragma once

#include <cstdint>

#include <optional>
#include <vector>

#include "campaign/campaign_doc.h"
#include "campaign/carry.h"
#include "campaign/match_setup.h"
#include "model/camera.h"
#include "model/game.h"
#include "shell/app_state.h"

namespace bm {

// The next seed of the chain of free games: seed x 1103515245 + 12345, lowest bit set.
uint32_t next_game_seed(uint32_t seed);

// Makes `game` the running match with its camera; the map size installed on this thread must
// be the game's. Copies the hint and command-marker settings into it.
void install_match(AppState& state, Game game, const Cam& cam, const CamAnchor& anchor);

// Replaces the running match with a fresh title demo world from the seed chain's current state.
void install_demo_world(AppState& state);

// Every free game starts here: the key after a match, the end screen's new game and the title.
// Steps the seed, builds the match from the settings, shows it with the help, and drops every
// trace of a co-op run, tutorial or campaign mission.
void start_free_game(AppState& state);

// Starts a match from a set-up record (a lobby's start order or a co-operative mission); true
// when a new match now runs. The team-match roads are not built yet: no match starts.
bool start_new_game(AppState& state, MatchSetup setup);

// Starts mission `mission` of the campaign (none: the built-in one) as the running match, with
// the given seed or one drawn from the seed chain; false when the index is outside the
// campaign's missions or the match cannot be started.
bool start_campaign_mission(AppState& state, std::optional<CampaignDoc> campaign, uint64_t mission,
                            std::optional<uint32_t> seed, std::vector<SideCarry> carry);

}  // namespace bm
