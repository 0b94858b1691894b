// towers: building and upgrading towers, their shots at units, towers and the gate each step,
// and their removal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "model/defences.h"
#include "model/game.h"

namespace bm {

// Gold for building a tower of the kind (a Rune tower takes a rune plan instead).
float tower_build_price(TowerKind kind);
// Gold for raising a tower of the kind to `level` (2 or 3); 0 for any other level.
float tower_upgrade_price(TowerKind kind, uint32_t level);

// One step of every tower: the reload runs down, then it shoots the nearest foe in sight, else
// an enemy tower or the Hero Gate in range. Before its hour a rival's tower leaves an enemy
// master's units alone off the rival's own land.
void update_towers(Game& game);

// Builds a tower of `kind` on tile (x, y) for the acting master, or upgrades the acting
// master's tower of that kind standing there. Refusals change nothing and only give feedback;
// an unknown kind or a tile off the map does nothing at all.
void place_tower(Game& game, TowerKind kind, int32_t x, int32_t y);

// The side a tower fights for: the heroes for theirs, else the owner of its tile, a tile without
// owner counting as the player's.
SideIndex tower_side(const Game& game, const Tower& tower);

// Takes the tower at position `index` of `towers` off the map (its tile becomes Floor); no refund.
// Its owner is told of its loss and `razed_by`, the side whose blow felled it, of an enemy's
// tower destroyed.
void remove_tower(Game& game, size_t index, SideIndex razed_by);

// Id of the nearest heroes' tower whose centre lies strictly within `radius` of (x, y); of
// equally near ones the first in the list.
std::optional<uint32_t> hero_tower_near(std::span<const Tower> towers, float x, float y, float radius);

// The message key of a tower kind's name, "tower.arrow" ... "tower.rune".
const char* tower_name_key(TowerKind kind);

}  // namespace bm
