// combat: units fighting: the march on a master's core and the heroes' guards called to arms.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>
#include <span>

namespace bm {

// One step of a unit marching on the core its `target` names; true when it acted this step.
// False, with the target cleared, when it has no valid target or no way there.
bool march_on_core(Game& game, Ent& unit, float dt);

// Sends the heroes that guard or patrol within 13 tiles of (x, y) and are not attacking yet
// after the unit `target`.
void alert_guards(std::span<Ent> units, uint32_t target, float x, float y);

}  // namespace bm
