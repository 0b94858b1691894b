// campaign_chooser_screen: the built-in campaign's mission choice: one row per mission, the
// accomplished ones marked, the unreachable ones locked, and the progress line.
#pragma once

#include <string>

#include "campaign/progress.h"
#include "menu/menu_widgets.h"

namespace bm {

constexpr size_t campaign_mission_count = 30;

// Flags beyond the list count as not done.
bool mission_done(const Progress& progress, size_t index);
// A mission can be played once the one before it is done, or when it is done itself.
bool mission_open(const Progress& progress, size_t index);
// Accomplished missions among the campaign's 30.
size_t missions_done(const Progress& progress);
// "► 05  The Neighbour": marker, two-digit number and title (locked ones hide theirs).
std::string chooser_row_text(const Progress& progress, size_t index, const std::string& title_key);

void draw_campaign_chooser_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
