// script_state: making a mission's interpreter state, and keeping a loaded one runnable.
#pragma once

#include "model/script_records.h"

#include <cstdint>
#include <vector>

namespace bm {

// The script's random state for a mission: (40503 x mission index + 2654435761 x run seed)
// modulo 2^32 with the low bit set, so never 0. Only the index's low 32 bits count.
uint32_t script_rng_seed(uint64_t mission_index, uint32_t run_seed);

// Whether any of the five block lists (start, victory, defeat, tick, triggers) holds something.
bool has_block_scripts(const MissionScripts& scripts);

// A fresh state: copies of the scripts and zones, each trigger enabled as its flag says, not
// done, nothing inside, `last` NaN; everything else empty, zero or absent.
ScriptState make_script_state(const MissionScripts& scripts, const std::vector<ZoneDoc>& zones,
                              uint64_t mission_index, uint32_t run_seed);

// Cuts or pads `enabled`, `done`, `inside`, `sides` and `last` to one entry per trigger, padding
// with a fresh state's entries (false, false, empty, empty, NaN).
void fit_trigger_lists(ScriptState& s);

// A frame path is pairs of (statement index, nested list); an Until or DoUntil frame loops over
// a nested list, so its path cannot be empty.
bool is_runnable_thread(const Thread& t);
void drop_unrunnable_threads(ScriptState& s);

}  // namespace bm
