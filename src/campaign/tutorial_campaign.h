// tutorial_campaign: "First Steps", the one-mission tutorial on a fixed map that leads a new
// player from the first dig to two beaten knights, one lesson after the other.
#pragma once

#include "campaign/campaign_doc.h"
#include "model/game.h"

#include <vector>

namespace bm {

// The tutorial has one mission.
inline constexpr size_t tutorial_mission_count = 1;

// The tutorial in the current language; the map size of this thread is what it was before.
CampaignDoc tutorial_campaign();

// The tutorial mission with every field but its zones and map.
MissionDoc tutorial_mission();

// Tells a tutorial document made in another language again in the one chosen now: its name, the
// mission's title, story and scripts' words. The map and zones stay.
void retell_tutorial(CampaignDoc& doc);

// Carves the tunnel, the hall, the knights' yard and the corridor east of the player's heart,
// removes every hero unit and returns the zones "tunnel", "hall" and "knights".
std::vector<ZoneDoc> carve_tutorial_map(Game& game);

}  // namespace bm
