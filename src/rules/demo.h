// demo: the title-screen demo world's fighters and towers, which its director places.
#pragma once

#include <cstdint>

#include "model/game.h"

namespace bm {

// Spawns one fighter from the demo's own generator: a creature in the west, else a hero in the east.
void spawn_demo_fighter(Game& game, bool creature);
// Places a tower of `kind` at (x, y) for the heroes or the player unless one stands there.
void demo_place_tower(Game& game, int32_t x, int32_t y, TowerKind kind, bool hero);

}  // namespace bm
