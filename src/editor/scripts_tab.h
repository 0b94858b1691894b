// scripts_tab: the Scripts tab of the mission page: the special scripts and the triggers, each
// opening in the block-script editor; triggers are added, named, set up and deleted here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/mission_doc.h"
#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"

namespace bm {

// The trigger kinds in declaration order; the label key of each is "ed.trig." and its name.
constexpr std::array<std::string_view, 14> TRIGGER_KIND_NAMES = {
    "zone_enter", "zone_leave", "line_cross", "zone_claimed", "zone_dug", "zone_count", "timer",
    "unit_dies",  "tower_falls", "value",     "room_built",   "spell_cast", "slap",   "research"};

// The default condition of a kind name (compared byte for byte); none for any other name.
std::optional<TriggerKind> default_trigger(std::string_view name);

// "trigger{n}" with the first n from the trigger count + 1 that no trigger has as its name.
std::string new_trigger_name(const std::vector<TriggerDoc>& triggers);
// A new trigger: entering the first zone when the mission has zones, else a 60-second timer;
// once and active, with no blocks.
TriggerDoc new_trigger(const MissionDoc& mission);

// A zone kind whose zone names none of the mission's zones (exact comparison).
bool trigger_zone_missing(const TriggerKind& kind, const std::vector<ZoneDoc>& zones);

// Shows the block page for `target` of mission `mission`, its working state reset.
void open_block_page(EditorState& ed, ScriptTarget target, size_t mission);

// The tab's content for mission `mission` from `origin` (interface pixels), `width` wide (the
// content width). Opening a script shows Blocks(target, mission). Returns where the content ends,
// for the page to scroll by.
float draw_scripts_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission, Vec2 origin, float width);

}  // namespace bm
