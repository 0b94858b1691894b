// start_up: the first resumption's work, which fills AppState before the first frame.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "gfx/gfx.h"
#include "shell/app_state.h"

namespace bm {

// Builds every asset and reads the user's stored records, in the fixed start-up order; the
// sound output comes last. A built-in asset that cannot be built fails it with the asset's
// name and the reason, and the program must stop.
Status run_start_up(AppState& state, Gfx& gfx);

// The seed of the title demo and of the free games that follow it: the calendar clock's
// milliseconds since 1970, low 32 bits, lowest bit set.
uint32_t start_up_seed(uint64_t unix_milliseconds);

}  // namespace bm
