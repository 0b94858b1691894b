// abilities: the table of the special ability each unit kind gains at a level.
#pragma once

#include "model/ent.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace bm {

struct CreatureAbility {
    std::string_view name;
    uint32_t level = 0;      // unlocked from this level on
};

// The ability of a kind, if it has one.
std::optional<CreatureAbility> creature_ability(UnitKind kind);

}  // namespace bm
