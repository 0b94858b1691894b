// carry_over: what a won built-in mission hands to the next one, and which missions suit
// co-operative play with the stepping through them.
#include "campaign/carry_over.h"

#include "campaign/builtin_missions.h"
#include "campaign/goal_text.h"
#include "model/thread_state.h"
#include "rules/strength.h"
#include "script/script_state.h"

#include <algorithm>
#include <cmath>

namespace bm {
namespace {

// False for an empty list, so a mission without goals never passes here; is_coop_custom_mission
// looks at that case itself.
bool has_goal_besides_rivals(const std::vector<Goal>& goals) {
    return std::any_of(goals.begin(), goals.end(), [](const Goal& g) { return g.kind != GoalKind::Rivals; });
}

bool builtin_fits(const BuiltinMission& m) {
    return m.width >= 72 && m.height >= 72 && has_goal_besides_rivals(m.goals);
}

uint64_t step_through(const std::vector<uint64_t>& list, uint64_t i, int32_t step) {
    // Guards the remainder below, which would otherwise divide by zero.
    if (list.empty()) return 0;
    const auto at = std::find(list.begin(), list.end(), i);
    // A mission that is not in the list counts as standing at the first entry, so a step of 1 from
    // it gives the second.
    const int64_t p = at == list.end() ? 0 : at - list.begin();
    const int64_t n = static_cast<int64_t>(list.size());
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. With three entries, p = 1 and step = -2: -1 % 3 is -1, plus 3 is 2, the last entry.
    const int64_t q = ((p + step) % n + n) % n;
    return list[static_cast<size_t>(q)];
}

}  // namespace

Carry carry_from_game(const Game& game) {
    const SideIndex side = current_side();
    std::vector<Ent> candidates;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.hero || e.side != side || e.chained) continue;
        if (e.kind == UnitKind::Worker || e.kind == UnitKind::Trader) continue;
        // Copies, so that sorting leaves the game's own list in its order.
        candidates.push_back(e);
    }
    // Must come before the cut to five, or the first five found would be carried.
    sort_stronger_first(candidates);

    Carry carry;
    const size_t n = std::min<size_t>(candidates.size(), 5);
    for (size_t i = 0; i < n; ++i) carry.creatures.emplace_back(candidates[i].kind, candidates[i].level, candidates[i].xp);
    // 1234 gold leaves 246.
    carry.gold = std::floor(game.gold * 0.2f);
    carry.rune_free = game.rune_free;
    // Two of the game's counters go over as one sum; rune_free goes over as it is.
    carry.rune_final = game.rune_next + game.rune_final;
    carry.talents = game.talents;
    return carry;
}

bool is_coop_custom_mission(const MissionDoc& d) {
    if (d.size.first < 72 || d.size.second < 72) return false;
    const std::vector<Goal> goals = parse_goals(d.goals);
    // Goals that are all Rivals do not fit even with a script, since the list is then not empty.
    return has_goal_besides_rivals(goals) || (goals.empty() && has_block_scripts(d.scripts));
}

bool is_coop_builtin_mission(uint64_t i) {
    const std::vector<BuiltinMission> missions = builtin_missions();
    // The range is tested first, so an index past the end is simply unfit.
    return i < missions.size() && builtin_fits(missions[i]);
}

std::vector<uint64_t> coop_builtin_missions() {
    const std::vector<BuiltinMission> missions = builtin_missions();
    std::vector<uint64_t> list;
    for (size_t i = 0; i < missions.size(); ++i)
        if (builtin_fits(missions[i])) list.push_back(i);
    return list;
}

std::vector<uint64_t> coop_custom_missions(const std::vector<MissionDoc>& missions) {
    std::vector<uint64_t> list;
    for (size_t i = 0; i < missions.size(); ++i)
        if (is_coop_custom_mission(missions[i])) list.push_back(i);
    return list;
}

uint64_t step_coop_builtin_mission(uint64_t i, int32_t step) { return step_through(coop_builtin_missions(), i, step); }

uint64_t step_coop_custom_mission(const std::vector<MissionDoc>& missions, uint64_t i, int32_t step) {
    return step_through(coop_custom_missions(missions), i, step);
}

}  // namespace bm
