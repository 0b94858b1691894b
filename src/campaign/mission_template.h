// mission_template: a mission of the built-in campaign copied into a campaign document, with the
// match it starts on as its fixed map, for players who build a campaign of their own from it.
#pragma once

#include "campaign/mission_doc.h"
#include "model/world_records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Built-in mission `index` (past the end: the last one) as a campaign mission whose key is unique
// among `existing`. Starting it leaves the map size of this thread at the mission's.
MissionDoc mission_to_campaign_doc(uint64_t index, const std::vector<MissionDoc>& existing);

// `key`, else `key` + "_2", "_3" ... : the first that no mission of `existing` holds.
std::string unique_mission_key(std::string_view key, const std::vector<MissionDoc>& existing);

// A goal as campaign files write it: "Shards", "Loot(5000)".
std::string goal_string(const Goal& goal);

}  // namespace bm
