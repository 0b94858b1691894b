// coop_fit: which campaign-document missions co-operative play can use, and where a stored
// co-operative run of a document goes on.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/store.h"
#include "campaign/campaign_doc.h"
#include "campaign/carry.h"

namespace bm {

// A map of at least 72 x 72 tiles, and a goal other than Rivals; a mission without goals fits
// when it carries a script, so the league's boss missions can be played together.
bool mission_fits_coop(const MissionDoc& mission);

struct CoopResumePoint {
    uint64_t mission = 0;
    uint32_t seed = 0;
    std::vector<SideCarry> carry;
};

// The stored run under the document's name, when its next mission exists and fits.
std::optional<CoopResumePoint> resume_coop_campaign(KeyValueStore& store, const CampaignDoc& campaign);
std::optional<CoopResumePoint> resume_coop_campaign(const CampaignDoc& campaign);

}  // namespace bm
