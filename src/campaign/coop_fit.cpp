// coop_fit: the co-operative fit of a mission and the resume point of a stored run.
#include "campaign/coop_fit.h"

#include <algorithm>

#include "campaign/goal_text.h"
#include "campaign/progress.h"

namespace bm {

namespace {

// One non-empty part is enough, be it a single trigger.
bool has_script(const MissionScripts& s) {
    return !s.start.empty() || !s.victory.empty() || !s.defeat.empty() || !s.tick.empty() || !s.triggers.empty();
}

}  // namespace

bool mission_fits_coop(const MissionDoc& mission) {
    if (mission.size.first < 72 || mission.size.second < 72) return false;
    const std::vector<Goal> goals = parse_goals(mission.goals);
    // Has to be settled before the search below, which finds nothing in an empty list and would
    // refuse every scripted mission without goals.
    if (goals.empty()) return has_script(mission.scripts);
    return std::any_of(goals.begin(), goals.end(), [](const Goal& g) { return g.kind != GoalKind::Rivals; });
}

std::optional<CoopResumePoint> resume_coop_campaign(KeyValueStore& store, const CampaignDoc& campaign) {
    const CoopProgressMap runs = load_coop_progress(store);
    // Runs are found by the campaign's name alone, so a stored run may point into a document that
    // has other missions by now.
    const auto run = runs.find(campaign.name);
    if (run == runs.end()) return std::nullopt;
    const CampaignProgress& progress = run->second;
    // The stored index is checked against this document before it is used as a subscript on the
    // next line.
    if (!progress.next || *progress.next >= campaign.missions.size()) return std::nullopt;
    if (!mission_fits_coop(campaign.missions[*progress.next])) return std::nullopt;
    return CoopResumePoint{*progress.next, progress.run_seed, clone_carry_list(progress.carry)};
}

std::optional<CoopResumePoint> resume_coop_campaign(const CampaignDoc& campaign) {
    return resume_coop_campaign(process_store(), campaign);
}

}  // namespace bm
