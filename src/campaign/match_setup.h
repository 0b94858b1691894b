// match_setup: the set-up of a team match, and the record of a running co-operative run of a
// campaign file.
#pragma once

#include "campaign/campaign_doc.h"
#include "campaign/carry.h"
#include "model/game.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bm {

struct MatchSetup {
    std::optional<uint64_t> mission;      // absent: free play
    std::vector<SideIndex> sides;         // the allied sides; must hold 0
    std::vector<SideIndex> participants;  // the network participants
    std::vector<TeamPair> teams;
    std::vector<SideCarry> carry;         // what each side brings from its previous mission
    std::optional<CampaignDoc> campaign;  // absent: the built-in campaign
    uint64_t map_w = 0;
    uint64_t map_h = 0;
    uint32_t seed = 0;
    std::optional<SideIndex> local_side;  // absent counts as 0
    bool from_campaign = false;
    bool surface = false;
    bool events = false;
    uint8_t difficulty = 1;
};

// A co-operative run of a campaign file, kept between its missions. `step` is what its last end
// decided: 0 the campaign is over, 1 the mission `next` is to be played, 2 nothing yet.
struct CoopRun {
    uint8_t step = 2;
    uint64_t next = 0;
    std::string key;                      // the campaign's name, under which its progress is stored
    std::vector<MissionDoc> missions;
    uint64_t mission = 0;                 // the mission now played
    uint32_t seed = 0;
    std::vector<SideCarry> carry;         // filled at a won mission's end
    std::vector<SideCarry> start_carry;   // what the mission now played started with
    bool announced = false;               // the next mission was sent to the lobby
};

}  // namespace bm
