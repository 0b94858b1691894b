// custom_mission: a campaign-file mission turned into a ready match, on its fixed map or on one
// generated from its settings.
#pragma once

#include "campaign/builtin_missions.h"
#include "campaign/mission_doc.h"
#include "model/game.h"

#include <cstdint>
#include <vector>

namespace bm {

// The record a generated mission is built from: the document's size, seed mix, goals, money and
// waves, and its rivers, forts and rival cores from `gen`. Portal and treasure counts are held to
// 0..6, as a file can ask for any number.
BuiltinMission generated_mission_record(const MissionDoc& mission, uint64_t index, uint32_t seed);

// The match of a mission whose map is generated: the record above, started without a carry.
Game custom_mission_setup(const MissionDoc& mission, uint64_t index, uint32_t seed, bool multiplayer);

// The match of a campaign-file mission. A random map is generated from the mission's own seed,
// the same in every run; `run_seed` seeds its scripts. A fixed map that cannot be read falls back
// to the generated one; for co-operative play a fixed map loses its rival masters. The goals the map
// cannot support are dropped, every tool is open, block scripts get a fresh interpreter state.
// The map size of this thread is left at the match's.
Game start_custom_mission(const MissionDoc& mission, uint64_t index, uint32_t run_seed, bool multiplayer);

// A goal the mission's map cannot reach: its position in its list, how much of what it asks the
// map holds (springs, chained creatures, vault gold, free heroes, hero towers, rivals, shards,
// waves, 1 for a Hero Gate), and whether the start leaves it out. A goal of the mission's list the
// start keeps, it keeps unreachable: the mission cannot be won. Branches are never left out.
// A goal whose map holds enough may still lie out of the player's reach: `places` then names where
// what it asks lies with no way by walking or digging to the player's core (a rival's core, as the
// rival's own search finds no way, a shard, a spring, a vault, a chained creature, a hero or a
// heroes' tower, the Hero Gate), and `held` counts what the player can get to.
struct GoalOutOfReach {
    size_t index = 0;
    uint64_t held = 0;
    bool left_out = false;
    std::vector<TilePoint> places;
    bool operator==(const GoalOutOfReach&) const = default;
};

struct GoalsOutOfReach {
    std::vector<GoalOutOfReach> goals;     // of the mission's goal list
    std::vector<GoalOutOfReach> branches;  // of its branches, by each branch's goal
    bool operator==(const GoalsOutOfReach&) const = default;
};

// The goals of the mission and of its branches that its map cannot reach: shards where no shard
// lies, the Hero Gate's heart without a gate, rival cores without a rival, more springs or
// chained creatures than the map holds, and the like. The start leaves out the goals the map has
// nothing for; a goal it keeps but holds too few for cannot be won. The map is made as the start
// makes it, and what is left out is judged by the start's own rule.
// The map size of this thread is left as it was.
GoalsOutOfReach goals_out_of_reach(const MissionDoc& mission, uint64_t index, uint32_t run_seed);

// Whether a script of the mission can run "Win the mission" (its start, victory or defeat check,
// clock or a trigger's script): such a mission is won by it whatever its goals.
bool script_can_win(const MissionScripts& scripts);

}  // namespace bm
