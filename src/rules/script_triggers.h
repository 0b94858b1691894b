// script_triggers: what the interpreter notices between two runs and which triggers it fires.
#pragma once

#include "model/game.h"
#include "model/script_records.h"

#include <cstdint>
#include <vector>

namespace bm {

// One trigger firing with the unit event behind it.
struct Firing {
    uint64_t trigger = 0;
    EventInfo ev;
};

// Records the living free units, the towers, the room counts and the known tools for the next
// run; with `init` also every trigger's starting measure (a timer's first due time).
void snapshot_units(const Game& game, ScriptState& state, bool init);

// A trigger's measure: a tile count, 1.0 / 0.0 for the threshold kinds, 0.0 for the rest.
double count_in_zone(const Game& game, ScriptState& state, uint64_t trigger);

// Compares the match with the last snapshot and evaluates every trigger in list order, enabled
// or not, bringing its records up to date; the firings in the order they arose.
std::vector<Firing> detect_firings(const Game& game, ScriptState& state);

}  // namespace bm
