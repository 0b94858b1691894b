// script_trial: puts a saved interpreter state into a small free game and plays it; the fuzz
// harness of the interpreter and its test share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bm {

enum class ScriptTrial : uint8_t {
    Refused,   // the bytes are no interpreter state
    Played,    // played, and the state after it writes, reads and writes back the same
    Unstable,  // played, but the state after it does not come back the same
};

// The trial ends early once the game holds more units than this.
inline constexpr size_t trial_unit_limit = 160;

// Reads the bytes as an interpreter state, puts it into a 48 x 48 free game and runs `steps`,
// or fewer when the units pass trial_unit_limit.
ScriptTrial play_script_trial(std::string_view bytes, uint64_t steps);

}  // namespace bm
