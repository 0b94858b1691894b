// team_start: team matches started from a set-up: a co-operative mission of the built-in
// campaign or of a campaign file beside allied sides, or a free game the lobby hands over.
#pragma once

#include "campaign/match_setup.h"
#include "shell/app_state.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace bm {

// Builds the match of the set-up and installs it with its start camera; false, with the running
// match untouched, when the set-up is refused. Always ends a running campaign-file run first.
bool start_new_game(AppState& state, MatchSetup setup);

// Gives the allied sides their bases and masters, the carried gold, talents and creatures, then
// installs the game. False, with the game discarded, when the sides are refused.
bool apply_team_setup(AppState& state, Game game, const MatchSetup& setup);

// One mission of a campaign file (or of the built-in campaign without one), started on this
// machine beside a computer partner; the seed is drawn from the chain when none is given.
bool start_campaign_mission(AppState& state, std::optional<CampaignDoc> campaign, uint64_t index, bool seed_given,
                            uint32_t seed, std::vector<SideCarry> carry);

}  // namespace bm
