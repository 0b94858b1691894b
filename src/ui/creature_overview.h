// creature_overview: the window listing the player's creatures by kind with mood, wage, job and
// health, the gold gifts to allies, and the tab of the creatures fallen in this match.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/ent.h"
#include "ui/hud_state.h"

namespace bm {

struct Game;

// The message key of what the unit is doing now.
std::string job_text_key(const Ent& unit);

// One line of the living list: kind headers have no unit and health -1.
struct OverviewLine {
    std::string text;
    Color color;
    std::optional<uint32_t> unit;
    float health = -1.0f;
};

// Head count, wage bill and mean mood (percent) of the acting side's own creatures. The wage bill
// is the gold the next payday gives them, talents included; the mood is 0 without creatures.
struct OverviewSummary {
    uint64_t count = 0;
    int64_t wages = 0;
    int32_t mood = 0;
};

OverviewSummary overview_summary(const Game& game);
// Kinds by head count (largest first, ties by first appearance), each with its creatures by
// level (highest first, ties in list order). A row holds `row_chars` characters; a job text too
// long for the job column (what is left after the first 34) gets a line of its own under the
// name, wrapped there if need be, which belongs to the same creature and carries no health.
std::vector<OverviewLine> overview_lines(const Game& game, size_t row_chars = 46);
// Newest first, two lines each; one line when the hall is empty.
std::vector<std::pair<std::string, Color>> fallen_lines(const Game& game);

// Draws the window with its bottom edge at `bottom` where it fits; records its rectangle,
// buttons (kinds 6-10) and the clamped list scroll.
// The window's rectangle for a bottom edge `bottom`, clear of the top bar.
HudRect overview_window_rect(const HudState& hud, const HudGrid& grid, float bottom);
void draw_overview(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid,
                   float bottom);

}  // namespace bm
