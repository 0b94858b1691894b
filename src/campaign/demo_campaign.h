// demo_campaign: "Demo: every trigger", two missions that show every trigger, block and zone
// shape of the mission scripts at work.
#pragma once

#include "campaign/campaign_doc.h"
#include "model/game.h"

#include <vector>

namespace bm {

// The demo in the current language; the map size of this thread is what it was before.
CampaignDoc demo_campaign();

// "demo1" with every field but its zones and map, and "demo2" whole.
MissionDoc demo_first_mission();
MissionDoc demo_second_mission();

}  // namespace bm
