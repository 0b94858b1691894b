// cores: the masters' Soul Cores: rival cores placed at a match's start, marches on cores, blows
// on them and their fall.
#pragma once

#include <cstdint>

#include "model/ent.h"
#include "model/game.h"

namespace bm {

// Sets up a rival master of `side` whose 3 x 3 Core is centred on tile (x, y), with its portal,
// its Rival record and a starting economy by `tier`.
void place_core(Game& game, SideIndex side, int32_t x, int32_t y, uint8_t tier);

enum class WithWorkers : uint8_t { No, Yes };

// Registers a master for `side` whose Core's top-left tile is (x, y), unless it has one already.
void add_master_at(Game& game, SideIndex side, int32_t x, int32_t y, uint8_t tier, WithWorkers workers);

// One step of a unit marching on the core its `target` names; true when it acted this step.
// False, with the target cleared, when it has no valid target or no way there.
bool march_on_core(Game& game, Ent& unit, float dt);

// One blow of the attacker on the core of `seat` (the Hero Gate for seat 1): its unit damage,
// no spread and no talent; the attacker's cool-down starts again. A rival core brought to 0
// falls at once.
void damage_core(Game& game, Ent& attacker, SideIndex seat);

// The viewer's own Core is struck: the alarm and its sound reach the viewer whoever struck and
// whoever acts, hints on or off, at most once in 30 s of game time.
void raise_core_alarm(Game& game);

// The fall of the core of rival `index`: its creatures vanish, its Core tiles turn to floor and
// its ground to nobody's. Marking the side out is left to the world step.
void core_destroyed(Game& game, size_t index);

}  // namespace bm
