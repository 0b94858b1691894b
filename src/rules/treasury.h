// treasury: the acting master's gold capacity, gold income, and the piles on the treasury tiles.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <vector>

#include "model/game.h"

namespace bm {

// 500 a Treasury tile, a quarter more per treasury level above 1, plus 2000.
float treasury_capacity(const Game& game);

// Gold income with no place on the map; returns what the treasury took (the rest is lost).
float add_gold(Game& game, float amount);

// Gold income that arrived at a tile (a worker's load of pile kind `pile`); returns what was taken.
float add_gold_at(Game& game, uint8_t pile, size_t tile, float amount);

// Makes the gold on the acting master's Treasury tiles plus its `reserve` follow its `gold`,
// storing this step's deposits near where they arrived. Consumes `incoming`.
void reconcile_treasury(Game& game);

// The Treasury tiles of every owner in index order with the gold they show, taken in one walk
// over the map that also clears gold lying where it cannot stay. One owner's reconcile changes
// only its own piles, so one survey serves the reconciles of every side in a step.
struct TreasurySurvey {
    std::array<std::vector<size_t>, 6> tiles;
    std::array<float, 6> shown{};
};
TreasurySurvey survey_treasuries(Game& game);
// The same into `survey`, whose lists keep their capacity from step to step.
void survey_treasuries(Game& game, TreasurySurvey& survey);
void reconcile_treasury(Game& game, const TreasurySurvey& survey);
// Gives `survey` and the reconcile's per-thread lists room for `tiles` tiles each (a Treasury never
// has more, so they never grow within a match) and for `deposits` gold deposits of one step.
void reserve_treasury_lists(TreasurySurvey& survey, size_t tiles, size_t deposits);

}  // namespace bm
