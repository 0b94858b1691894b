// tools: the player's tools, the fixed table of 52 tool slots, their descriptions and icons, the
// seven command-bar categories and whether a slot may be used.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace bm {

struct Game;

enum class ToolTag : uint8_t {
    Dig, Hand, Room, Sell, Flag, Lightning, Heal, Summon, Tower, Bridge, Steel, Drawbridge, Wall,
    Siege, Forge, Spell, Order,
};

// A tag with its argument: the room kind (0-13) in `room` for Room, the byte in `arg` for Tower,
// Siege, Forge, Spell and Order; the other variants carry nothing.
struct Tool {
    ToolTag tag = ToolTag::Dig;
    uint8_t arg = 0;
    uint64_t room = 0;
};

// Same tag and, where the variant has one, the same argument.
bool operator==(const Tool& a, const Tool& b);

constexpr size_t tool_table_size = 52;

// The tool of a slot; slot must be below 52.
Tool tool_at_slot(uint64_t slot);
// The first slot holding the tool; 0 when none does.
uint64_t tool_slot(const Tool& tool);

struct ToolInfo {
    std::string label;
    std::string name;
    std::string desc;
    uint32_t icon = 0;
};

// Translated label, name and description and the world-atlas icon cell. A room kind above 12
// describes the altar.
ToolInfo tool_info(const Tool& tool);
// The id used in the tool's message keys ("order_guard").
std::string tool_id(const Tool& tool);

constexpr size_t tool_category_count = 7;

struct ToolCategory {
    const char* key;
    std::span<const uint64_t> slots;
};

const ToolCategory& tool_category(size_t index);

// Whether the acting master may use the slot: the `known` flags when there are any (slots past
// their end count as known), else the mission's `tools` flags (past their end, or without a
// mission: available). The palette's Forge rule for siege engines is separate.
bool tool_available(const Game& game, uint64_t slot);
// The palette's view: siege engines also need a Forge tile of the acting master.
bool tool_available_in_palette(const Game& game, uint64_t slot);

// The level a room upgrade of the library's research raises its room to ("II" or "III"), and
// the upgrade as the player reads it, the room's name before it ("Lair II"). Steps 0-15.
std::string room_upgrade_level(size_t step);
std::string room_upgrade_name(size_t step);

}  // namespace bm
