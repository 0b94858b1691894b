// text_widgets: word wrap by characters, block-character bars, the editor's flowing labels and
// the standard button, all measured in characters of the 6x8 font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// The running position of a wrapping row of labels, owned by the caller.
struct FlowCursor {
    uint32_t rows = 0;  // times the row has wrapped
    float x = 0.0f;     // where the next label goes
    float y = 0.0f;
    float left = 0.0f;   // where a wrapped row starts again
    float right = 0.0f;  // the x a label may not pass
};

constexpr Color button_fill = unit_color(0.13f, 0.09f, 0.08f);
constexpr Color button_fill_hovered = unit_color(0.35f, 0.22f, 0.10f);
constexpr Color button_hovered = unit_color(0.95f, 0.80f, 0.40f);
constexpr Color label_color = unit_color(0.90f, 0.86f, 0.78f);

// The lines of `text` for a width of `width` character cells (0 counts as 1; an invisible
// character takes none): paragraphs at line feeds, words at single spaces, over-long words cut;
// no empty line at the end.
std::vector<std::string> wrap_text(std::string_view text, size_t width);
// The same for a line of figures joined by " · " ("Room for 5 more · arrival pace 87%"): broken
// at its joins first, the dot left at the end of the line, so that no figure is parted from its
// name; a figure wider than a line is wrapped on its own.
std::vector<std::string> wrap_figures(std::string_view text, size_t width);

// As wrap_text, for texts that quote a file's name or a path: a word longer than a line is broken
// where it goes on with a mark, each piece but its last ending in "…", after a '/', '\\', '_', '-'
// or '.' where the second half of the line has one, so that no name reads as cut off.
std::vector<std::string> wrap_marked(std::string_view text, size_t width);

// A bar of `cells` character cells from (x, y) filled to `fraction` (clamped to 0..1) in
// eighths: full blocks, then one partial block over a shade, then shades in the dimmed colour.
// Zero or fewer cells draw nothing.
void draw_block_bar(Gfx& gfx, const BitmapFont& font, int32_t cells, Color color, float x, float y,
                    float fraction, float scale);

// Draws `label` at the cursor at glyph scale 2 x ui_scale, first starting a new row when it would
// pass `right` (never at the very start of a row), and advances the cursor.
void draw_label_centered(FlowCursor& cursor, Gfx& gfx, const BitmapFont& font, std::string_view label,
                         float ui_scale);

// A filled, outlined button with its label centred, drawn at 2 x ui_scale, else at ui_scale,
// else shortened with "…" to fit the rectangle less 8 pixels.
void draw_button(Gfx& gfx, const BitmapFont& font, Rect rect, std::string_view label, bool hovered,
                 Color outline, float ui_scale);

}  // namespace bm
