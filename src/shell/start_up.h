// start_up: the first resumption's work, which fills AppState before the first frame.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "base/store.h"
#include "gfx/gfx.h"
#include "shell/app_state.h"

namespace bm {

// Builds every asset and reads the user's stored records, in the fixed start-up order; the
// sound output comes last. A failure to build an embedded asset (the font, a shader material) stops the
// start-up there and gives the message the program stops with.
Status run_start_up(AppState& state, Gfx& gfx);

// The stored settings, else the defaults with the last chosen language, else the first-run flag;
// applied once to the view, the interface and the sound. Writes nothing to the store.
void start_up_settings(AppState& state, KeyValueStore& store);

// Decodes the font sheets into the glyph atlas and paints the cursor strip, each made a
// nearest-filtered texture kept in `state`. Fails with "font: " and the decoder's error.
Status build_text_assets(AppState& state, Gfx& gfx);

// The seed of the title demo and of the free games that follow it: the calendar clock's
// milliseconds since 1970, low 32 bits, lowest bit set.
uint32_t start_up_seed(uint64_t unix_milliseconds);

}  // namespace bm
