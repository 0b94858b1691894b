// goal_text: mission goals as campaign files write them ("Loot(5000)") and as the player reads them.
#pragma once

#include "model/world_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// One goal text, trimmed of white space: a plain name exactly ("KillAll"), or a counted name with
// its count in parentheses ("Loot(5000)", "Loot( +7 )"); none for anything else.
std::optional<Goal> parse_goal(std::string_view text);

// Each text through parse_goal, unknown ones skipped, order kept.
std::vector<Goal> parse_goals(const std::vector<std::string>& texts);

// `name`, "(", an unsigned 32-bit count (an optional "+", then digits, blanks allowed inside the
// parentheses), ")" and nothing else.
std::optional<uint32_t> parse_counted_goal(std::string_view text, std::string_view name);

// The player's description of a goal in the current language: its name, and a counted goal's
// count after a colon.
std::string goal_text(const Goal& goal);

// The one name of a goal kind, without a count: the editor lists goals by it, the briefing and
// the goals panel name them by it.
std::string goal_name(GoalKind kind);

}  // namespace bm
