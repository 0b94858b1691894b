// mission_entry: entering a built-in or campaign-file mission in single play, its story page,
// the mission that follows a won one, and the one-line form of a mission's branches.
#include "campaign/mission_entry.h"

#include "base/unicode_text.h"
#include "campaign/custom_mission.h"
#include "campaign/goal_text.h"
#include "campaign/mission_start.h"
#include "model/goals.h"

#include <algorithm>

namespace bm {
namespace {

// Starts missions for single play and settles what follows a won one. The enter functions build a
// Game and wrap it with its camera, which is worked out from the Core before the game is moved
// away. After a win, next_campaign_mission tests the branches against the given game and turns the
// chosen key into an index.
MissionEntry with_start_camera(Game game) {
    const Cam cam = start_camera(game.map.core);
    return MissionEntry{std::move(game), cam, start_anchor(cam)};
}

std::optional<uint64_t> mission_with_key(const std::vector<MissionDoc>& missions, const std::string& key) {
    for (size_t i = 0; i < missions.size(); ++i)
        if (missions[i].key == key) return i;
    return std::nullopt;
}

// A goal text that parse_goal does not know counts as not met.
bool branch_met(const BranchDoc& b, const Game& game) {
    const std::optional<Goal> goal = parse_goal(b.goal);
    return goal && goal_met(game, goal->kind, goal->count);
}

}  // namespace

MissionEntry enter_campaign_mission(uint64_t index, const std::vector<std::optional<Carry>>& carry) {
    std::optional<Carry> previous;
    // Mission 3 takes carry[2]; the test for 1 comes first, as index - 1 would wrap at 0.
    if (index >= 1 && index - 1 < carry.size()) previous = carry[index - 1];
    return with_start_camera(start_mission_index(index, previous, false));
}

MissionEntry enter_custom_mission(const std::vector<MissionDoc>& missions, uint64_t index, uint32_t seed) {
    return with_start_camera(start_custom_mission(missions[index], index, seed, false));
}

std::optional<StoryPage> mission_story(const std::vector<MissionDoc>& missions, uint64_t index) {
    if (index >= missions.size()) return std::nullopt;
    const MissionDoc& m = missions[index];
    if (trim_unicode_space(m.story).empty()) return std::nullopt;
    return StoryPage{m.title, m.story};
}

FollowUp next_campaign_mission(const std::vector<MissionDoc>& missions, uint64_t won, const Game& game) {
    if (won >= missions.size()) return {};
    const MissionDoc& m = missions[won];
    std::vector<const BranchDoc*> met;
    for (const BranchDoc& b : m.branches)
        if (branch_met(b, game)) met.push_back(&b);
    if (!met.empty()) {
        // Equal priorities keep the file's order and a missing one counts as 0: of none, 5 and 5
        // the second branch wins.
        std::stable_sort(met.begin(), met.end(), [](const BranchDoc* a, const BranchDoc* b) {
            return a->priority.value_or(0) > b->priority.value_or(0);
        });
        // A met branch settles the matter: if its key is unknown there is no next mission, and
        // neither a lower branch nor `next` is tried.
        const std::optional<uint64_t> to = mission_with_key(missions, met.front()->next);
        return FollowUp{to.has_value(), to.value_or(0), met.front()->id};
    }
    if (m.next) {
        const std::optional<uint64_t> to = mission_with_key(missions, *m.next);
        return FollowUp{to.has_value(), to.value_or(0), std::nullopt};
    }
    // List order counts only for a mission with neither `next` nor branches; where branches exist
    // but none was met, it is not used.
    if (m.branches.empty() && won + 1 < missions.size()) return FollowUp{true, won + 1, std::nullopt};
    return {};
}

std::optional<std::string> format_branch_list(const MissionDoc* mission) {
    if (!mission) return std::nullopt;
    std::string out;
    for (const BranchDoc& b : mission->branches) {
        if (!out.empty()) out += "; ";
        out += b.id + ":" + b.goal + ":" + b.next;
        // A title needs the priority before it, so that it stays fifth: without one, 0 is written,
        // as in b1:KillAll:m3:0:Revenge.
        if (b.priority || !b.title.empty()) out += ":" + std::to_string(b.priority.value_or(0));
        if (!b.title.empty()) out += ":" + b.title;
    }
    return out;
}

}  // namespace bm
