// coop_league: the built-in co-operative campaign, twenty missions of the League against the
// Lightwatch, each a fixed map made by code with its entry zones, raids and bosses.
#pragma once

#include "campaign/campaign_doc.h"
#include "model/game.h"

#include <cstdint>
#include <vector>

namespace bm {

inline constexpr uint32_t league_mission_count = 20;

// The whole league in the current language; every mission's map is generated, worked over and
// stored. The map size of this thread is what it was before.
CampaignDoc coop_campaign();

// The league's words (its name, each mission's title, story, branches and scripts) told again in
// the current language, its maps and zones kept as they were made; nothing changes when the
// league is already in that language.
void retell_league(CampaignDoc& doc);

// Mission n (1 to 20) with every field but its zones and map: the table's numbers, branches and
// the scripts.
MissionDoc league_mission(uint32_t n);

// The entry zones "east", "north" and "south", in this order: each 5 x 5 square becomes
// hero-owned Floor but for Core, Portal, Gate and Tower tiles, and is returned as a rect.
std::vector<ZoneDoc> carve_entry_zones(Game& game);

}  // namespace bm
