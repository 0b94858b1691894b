// strength: the rating that ranks creatures by strength, and the two orders built on it, used
// to pick the creatures a side carries into its next mission.
#include "rules/strength.h"

#include "model/unit_kinds.h"

#include <algorithm>

namespace bm {

float unit_power(const Ent& unit) {
    return unit_damage(unit) * unit.max_hp / unit_kind_info(unit.kind).cooldown;
}

bool compare_strength(const Ent& a, const Ent& b) {
    const float pa = unit_power(a);
    const float pb = unit_power(b);
    if (pa > pb) return true;
    if (pb > pa) return false;
    return a.id < b.id;
}

bool stronger_than(const Ent& a, const Ent& b) { return unit_power(a) > unit_power(b); }

void sort_by_strength(std::vector<Ent>& units) { std::stable_sort(units.begin(), units.end(), compare_strength); }

void sort_stronger_first(std::vector<Ent>& units) { std::stable_sort(units.begin(), units.end(), stronger_than); }

}  // namespace bm
