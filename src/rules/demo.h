// demo: the title-screen demo world's fighters and towers, which its director places.
#pragma once

#include <cstdint>

#include "model/game.h"

namespace bm {

// Spawns one fighter from the demo's own generator: a creature in the west, else a hero in the east.
// Four draws are taken even when the drawn tile cannot hold a walker and nothing is spawned.
void spawn_demo_fighter(Game& game, bool creature);

// Places a tower of `kind` at (x, y) for the heroes or the player unless one stands there; its
// level (1 or 2) comes from the demo's generator, level 1 in a game without a demo.
void demo_place_tower(Game& game, int32_t x, int32_t y, TowerKind kind, bool hero);

// Arms the player's trap or door of a demo post on its tile, unless a trap already stands there.
// Returns the new trap, or nothing when the tile was taken.
Trap* place_demo_trap(Game& game, const DemoTrapPost& post);

}  // namespace bm
