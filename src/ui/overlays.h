// overlays: the boxes laid over the play view: the spectator banner, the help page and the
// pause box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "ui/help_page.h"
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

// The help page's lines for `columns` cells, each entry of `page` wrapped in its colour.
std::vector<HelpLine> help_lines(const std::vector<HelpEntry>& page, int32_t columns,
                                 HelpSpacing spacing = HelpSpacing::Spaced);

// The help page of `page`'s entries; covers the whole screen in `panels`. A page the screen
// cannot hold scrolls from `HudState.help_scroll`, its last entries (the way back) kept in view.
void draw_help(Gfx& gfx, HudState& hud, const BitmapFont& font, const InterfaceCells& cells,
               const std::vector<HelpEntry>& page);

// Moves the help's first shown line by `step` lines, within what the last drawing could show.
void scroll_help(HudState& hud, int32_t step);

// The box of a paused match; its hint names the key that takes the pause off (command_key).
HudRect pause_box_rect(const InterfaceCells& cells, std::string_view pause_key);
void draw_pause_box(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, std::string_view pause_key);

}  // namespace bm
