// match_end: masters whose Soul Core fell dropping out of a network match, and the end of a match
// in victory or defeat.
#pragma once

#include "model/game.h"

namespace bm {

// Network play: every master in play whose Core has no hit points left goes out: its hand is set
// down below its Core, its Core tiles become floor, and every player is told.
void masters_out(Game& game);

// Decides the match once, with the viewer's master acting: `state` becomes 1 (won) or 2 (lost)
// with its message and sound, or stays 0.
void end_of_match(Game& game);

}  // namespace bm
