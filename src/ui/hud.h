// hud: the in-game HUD drawn each frame from the Game: the resource bar, the boss bar, the bottom
// panel with the command bar, the minimap, goals, hover information, the message feed and the
// windows, recording the rectangles the next frame's click resolution tests.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/pixel_presentation.h"
#include "model/settings.h"
#include "model/world_records.h"
#include "ui/hud_state.h"
#include "ui/minimap.h"

namespace bm {

struct Game;

// One line of the hover information: its text and colour.
struct HoverLine {
    std::string text;
    Color color;
};

// A piece of a top-bar row: text, a six-cell bar, or a one-cell gap.
enum class SegmentKind : uint8_t { Text, Bar, Gap };

struct BarSegment {
    SegmentKind kind = SegmentKind::Gap;
    std::string text;
    Color color;
    float fraction = 0.0f;
    // A text that gives way where the bar lacks room, before any row does: `whole` shortened
    // with its mark, to no fewer than `shortest` cells, then `after` kept whole (a room's level).
    // With `shortest` 0 the text never gives way; `cells` is the room it was shortened to, 0
    // while it is whole.
    std::string whole;
    std::string after;
    size_t shortest = 0;
    size_t cells = 0;
};

struct TopBarRow {
    std::vector<BarSegment> segments;
    // How long the row stays when the bar has no room for all: the lowest give way first.
    uint8_t keep = 0;
};

// Width in cells: characters of its texts, 6 per bar, 1 per gap.
int32_t row_width(const TopBarRow& row);

// The rows of the acting master's top bar, in their final order.
std::vector<TopBarRow> top_bar_rows(const Game& game, const Settings& settings);

struct RowPlace {
    int32_t line = 0;
    int32_t column = 0;
};

// Places rows left to right on at most three lines from column 2; rows that do not fit, and all
// after them, are left out (fewer places than rows).
std::vector<RowPlace> flow_top_bar(std::span<const TopBarRow> rows, int32_t cols);

// The rows as the bar shows them in `cols` cells: all of them where they flow onto the three
// lines; else a text that may give way (the research row's name) is shortened as far as it needs,
// down to its shortest; past that the rows that give way first (the volume, the army, the weather, …) are left out,
// never the payday, the research, the next wave, the gold or the core while the rest has room, and
// a "…" row closes the bar to say that rows are left out. Returns each shown row's place.
std::vector<RowPlace> fit_top_bar(std::vector<TopBarRow>& rows, int32_t cols);

// The boss shown: the alive, free unit with a boss mark and the most hit points, the later one
// on a tie.
std::optional<size_t> shown_boss(const Game& game);

// A goal's line for the goals panel, and whether it is met.
std::pair<std::string, bool> goal_line(const Game& game, const Goal& goal);

// Everything the HUD draws with beyond the Game.
struct HudInputs {
    TextureId world_atlas;
    HudView view;
    std::span<const HoverLine> hover;
    double now = 0.0;
    // The match is held with the pause key, named here: its box goes over the bars and the feed,
    // beneath the hover, the palette, the windows and the tooltip.
    std::optional<std::string> pause_key;
};

// Draws the HUD over the view. Reads the Game (with the viewer's master swapped in) without
// changing it; of `hud` writes only the recorded rectangles and buttons, the minimap cache,
// `top_height`, `overview_rect`, the clamped `list_scroll`, the trimmed feed lists and, in touch
// mode, an expired `flash`.
void draw_hud(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const InterfaceCells& cells,
              const Settings& settings, const HudInputs& inputs);

}  // namespace bm
