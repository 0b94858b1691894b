// flag: the rally flag, the march of creatures to it, and the lightning of the master's hand.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>

namespace bm {

// Sets the acting master's rally flag on tile (x, y), or takes it away when it stands there.
// Off-map coordinates do nothing; ground that cannot be walked is refused.
void toggle_flag(Game& game, int32_t x, int32_t y);

// One step of a creature marching to `tile` (the flag, or an attack mark): it attacks an enemy
// core or the Hero Gate near the tile, else gathers at the tile. `dt` is its step length.
void go_to_flag(Game& game, Ent& unit, TileIndex tile, float dt);

// Arrived at `goal` with nothing to fight: standing within reach of the tile's centre with its
// path used up, no enemy core or Hero Gate near the tile and no hostile unit in sight.
bool at_peace_at_goal(const Game& game, const Ent& unit, TileIndex goal);

// On the attack: marching to an attack mark or the flag and not yet standing there at peace,
// fighting on the way there, or lying down on the way. Its hunger waits, its wage comes to it and
// spent energy alone does not send it home while it is on enemy ground.
bool on_the_attack(const Game& game, const Ent& unit);

// Strikes lightning at the map point (x, y) for the acting side: costs mana, hurts heroes only.
void cast_lightning(Game& game, float x, float y);

}  // namespace bm
