// trigger_panel: the settings row of a trigger's condition, its zone, side and unit kind pickers,
// and the editor's list of unit kind names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"
#include "model/script_records.h"

namespace bm {

// Every unit kind but Trader, in the editor's own order.
inline constexpr std::array<std::string_view, 30> unit_kind_choices = {
    "Worker", "Kobold",  "Spider",  "Mage",   "Ogre",       "Jailer",   "Priestess", "Chainbreaker",
    "Bat",    "Gargoyle", "Owl",    "Wyrm",   "Cogling",    "Revenant", "Knight",    "Archer",
    "Priest", "Dwarf",   "Paladin", "Giant",  "Fairy",      "BattleMage", "Ram",     "Catapult",
    "CaveBear", "Beetle", "Thief",  "Monk",   "Ranger",     "Inquisitor"};

inline constexpr std::array<std::string_view, 14> trigger_room_names = {
    "Treasury", "Lair",   "Farm",   "Training", "Library",   "Torture", "Temple",
    "Aerie",    "Forge",  "Prison", "Graveyard", "GuardPost", "Arena",  "Altar"};

inline constexpr std::array<std::string_view, 9> trigger_spell_names = {
    "Eye", "CaveIn", "Haste", "Stoneskin", "GoldRain", "Invisible", "Plague", "Quake", "Freeze"};

inline constexpr std::array<std::string_view, 6> compare_ops = {"<", "<=", "=", "!=", ">=", ">"};

// The label of a unit kind name: "any kind" for the empty name, the kind's translated name for a
// known kind (case-insensitive), else the name itself.
std::string unit_kind_label(std::string_view name);

// The label of a side number: anyone, Player, Heroes, the rival masters; anyone outside 0 to 4.
std::string side_label(int32_t side);

// The names of the mission's zones to pick from, each once, in list order: two zones that share a
// name are one choice (the campaign's checks name the shared name).
std::vector<std::string> zone_choice_names(const std::vector<ZoneDoc>& zones);

// The settings row of `kind` from (x, y), edited in place; every widget's id comes from
// `panel_id`. A widget that would pass `right` goes to a new line 32 s lower; the number of lines
// the row took is returned.
size_t block_settings_panel(Gfx& gfx, EditorState& ed, const BitmapFont& font, uint64_t panel_id, TriggerKind& kind,
                            const std::vector<std::string>& zone_names, float x, float y, float right,
                            const std::vector<std::string>& variable_names);

}  // namespace bm
