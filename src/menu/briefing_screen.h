// briefing_screen: a mission's briefing: story, goals, time limit, and for a built-in mission the
// tools it brings and what comes along from the last mission; Start when opened from the chooser.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "campaign/mission_doc.h"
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

// The briefing of a document's mission: its story, its goals and its time limit.
std::vector<BriefingLine> doc_briefing_lines(const DocBriefing& briefing, size_t width);

// Keeps `kept` the briefing of `mission` (none without one), copying only when it changed.
void keep_doc_briefing(std::optional<DocBriefing>& kept, const MissionDoc* mission, uint64_t index);

// Where the Goals of a running match were asked for, and so where their Back leads.
enum class GoalsFrom : uint8_t { PauseMenu, Match };

// The Goals of the running match: the briefing of the mission being played, over the pause menu
// or the match it returns to. Nothing outside a mission.
void open_goals_briefing(MenuState& menu, GoalsFrom from);

void draw_briefing_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
