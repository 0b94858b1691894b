// goal_text: mission goals as campaign files write them ("Loot(5000)") and as the player reads them.
#include "campaign/goal_text.h"

#include "base/lang.h"
#include "base/unicode_text.h"

#include <array>
#include <utility>

namespace bm {

namespace {

// Translates goals between campaign-file text, Goal values and display text. Two tables, split by
// whether a goal carries a count, serve both parsing and name lookup. A new kind needs a row in
// one of them and a case in goal_key.
constexpr std::array<std::pair<std::string_view, GoalKind>, 5> plain_goals = {{
    {"Shards", GoalKind::Shards},
    {"Heart", GoalKind::Heart},
    {"KillAll", GoalKind::KillAll},
    {"Towers", GoalKind::Towers},
    {"Rivals", GoalKind::Rivals},
}};

constexpr std::array<std::pair<std::string_view, GoalKind>, 4> counted_goals = {{
    {"Loot", GoalKind::Loot},
    {"Survive", GoalKind::Survive},
    {"Springs", GoalKind::Springs},
    {"Freed", GoalKind::Freed},
}};

std::string_view goal_key(GoalKind kind) {
    switch (kind) {
        case GoalKind::Shards: return "goal.shards";
        case GoalKind::Heart: return "goal.heart";
        case GoalKind::KillAll: return "goal.killall";
        case GoalKind::Loot: return "goal.loot";
        case GoalKind::Towers: return "goal.towers";
        case GoalKind::Survive: return "goal.survive";
        case GoalKind::Rivals: return "goal.rivals";
        case GoalKind::Springs: return "goal.springs";
        case GoalKind::Freed: return "goal.freed";
    }
    return "goal.shards";
}

}  // namespace

// The name must be followed directly by the bracket, while spaces inside the brackets and one
// leading plus are accepted. For "Loot(5000)" the inner part starts at 5 and is 10 - 4 - 2 = 4
// long. "Loot(" fails on its last character before that length is computed.
std::optional<uint32_t> parse_counted_goal(std::string_view text, std::string_view name) {
    if (text.size() <= name.size() || text.substr(0, name.size()) != name) return std::nullopt;
    if (text[name.size()] != '(' || text.back() != ')') return std::nullopt;
    std::string_view inner = text.substr(name.size() + 1, text.size() - name.size() - 2);
    inner = trim_unicode_space(inner);
    if (!inner.empty() && inner.front() == '+') inner.remove_prefix(1);
    if (inner.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : inner) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text.
        // 4294967295 passes and 4294967296 is refused.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// Matching is case-sensitive, and a plain goal written with brackets, such as "Heart()", is not
// recognised.
std::optional<Goal> parse_goal(std::string_view text) {
    std::string_view t = trim_unicode_space(text);
    for (const auto& [name, kind] : plain_goals) {
        if (t == name) return Goal{kind, 0};
    }
    for (const auto& [name, kind] : counted_goals) {
        if (auto count = parse_counted_goal(t, name)) return Goal{kind, *count};
    }
    return std::nullopt;
}

// Unreadable texts are skipped, so positions in the result may not match those in `texts`. Order
// and duplicates are kept.
std::vector<Goal> parse_goals(const std::vector<std::string>& texts) {
    std::vector<Goal> goals;
    for (const std::string& text : texts) {
        if (auto goal = parse_goal(text)) goals.push_back(*goal);
    }
    return goals;
}

std::string goal_text(const Goal& goal) {
    if (!goal_has_count(goal.kind)) return tr(goal_key(goal.kind));
    return tr_args(goal_key(goal.kind), {std::to_string(goal.count)});
}

// The key is the file name in lower case: KillAll gives "ed.goal.killall".
std::string goal_name(GoalKind kind) {
    for (const auto& [name, k] : plain_goals)
        if (k == kind) return tr("ed.goal." + unicode_lower(name));
    for (const auto& [name, k] : counted_goals)
        if (k == kind) return tr("ed.goal." + unicode_lower(name));
    return tr("ed.goal.shards");
}

}  // namespace bm
