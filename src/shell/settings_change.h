// settings_change: what follows every change of the settings within the frame that made it.
#pragma once

#include "base/store.h"
#include "shell/app_state.h"

namespace bm {

// Applies the settings, stores them, and hands the hint and marker flags to the running game and
// to the games loaded or started later.
void settings_changed(AppState& state, KeyValueStore& store);
void settings_changed(AppState& state);

}  // namespace bm
