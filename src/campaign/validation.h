// validation: a campaign's problems, told in the player's language, and the script checks of one
// mission.
#pragma once

#include "campaign/mission_doc.h"
#include "script/checker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bm {

// One problem of a campaign: the key of its sentence, the sentence's arguments (shown as written),
// and the mission it is a problem of (none for the campaign's own).
struct CampaignProblem {
    std::string_view key;
    std::vector<std::string> args;
    std::optional<size_t> mission;
    bool operator==(const CampaignProblem&) const = default;
};

// Every problem, in the order the checks run, each told once; empty when the campaign is valid.
std::vector<CampaignProblem> campaign_problems(const std::vector<MissionDoc>& missions);

// A problem's sentence in the language of the calling thread.
std::string problem_text(const CampaignProblem& problem);
std::vector<std::string> problem_texts(const std::vector<CampaignProblem>& problems);

// The problems' sentences: problem_texts of campaign_problems.
std::vector<std::string> validate_campaign(const std::vector<MissionDoc>& missions);

// How many of the problems each of `missions` missions has, in mission order.
std::vector<size_t> problems_per_mission(const std::vector<CampaignProblem>& problems, size_t missions);

// The problems as one line for a toast, joined by " | ": the first problems_in_line of them, then
// " | …" when there are more, so that a file with a million faults still shows a short line.
inline constexpr size_t problems_in_line = 10;
std::string problems_line(const std::vector<std::string>& problems);

// (label, count) for each script section with problems: "start", "victory", "defeat", "tick",
// "trigger {name}"; a zone trigger naming no zone of the mission counts one more.
std::vector<std::pair<std::string, uint64_t>> mission_script_problems(const MissionDoc& mission);

// The checker's problems of one block list against the mission's zones, triggers and variables.
std::vector<BlockProblem> check_mission_blocks(const MissionDoc& mission,
                                               const std::vector<Block>& blocks);

// Every variable some SetVar or AddVar of the mission sets, once, in order of first appearance.
std::vector<std::string> mission_script_vars(const MissionDoc& mission);

// 1 to 48 bytes of ASCII letters, digits, '-' and '_'.
bool is_valid_mission_key(std::string_view key);

// A text in double quotes with \" \\ \t \r \n \0 escaped and every other control or
// non-printable character as \u{hex}.
std::string quote_text(std::string_view text);

// The zone a zone-kind trigger names, or nullptr for the other kinds.
const std::string* trigger_zone(const TriggerKind& kind);

}  // namespace bm
