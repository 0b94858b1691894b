// briefing_screen: a built-in mission's briefing: story, goals, time limit, the tools it brings
// and what comes along from the last mission; Start when opened from the chooser.
#pragma once

#include <string>
#include <vector>

#include "campaign/progress.h"
#include "menu/menu_widgets.h"

namespace bm {

struct BriefingLine {
    std::string text;  // empty: a blank line
    Color colour;
};

// m:ss below an hour, else h:mm:ss.
std::string briefing_time(uint64_t seconds);

// The briefing of built-in mission `mission`, wrapped at `width` characters; empty for an index
// past the campaign.
std::vector<BriefingLine> briefing_lines(uint64_t mission, bool from_pause, const Progress& progress, size_t width);

void draw_briefing_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
