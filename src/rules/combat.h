// combat: units fighting: attacks on units and towers, and the nearest enemy.
#pragma once

#include "model/defences.h"
#include "model/ent.h"
#include "model/game.h"

#include <cstdint>
#include <optional>
#include <span>

namespace bm {

// One step of the unit's attack on the unit `target`: false when no alive, free unit has that id
// (a Jailer also gives up a target more than 12 tiles away); otherwise it closes in or strikes
// and the result is true. `dt` is the unit's step length.
bool attack_unit(Game& game, Ent& unit, uint32_t target, float dt);

// One step of the unit's attack on the tower `tower`: false when no tower has that id; otherwise
// it closes in or strikes and the result is true.
bool attack_tower(Game& game, Ent& unit, uint32_t tower, float dt);

// The nearest unit within 7 tiles that the unit may fight: alive, free, not a prisoner, not
// chained, not invisible, of a side that is neither the unit's nor allied with it.
std::optional<uint32_t> nearest_enemy(const Game& game, const Ent& unit);

// Of the heroes' towers whose tile centre lies within `radius` of (x, y), the nearest; the first
// in the list among equally near ones.
std::optional<uint32_t> hero_tower_near(std::span<const Tower> towers, float x, float y, float radius);

}  // namespace bm
