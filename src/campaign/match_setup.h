// match_setup: the set-up record of a team match start, as the lobby or a co-operative menu
// hands it to the match start.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "campaign/campaign_doc.h"
#include "campaign/carry.h"

namespace bm {

struct MatchSetup {
    std::optional<uint64_t> mission;  // none: free play
    std::vector<uint8_t> sides;       // the allied sides; holds 0
    std::vector<uint8_t> participants;
    std::vector<std::pair<uint8_t, uint8_t>> teams;  // (side, team)
    std::vector<SideCarry> carry;
    std::optional<CampaignDoc> campaign;  // none: the built-in campaign
    uint64_t map_w = 0;
    uint64_t map_h = 0;
    uint32_t seed = 0;
    std::optional<uint8_t> local_side;  // none counts as 0
    bool from_campaign = false;
    bool surface = false;
    bool events = false;
    uint8_t difficulty = 0;
};

}  // namespace bm
