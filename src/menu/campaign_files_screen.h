// campaign_files_screen: the menu's view of the campaign document: its name, missions and
// problems, and the buttons that make, change, test, open and save it.
#pragma once

#include <string>
#include <vector>

#include "campaign/mission_doc.h"
#include "menu/menu_widgets.h"

namespace bm {

// A mission row's second line: its branches, else its next mission, else its goals, else the
// empty text; with zones or a text script, their counts follow.
std::string campaign_row_summary(const MissionDoc& mission);

// The problems joined by " | ", wrapped to `width` characters; at most the first three lines.
std::vector<std::string> campaign_problem_lines(const std::vector<std::string>& problems, size_t width);

void draw_campaign_files_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
