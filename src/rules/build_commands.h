// build_commands: the player's acts that shape the dungeon: marking for digging, selling, steel,
// siege engines, wall plans, drawbridge switching and trap orders. Each acts for the acting
// side, changes nothing when refused, and tells the viewer why through the feedback queues.
#pragma once

#include "model/command.h"
#include "model/game.h"

#include <cstdint>

namespace bm {

// Marks (or, when the first corner is already marked, unmarks) the diggable tiles of the
// rectangle for the acting side; tiles marked by another side are left alone.
void apply_dig(Game& game, TileRect rect);

// Sells the acting side's traps, doors, towers, Steel, room tiles and bridges in the
// rectangle for a refund that the treasury caps.
void apply_sell(Game& game, TileRect rect);

// Turns earth beside the acting side's ground into Steel, 80 gold a tile (40 when reinforced).
void apply_steel(Game& game, TileRect rect);

// Builds a Ram (`which` 0) or a Catapult on the acting side's open ground.
void apply_siege(Game& game, uint8_t which, TilePoint at);

// Places or takes back wall plans at 50 gold each.
void apply_wall(Game& game, TileRect rect);

// Switches one own drawbridge lowered -> raised -> automatic -> lowered; any other
// rectangle builds drawbridges.
void apply_drawbridge(Game& game, TileRect rect);

// Orders a trap or door on the acting side's floor, or locks or unlocks its installed door.
void apply_trap(Game& game, TrapKind kind, TilePoint at);

}  // namespace bm
