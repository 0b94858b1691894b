// mark_reach: the dig marks of a side that none of its imps can get to, for the view to show and
// the player to be told; the workers' own searches are left as they are.
#pragma once

#include "model/game.h"

#include <vector>

namespace bm {

// The tiles marked for digging by `side` that no imp of the side can get beside, in tile order.
// Its imps (alive, not held, not chained) walk over open ground, unbarred doors and lowered
// drawbridges, and through the side's other marks, which they dig on the way; rock, unmarked
// earth, water, lava, raised drawbridges and barred doors stop them. Empty when the side has no
// such imp: with nobody to send, no mark waits on a way.
std::vector<TileIndex> unreachable_marks(const Game& game, SideIndex side);

}  // namespace bm
