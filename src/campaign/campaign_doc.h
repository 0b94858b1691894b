// campaign_doc: a campaign file's document as loaded, and the player's progress through it.
#pragma once

#include <vector>

#include "model/script_records.h"

namespace bm {

// One mission of a campaign file; so far only its named zones are carried.
struct MissionDoc {
    std::vector<ZoneDoc> zones;
    bool operator==(const MissionDoc&) const = default;
};

struct CampaignDoc {
    std::vector<MissionDoc> missions;
    bool operator==(const CampaignDoc&) const = default;
};

// One flag per mission of the document: whether it has been won.
struct CampaignProgress {
    std::vector<bool> done;
    bool operator==(const CampaignProgress&) const = default;
};

}  // namespace bm
