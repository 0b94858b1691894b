// unit_kinds: the static table of unit kinds, damage by level and gear, and room indices of tiles.
#pragma once

#include "model/ent.h"
#include "model/map.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bm {

struct UnitKindInfo {
    std::string_view name;   // message key of the kind's name
    float hp = 0.0f;         // at level 1 without gear
    float damage = 0.0f;     // one attack at level 1 without gear
    float reach = 0.0f;      // tiles
    float speed = 0.0f;      // tiles per second
    float cooldown = 0.0f;   // seconds between attacks
    uint32_t wage = 0;       // gold per payday at level 1
    uint32_t bounty = 0;     // reward for slaying it as a hero
};

const UnitKindInfo& unit_kind_info(UnitKind kind);

// 1, 1.1, 1.22, 1.38 for gear 0-3; more than 3 counts as 3.
float gear_factor(uint8_t gear);

// Hit points of a fresh unit of the kind at a level: base x (1 + 0.15 (level - 1)).
float max_hp_at_level(UnitKind kind, uint32_t level);

// Damage of one blow before talents, spells and defences.
float unit_damage(const Ent& unit);

// Room index 0-13 of a room tile kind.
struct RoomOfTile {
    bool is_room = false;
    uint8_t index = 0;
    bool operator==(const RoomOfTile&) const = default;
};
RoomOfTile room_of_tile(TileKind kind);
inline constexpr int room_kind_count = 14;

// The targets of all units whose job is Torment, in unit order.
std::vector<uint32_t> torment_targets(std::span<const Ent> units);

}  // namespace bm
