// strength: the rating that ranks creatures by strength, and the two orders built on it, used
// to pick the creatures a side carries into its next mission.
#include "rules/strength.h"

#include "model/unit_kinds.h"

#include <algorithm>
#include <cstddef>
#include <utility>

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

namespace {

using Before = bool (*)(const Ent&, const Ent&);

void insertion_sort(std::vector<Ent>& units, Before before) {
    for (size_t i = 1; i < units.size(); ++i) {
        Ent moving = std::move(units[i]);
        size_t j = i;
        while (j > 0 && before(moving, units[j - 1])) {
            units[j] = std::move(units[j - 1]);
            --j;
        }
        units[j] = std::move(moving);
    }
}

// Top-down merge sort; on a tie the left half's unit comes first.
void merge_sort(std::vector<Ent>& units, std::vector<Ent>& scratch, size_t lo, size_t hi, Before before) {
    if (hi - lo < 2) return;
    const size_t mid = lo + (hi - lo) / 2;
    merge_sort(units, scratch, lo, mid, before);
    merge_sort(units, scratch, mid, hi, before);
    size_t a = lo;
    size_t b = mid;
    scratch.clear();
    while (a < mid && b < hi) scratch.push_back(before(units[b], units[a]) ? units[b++] : units[a++]);
    while (a < mid) scratch.push_back(units[a++]);
    while (b < hi) scratch.push_back(units[b++]);
    std::move(scratch.begin(), scratch.end(), units.begin() + static_cast<std::ptrdiff_t>(lo));
}

// The ratings can be NaN, which no unstable sort may see; the result of these two sorts is fixed.
void stable_strength_sort(std::vector<Ent>& units, Before before) {
    if (units.size() <= 20) {
        insertion_sort(units, before);
        return;
    }
    std::vector<Ent> scratch;
    scratch.reserve(units.size());
    merge_sort(units, scratch, 0, units.size(), before);
}

}  // namespace

void sort_by_strength(std::vector<Ent>& units) { stable_strength_sort(units, compare_strength); }

void sort_stronger_first(std::vector<Ent>& units) { stable_strength_sort(units, stronger_than); }

}  // namespace bm
