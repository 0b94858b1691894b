// bitmap_font: glyph lookup, text drawing and the box-drawing frames.
#include "gfx/bitmap_font.h"

#include <cmath>

#include "base/numeric.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/short_text.h"

namespace bm {

// Maps code points to atlas cells and paints text, frames and titled panels as textured quads
// through Gfx. A lookup tries the main sheet's five bands, then the code-page sheet through this
// table, then a substitute character and at last the question mark; a cell without ink counts as
// absent and passes the search on. Panels are built on frames, and frames and text on single
// glyphs, so a change to the lookup reaches them all. Order matters in a panel: fill, border, the
// patch under the title, then the title.
const uint32_t code_page_437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0000, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F2, 0x00F6, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

namespace {

constexpr int32_t code_page_x = 480;
constexpr uint32_t question_mark = 0x3F;

// The main sheet's cell index of a code point, or -1 outside its five bands.
int32_t main_cell_index(uint32_t cp) {
    int32_t band = 0;
    uint32_t e = 0;
    if (cp <= 0x02FF) {
        band = 0, e = cp;
    } else if (cp >= 0x0310 && cp <= 0x05FF) {
        band = 1, e = cp - 0x0310;
    } else if (cp >= 0x0600 && cp <= 0x06FF) {
        band = 2, e = cp - 0x0600;
    } else if (cp >= 0x2000 && cp <= 0x21FF) {
        // Subtracting 0x1F00 makes this range start at e = 0x100, right after the 0x0600 block,
        // which takes e from 0 to 0xFF in the same band.
        band = 2, e = cp - 0x1F00;
    } else if (cp >= 0x2200 && cp <= 0x24FF) {
        band = 3, e = cp - 0x2200;
    } else if (cp >= 0x2500 && cp <= 0x27FF) {
        band = 4, e = cp - 0x2500;
    } else {
        return -1;
    }
    // A band is 16 cells wide and five of them fill a row of 80. U+2588 has band 4 and e = 136, so
    // row 8 and column 64 + 8, which is cell 712.
    return static_cast<int32_t>((e / 16) * 80 + 16 * static_cast<uint32_t>(band) + e % 16);
}

// The code-page cell of a code point, or -1; cell 0 is never chosen.
int32_t code_page_index(uint32_t cp) {
    if (cp == 0x00F2) return 148;
    if (cp == 0x00F6) return 149;
    // Cell 127 lies outside both scans below, so it needs its own test. The scans also leave out
    // cells 0 and 32, whose zero entries would otherwise match code point 0.
    if (cp == 0x2302) return 127;
    if (cp >= 0x20 && cp <= 0x7E) return static_cast<int32_t>(cp);
    for (int32_t n = 1; n <= 31; ++n)
        if (code_page_437[n] == cp) return n;
    for (int32_t n = 128; n <= 255; ++n)
        if (code_page_437[n] == cp) return n;
    return -1;
}

uint32_t fallback_of(uint32_t cp) {
    switch (cp) {
        case 0x2013:
        case 0x2014:
            return '-';
        case 0x2018:
        case 0x2019:
        case 0x201A:
            return '\'';
        case 0x201C:
        case 0x201D:
        case 0x201E:
            return '"';
        case 0x2026:
            return '.';
        case 0x2713:
        case 0x2714:
            return 0x221A;
        case 0x1E9E:
            return 0x00DF;
        default:
            return 0;
    }
}

void draw_cell(Gfx& gfx, const BitmapFont& font, GlyphCell cell, float x, float y, float scale,
               Color color) {
    TextureDraw draw;
    draw.source = {static_cast<float>(cell.x), static_cast<float>(cell.y), glyph_width, glyph_height};
    draw.size = {glyph_width * scale, glyph_height * scale};
    draw.tint = color;
    // The position is floored but the size is not: at scale 1.25 a glyph starts on a whole unit
    // and measures 7.5 x 10.
    gfx.draw_texture(font.atlas, {std::floor(x), std::floor(y)}, draw);
}

}  // namespace

std::optional<GlyphCell> glyph_cell(const BitmapFont& font, uint32_t cp) {
    const int32_t index = main_cell_index(cp);
    // The size test makes a short or empty ink list count as blank instead of being read past its
    // end. Cell 712 gives x = 6 * 72 = 432 and y = 8 * 8 = 64.
    if (index >= 0 && static_cast<size_t>(index) < font.ink.size() && font.ink[index] != 0)
        return GlyphCell{glyph_width * (index % 80), glyph_height * (index / 80)};
    const int32_t n = code_page_index(cp);
    if (n < 0 || static_cast<size_t>(n) >= font.ink437.size() || font.ink437[n] == 0) return std::nullopt;
    return GlyphCell{code_page_x + glyph_width * (n % 16), glyph_height * (n / 16)};
}

GlyphCell glyph_cell_or_fallback(const BitmapFont& font, uint32_t cp) {
    if (cp != bad_code_point) {
        if (auto cell = glyph_cell(font, cp)) return *cell;
        if (uint32_t fallback = fallback_of(cp))
            if (auto cell = glyph_cell(font, fallback)) return *cell;
    }
    const size_t main_question = 255;  // U+003F: row 3, column 15
    // The literal positions are cell 255 of the main sheet and cell 63 of the code-page sheet, so
    // they must change along with the cell size or layout. With neither inked, the atlas's
    // top-left cell is returned.
    if (font.ink.size() >= 256 && font.ink[main_question] != 0) return {90, 24};
    if (font.ink437.size() > question_mark && font.ink437[question_mark] != 0) return {570, 24};
    return {0, 0};
}

void draw_glyph(Gfx& gfx, const BitmapFont& font, uint32_t cp, float x, float y, float scale, Color color) {
    // A joiner or a variation selector is shown as nothing, not as "?".
    if (is_default_ignorable(cp)) return;
    draw_cell(gfx, font, glyph_cell_or_fallback(font, cp), x, y, scale, color);
}

float draw_text(Gfx& gfx, const BitmapFont& font, std::string_view text, float x, float y, float scale,
                Color color) {
    const float advance = glyph_width * scale;
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = next_code_point(text, pos);
        // Tested here as well as in draw_glyph(), since the advance has to be skipped too.
        if (is_default_ignorable(cp)) continue;
        if (cp != ' ') draw_glyph(gfx, font, cp, x, y, scale, color);
        // x keeps its fraction and only the drawn position is floored, so rounding does not build
        // up: from 0 at scale 1.25 the glyphs land at 0, 7, 15 and 22.
        x += advance;
    }
    return x;
}

void fill_rect_inked(Gfx& gfx, const BitmapFont* font, Rect rect, Color color) {
    const std::optional<GlyphCell> block = font != nullptr ? glyph_cell(*font, 0x2588) : std::nullopt;
    if (!block) {
        gfx.draw_rect(rect, color);
        return;
    }
    TextureDraw draw;
    // These 2 x 2 pixels at the middle of the 6 x 8 cell keep clear of its edges, so a stretched
    // fill picks up nothing from neighbouring cells.
    draw.source = {static_cast<float>(block->x + 2), static_cast<float>(block->y + 3), 2.0f, 2.0f};
    draw.size = {rect.w, rect.h};
    draw.tint = color;
    gfx.draw_texture(font->atlas, {rect.x, rect.y}, draw);
}

// Layout relies on this matching the distance draw_text() moves x, so text_cells() and that loop
// must skip the same characters.
float text_width(std::string_view text, float scale) {
    return static_cast<float>(text_cells(text)) * glyph_width * scale;
}

void draw_frame(Gfx& gfx, const BitmapFont& font, int32_t columns, int32_t rows, FrameLine line,
                Color border, Color fill, float x, float y, float scale) {
    const float cell_w = glyph_width * scale, cell_h = glyph_height * scale;
    gfx.draw_rect({x, y, cell_w * static_cast<float>(columns), cell_h * static_cast<float>(rows)}, fill);
    if (columns < 1 || rows < 1) return;
    const bool dbl = line == FrameLine::Double;
    const uint32_t horizontal = dbl ? 0x2550 : 0x2500, vertical = dbl ? 0x2551 : 0x2502;
    const uint32_t top_left = dbl ? 0x2554 : 0x250C, top_right = dbl ? 0x2557 : 0x2510;
    const uint32_t bottom_left = dbl ? 0x255A : 0x2514, bottom_right = dbl ? 0x255D : 0x2518;
    auto put = [&](uint32_t cp, int32_t i, int32_t j) {
        draw_glyph(gfx, font, cp, x + cell_w * static_cast<float>(i), y + cell_h * static_cast<float>(j),
                   scale, border);
    };
    // Each column puts its top and bottom cells, and the outer columns add the verticals between
    // them. A 3 x 3 frame takes 8 glyphs; with one row only the top edge is drawn, and with one
    // column the left-hand corners are used.
    for (int32_t i = 0; i < columns; ++i) {
        const bool first = i == 0, last = i == columns - 1;
        put(first ? top_left : last ? top_right : horizontal, i, 0);
        if (first || last)
            for (int32_t j = 1; j <= rows - 2; ++j) put(vertical, i, j);
        if (rows >= 2) put(first ? bottom_left : last ? bottom_right : horizontal, i, rows - 1);
    }
}

void draw_panel(Gfx& gfx, const BitmapFont& font, int32_t columns, int32_t rows, FrameLine line,
                Color border, Color fill, float x, float y, float scale, std::string_view title,
                Color title_color) {
    draw_frame(gfx, font, columns, rows, line, border, fill, x, y, scale);
    if (title.empty()) return;
    const float cell_w = glyph_width * scale, cell_h = glyph_height * scale;
    // A title longer than the frame's top edge is shortened with its mark, never run past it.
    const size_t room = columns > 4 ? static_cast<size_t>(columns - 4) : 0;
    // title is only a view, so the shortened text is held in a local that outlives the draws
    // below.
    const std::string shortened = shorten_text(title, room);
    title = shortened;
    // The label is the title between two spaces; the spaces are never drawn.
    const int64_t n = static_cast<int64_t>(text_cells(title)) + 2;
    // The 5 stands for two caps, two corners and one cell of plain border. A 4-cell title has n =
    // 6 and needs 11 columns: caps at 1 and 8, text at 3 to 6, border at 9, corner at 10.
    if (n + 5 <= columns) {
        const float x0 = x + cell_w;
        // Glyphs have transparent backgrounds, so the top border must be painted out before the
        // label goes over it.
        gfx.draw_rect({x0, y, static_cast<float>(n + 2) * cell_w, cell_h}, fill);
        const bool dbl = line == FrameLine::Double;
        draw_glyph(gfx, font, dbl ? 0x2561 : 0x2574, x0, y, scale, border);
        draw_text(gfx, font, title, x0 + 2 * cell_w, y, scale, title_color);
        draw_glyph(gfx, font, dbl ? 0x255E : 0x2576, x0 + cell_w * static_cast<float>(n + 1), y, scale,
                   border);
        return;
    }
    // Without caps the label starts one cell further in: the same 4-cell title in 10 columns
    // clears cells 2 to 7 and keeps its text at 3 to 6.
    const float x0 = x + 2 * cell_w;
    gfx.draw_rect({x0, y, static_cast<float>(n) * cell_w, cell_h}, fill);
    draw_text(gfx, font, title, x0 + cell_w, y, scale, title_color);
}

}  // namespace bm
