// names: how messages refer to units, and the text of a cause of death.
#pragma once

#include "model/ent.h"
#include "model/feedback_types.h"

#include <cstdint>
#include <string>

namespace bm {

// The message argument that stands for a unit: "%kind.seed.level" for a named unit (rendered as
// its generated name), else "@" and its kind's name key.
MessageArg unit_ref(const Ent& unit);

// "@" and the kind's name key: the message argument naming a kind ("@unit.ogre").
MessageArg kind_ref(UnitKind kind);

// The translated cause of death of a `bane` byte: slain by a kind, snare, lightning, lava,
// water, or a fall for every other value.
std::string death_cause_text(uint8_t bane);

}  // namespace bm
