// movement: a unit's step along its path of tiles, through doors and over drawbridges, digging
// its way where its side may.
#pragma once

#include "model/ent.h"
#include "model/game.h"

namespace bm {

// Moves the unit toward the centre of the first tile of its path, at most to that centre, and
// drops the tile on arrival. `dt` is the unit's step length in seconds. True when the unit moved,
// dug or fought a door this step; false when it has no path or its path was blocked (the path is
// then empty and the caller plans again).
bool step_along_path(Game& game, Ent& unit, float dt);

// Whether a unit of this side digs through earth and ore on its way: heroes always; other units
// when their side has no master in the game and is an alive rival's or one of sides 2-4.
bool digs_its_way(const Game& game, const Ent& unit);

}  // namespace bm
