// power: army strength measures and the hero waves' target.
#include "rules/power.h"

#include "model/defences.h"
#include "model/master_swap.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "world/masters.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// Measures armies by summing damage per second in d and hit points in h, then taking the root of
// their product, so a side lacking either counts as 0. Creatures and towers add to the same two
// sums, and the public functions differ in whom they let in. strongest_side scores each candidate
// with side_power plus a share of its gold.
struct PowerSums {
    float d = 0.0f;
    float h = 0.0f;
};

void add_unit(PowerSums& sums, const Ent& e) {
    const UnitKindInfo& info = unit_kind_info(e.kind);
    // Level 1 gives 1.0 and level 3 gives 1.24. The signed cast keeps a level of 0 from wrapping
    // round; it gives 0.88.
    const float level_factor = 1.0f + 0.12f * static_cast<float>(static_cast<int64_t>(e.level) - 1);
    sums.d += info.damage * level_factor * gear_factor(e.gear) / info.cooldown;
    sums.h += e.max_hp;
}

// Both sums are halved, which halves the power of towers standing alone: d 20 and h 80 would give
// 40, and here 10 and 40 give 20.
void add_tower(PowerSums& sums, const Tower& t) {
    const TowerKindInfo& info = tower_kind_info(t.kind);
    sums.h += 0.5f * info.hp * tower_hp_factor(t.level);
    sums.d += 0.5f * info.damage * tower_damage_factor(t.level) / info.reload;
}

bool in_list(const std::vector<SideIndex>& list, SideIndex s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// The acting side's alive, free creatures other than Workers and Traders.
PowerSums army_unit_sums(const Game& game) {
    const SideIndex side = current_side();
    PowerSums sums;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.hero || e.side != side || e.chained) continue;
        if (e.kind == UnitKind::Worker || e.kind == UnitKind::Trader) continue;
        add_unit(sums, e);
    }
    return sums;
}

// The towers that stand on the side's own ground (owner code side + 1; for a side above 4,
// nobody's ground), at half weight: another master's towers are no part of its army.
void add_own_towers(PowerSums& sums, const Game& game, SideIndex side) {
    const Side owner = owner_of_side(side);
    for (const Tower& t : game.towers) {
        // The bounds test has to precede the map lookup in the same condition.
        if (t.hero || t.tile >= game.map.t.size() || game.map.t[t.tile].o != owner) continue;
        add_tower(sums, t);
    }
}

}  // namespace

float army_power(const Game& game) {
    PowerSums sums = army_unit_sums(game);
    add_own_towers(sums, game, current_side());
    return std::sqrt(sums.d * sums.h);
}

float army_unit_power(const Game& game) {
    const PowerSums sums = army_unit_sums(game);
    return std::sqrt(sums.d * sums.h);
}

float side_power(const Game& game, SideIndex side) {
    PowerSums sums;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.hero || e.side != side || e.chained || e.kind == UnitKind::Worker) continue;
        add_unit(sums, e);
    }
    add_own_towers(sums, game, side);
    return std::sqrt(sums.d * sums.h);
}

SideIndex strongest_side(const Game& game) {
    std::vector<SideIndex> candidates;
    for (SideIndex s : master_side_list(game)) {
        if (in_list(game.out_sides, s)) continue;
        // The acting master's Core is read from the game itself, the others' from their entries in
        // masters.
        if (s == game.cur_side) {
            if (game.core_hp > 0.0f) candidates.push_back(s);
            continue;
        }
        const bool standing = std::any_of(game.masters.begin(), game.masters.end(),
                                          [s](const MasterState& m) { return m.side == s && m.core_hp > 0.0f; });
        if (standing) candidates.push_back(s);
    }
    for (const Rival& r : game.rivals) {
        if (r.alive) candidates.push_back(r.side);
    }
    if (candidates.empty()) return game.cur_side;
    // Ascending order together with the strict comparison below gives a tie to the lower side.
    std::stable_sort(candidates.begin(), candidates.end());

    SideIndex best = candidates.front();
    float best_score = 0.0f;
    bool first = true;
    for (SideIndex s : candidates) {
        // Stays 0 for a rival that has no waiting master. Gold weighs little: 400 adds 20 to the
        // score.
        float gold = 0.0f;
        if (s == game.cur_side) {
            gold = game.gold;
        } else if (const MasterState* m = waiting_master(game, s)) {
            gold = m->gold;
        }
        const float score = side_power(game, s) + 0.05f * gold;
        // The first candidate is taken whatever its score, so best and best_score belong together
        // from then on.
        if (first || score > best_score) {
            best = s;
            best_score = score;
            first = false;
        }
    }
    return best;
}

}  // namespace bm
