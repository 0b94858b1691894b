// strength: the rating that ranks creatures by strength, and the two orders built on it, used
// to pick the creatures a side carries into its next mission.
#pragma once

#include "model/ent.h"

#include <vector>

namespace bm {

// Damage per second times full hit points: unit_damage x max_hp / cooldown. The current hit
// points play no part.
float unit_power(const Ent& unit);

// A total order: the higher rating first; equal ratings, or a rating that is not a number, put
// the smaller id first.
bool compare_strength(const Ent& a, const Ent& b);

// True exactly when a's rating is higher than b's (false for equal ratings and for NaN).
bool stronger_than(const Ent& a, const Ent& b);

// Stable sorts, strongest first: by compare_strength, and by stronger_than (equal ratings keep
// their list order); an insertion sort up to 20 units, a merge sort above. Neither order may be
// handed to an unstable sort: NaN ratings make it inconsistent.
void sort_by_strength(std::vector<Ent>& units);
void sort_stronger_first(std::vector<Ent>& units);

}  // namespace bm
