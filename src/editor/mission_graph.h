// mission_graph: the campaign page's graph of mission cards with their next and branch links:
// moving cards, linking, two-click deleting, panning and opening a mission; and the split of a
// goal string into its name and count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "campaign/mission_doc.h"
#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

struct NameCount {
    std::string name;
    uint32_t count = 0;
    bool operator==(const NameCount&) const = default;
};

// "Name(n)": the name before the first "(" as written, and n read as a decimal u32 after the
// trailing ")"s are dropped (one leading "+" allowed); 0 for anything else.
NameCount parse_name_count(std::string_view text);

// The shown text of one goal string: its translated label, with the count for the counted goals.
std::string goal_display_text(std::string_view goal);

// The card's goals line: the goal texts joined by ", ", cut to 30 characters.
std::string card_goals_line(const MissionDoc& mission);

// A card's rectangle in interface pixels for the graph point `pos` under the current pan.
Rect card_rect(const EditorState& ed, std::pair<float, float> pos);

// The graph step of the campaign page: draws and handles links, cards, dots, drags, the delete
// marks and the pan; may open a mission's page.
void run_mission_graph(Gfx& gfx, EditorState& ed, const BitmapFont& font);

// The question the delete mark of mission `index` asks: it names every other mission's "next" link
// and branch that leads to it, which the delete takes away too.
std::string mission_delete_question(const CampaignDoc& doc, size_t index);

// Removes mission `index` and every next and branch naming its key in the other missions.
void delete_mission(CampaignDoc& doc, size_t index);

}  // namespace bm
