// world_records: names of spells and goal kinds.
#include "model/world_records.h"

namespace bm {

namespace {

// Turns a spell or goal kind into its fixed name by using the enum value as an array index, so
// both tables must keep the enumerators' order: Freeze, value 8, reads the ninth entry.
constexpr std::array<std::string_view, spell_count> spell_names = {
    "Eye", "CaveIn", "Haste", "Stoneskin", "GoldRain", "Invisible", "Plague", "Quake", "Freeze",
};
constexpr std::array<std::string_view, goal_kind_count> goal_names = {
    "Shards", "Heart", "KillAll", "Loot", "Towers", "Survive", "Rivals", "Springs", "Freed",
};

}  // namespace

std::string_view spell_name(Spell spell) { return spell_names[static_cast<size_t>(spell)]; }
std::string_view goal_kind_name(GoalKind kind) { return goal_names[static_cast<size_t>(kind)]; }

}  // namespace bm
