// mission_entry: entering a built-in or campaign-file mission in single play, its story page,
// the mission that follows a won one, and the one-line form of a mission's branches.
#pragma once

#include "campaign/carry.h"
#include "campaign/mission_doc.h"
#include "model/camera.h"
#include "model/game.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// A new match with its start camera on the player's Soul Core.
struct MissionEntry {
    Game game;
    Cam cam;
    CamAnchor anchor;
};

// The page shown before a mission: its title and its story as written.
struct StoryPage {
    std::string title;
    std::string story;
    bool operator==(const StoryPage&) const = default;
};

// What follows a won mission: found with its index, and the branch that decided, if one did.
struct FollowUp {
    bool found = false;
    uint64_t index = 0;
    std::optional<std::string> branch;
    bool operator==(const FollowUp&) const = default;
};

// Built-in mission `index` with the carry-over the previous mission left in `carry`, if any.
MissionEntry enter_campaign_mission(uint64_t index, const std::vector<std::optional<Carry>>& carry);

// Mission `index` of a campaign file, which must be below the number of missions.
MissionEntry enter_custom_mission(const std::vector<MissionDoc>& missions, uint64_t index, uint32_t seed);

// None when the index is past the list or the story is blank.
std::optional<StoryPage> mission_story(const std::vector<MissionDoc>& missions, uint64_t index);

// The met branch of highest priority decides; without one the mission's `next`, and without
// `next` or branches the mission after it.
FollowUp next_campaign_mission(const std::vector<MissionDoc>& missions, uint64_t won, const Game& game);

// "id:goal:next[:priority[:title]]" per branch, joined by "; "; none without a mission.
std::optional<std::string> format_branch_list(const MissionDoc* mission);

}  // namespace bm
