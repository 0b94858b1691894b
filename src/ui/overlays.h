// overlays: the boxes laid over the play view: the spectator banner, the help page and the
// pause box.
#pragma once

#include <string>
#include <vector>

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "ui/hud_state.h"

namespace bm {

struct Game;

// The banner of a viewer who lost a network match and now watches, under the top bar.
void draw_spectator_banner(Gfx& gfx, const HudState& hud, const BitmapFont& font, const InterfaceCells& cells);

// One line of the help page with its colour.
struct HelpLine {
    std::string text;
    Color color;
};

// Whether the help page keeps the blank lines between its parts (Spaced) or drops them to fit a
// short screen (Compact).
enum class HelpSpacing : uint8_t { Spaced, Compact };

// The help page's lines for `columns` cells: keyboard or touch controls, first steps, the start line.
std::vector<HelpLine> help_lines(bool touch, int32_t columns, HelpSpacing spacing = HelpSpacing::Spaced);

// The help page; covers the whole screen in `panels`.
void draw_help(Gfx& gfx, HudState& hud, const BitmapFont& font, const InterfaceCells& cells);

// The box of a paused match.
void draw_pause_box(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells);

}  // namespace bm
