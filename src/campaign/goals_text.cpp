// goals_text: goal texts for the goals panel and the briefing.
#include "campaign/goals_text.h"

#include "base/lang.h"

namespace bm {

std::string goal_text(GoalKind kind, uint32_t amount) {
    std::string key = "goal.";
    for (char c : goal_kind_name(kind)) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tr_args(key, {std::to_string(amount)});
}

}  // namespace bm
