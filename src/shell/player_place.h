// player_place: where the player is, as the asker of an answer that comes back after a wait (a
// pick in the file dialog, a file read off the frame's thread).
#pragma once

#include "base/asker.h"
#include "shell/app_state.h"

namespace bm {

// The player's place now: the open editor while no test play of it runs; else the menu screen
// shown over the running match, or that match itself. Every change of place since the last look
// makes a new visit, so leaving a place and coming back is never the visit that asked. Looked at
// once at the start of every frame and by every ask; never while the editor's frame holds the
// editor.
Asker asker_here(AppState& state);

// Whether the player is still on the visit of the place that asked.
bool is_asker_here(AppState& state, const Asker& asker);

}  // namespace bm
