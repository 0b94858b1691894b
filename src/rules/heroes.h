// heroes: the heroes' behaviour: guards and patrols called to arms.
#pragma once

#include "model/ent.h"

#include <cstdint>
#include <span>

namespace bm {

// Sends the heroes that guard or patrol within 13 tiles of (x, y) and are not attacking yet
// after the unit `target`.
void alert_guards(std::span<Ent> units, uint32_t target, float x, float y);

}  // namespace bm
