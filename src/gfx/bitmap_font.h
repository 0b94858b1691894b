// bitmap_font: the 6x8 pixel font: which atlas cell draws a code point, and drawing and
// measuring text and the box-drawing frames and panels built on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "gfx/gfx.h"

namespace bm {

constexpr int32_t glyph_width = 6;   // pixels per character at scale 1, whatever it is
constexpr int32_t glyph_height = 8;
constexpr size_t main_sheet_cells = 3840;  // 80 x 48 cells, x 0..479 of the atlas
constexpr size_t code_page_cells = 256;    // 16 x 16 cells, x 480..575

// The glyph atlas that every text is drawn from: white glyphs on transparent, nearest
// filtering, 576 x 384 pixels. The ink flags say which cells hold a glyph (1) and which are
// blank (0), row-major.
struct BitmapFont {
    std::vector<uint8_t> ink;      // main sheet, main_sheet_cells entries
    std::vector<uint8_t> ink437;   // code-page sheet, code_page_cells entries
    TextureId atlas;
};

// Top-left pixel of a glyph cell in the atlas.
struct GlyphCell {
    int32_t x = 0;
    int32_t y = 0;
};

// The code-page-437 cell order of the code-page sheet (cells 148 and 149 hold U+00F2 and
// U+00F6, the other way round from the standard page); 0 for cells 0 and 32.
extern const uint32_t code_page_437[256];

enum class FrameLine : uint8_t { Single, Double };

// The inked cell that draws `code_point`: the main sheet first, else the code-page sheet;
// none when neither has ink for it.
std::optional<GlyphCell> glyph_cell(const BitmapFont& font, uint32_t code_point);

// The cell a character is drawn from after the fallbacks (dashes, quotes, check marks, the
// capital sharp s), ending at the question mark. bad_code_point draws the question mark.
GlyphCell glyph_cell_or_fallback(const BitmapFont& font, uint32_t code_point);

// One character with its top-left corner at (x, y), floored to whole pixels, 6 x 8 x scale,
// the white glyph tinted with `color`. A Default_Ignorable character draws nothing.
void draw_glyph(Gfx& gfx, const BitmapFont& font, uint32_t code_point, float x, float y, float scale,
                Color color);

// Draws UTF-8 text on one line: every code point advances 6 x scale, spaces are not drawn, a
// line feed shows as "?", each undecodable sequence as one "?"; a Default_Ignorable character
// is neither drawn nor advances. Returns the x after the last.
float draw_text(Gfx& gfx, const BitmapFont& font, std::string_view text, float x, float y, float scale,
                Color color);

// A filled rectangle painted from an inked pixel of the glyph texture (the middle of the full
// block), so that marks mixing text and rectangles stay on one texture and in one draw batch.
// Without a font, or when the full block has no ink, a plain filled rectangle.
void fill_rect_inked(Gfx& gfx, const BitmapFont* font, Rect rect, Color color);

// The text's cells (code points, not bytes, less the Default_Ignorable ones) x 6 x scale; spaces
// count.
float text_width(std::string_view text, float scale);

// A filled box of columns x rows character cells with a box-drawing border; the border is
// drawn only when both counts are at least 1.
void draw_frame(Gfx& gfx, const BitmapFont& font, int32_t columns, int32_t rows, FrameLine line,
                Color border, Color fill, float x, float y, float scale);

// A frame with `title` set into its top edge: between caps when the frame has room
// (title + 7 <= columns), else two cells in without caps, shortened with "…" when even that would
// run past the frame.
void draw_panel(Gfx& gfx, const BitmapFont& font, int32_t columns, int32_t rows, FrameLine line,
                Color border, Color fill, float x, float y, float scale, std::string_view title,
                Color title_color);

}  // namespace bm
