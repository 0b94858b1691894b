// Tests that the font sheets hold the fonts they are made from: every printable ASCII glyph of
// both sheets against the bitmap fonts kept beside the sheet generator.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/assets.h"
#include "gfx/glyph_atlas.h"

namespace bm {
namespace {

using Glyph = std::array<uint8_t, 8>;  // rows top to bottom, bit 5 = leftmost of six columns

constexpr int font_ascent = 7;  // rows above the baseline in a 6 x 8 cell

// The glyphs of a BDF font, placed in the 6 x 8 cell on the common baseline the way the
// generator places them: five columns, row 6 the last above the baseline.
std::map<int, Glyph> read_bdf(const std::string& path) {
    std::map<int, Glyph> glyphs;
    std::ifstream in(path);
    std::string line;
    int code = -1;
    int width = 0, height = 0, xoff = 0, yoff = 0;
    bool in_bitmap = false;
    int row = 0;
    Glyph glyph{};
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "ENCODING") {
            words >> code;
        } else if (key == "BBX") {
            words >> width >> height >> xoff >> yoff;
        } else if (key == "BITMAP") {
            in_bitmap = true;
            row = 0;
            glyph = Glyph{};
        } else if (key == "ENDCHAR") {
            if (code >= 0) glyphs[code] = glyph;
            in_bitmap = false;
            code = -1;
        } else if (in_bitmap) {
            const int r = font_ascent - (yoff + height) + row++;
            const unsigned byte = static_cast<unsigned>(std::stoul(key, nullptr, 16));
            if (r >= 0 && r < 8) glyph[r] = static_cast<uint8_t>((((byte << (xoff > 0 ? xoff : 0)) >> 3) & 0x1F) << 1);
        }
    }
    return glyphs;
}

Glyph sheet_cell(const Image& sheet, int x0, int y0) {
    Glyph g{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 6; ++c)
            if (pixel_at(sheet, x0 + c, y0 + r).a != 0) g[r] |= static_cast<uint8_t>(0x20 >> c);
    return g;
}

std::string picture(const Glyph& g) {
    std::string out;
    for (uint8_t row : g) {
        out += '\n';
        for (int c = 0; c < 6; ++c) out += (row & (0x20 >> c)) ? '#' : '.';
    }
    return out;
}

struct Sheets {
    Image unicode;
    Image code_page;
};

const Sheets& embedded_sheets() {
    static const Sheets sheets = [] {
        Result<Image> unicode = decode_image(find_asset("fonts/unicode.png").value_or(""));
        Result<Image> code_page = decode_image(find_asset("fonts/cp437.png").value_or(""));
        EXPECT_TRUE(unicode.ok() && code_page.ok());
        return Sheets{unicode.ok() ? *unicode : Image{}, code_page.ok() ? *code_page : Image{}};
    }();
    return sheets;
}

// Both sheets draw printable ASCII from 5x8, except the full stop, which comes from 5x7 (5x8's
// is a diamond that reads as a plus); the space is blank.
TEST(FontSheetSource, EveryPrintableAsciiGlyphOfBothSheetsIsTheSourceFonts) {
    const std::map<int, Glyph> font8 = read_bdf(BM_FONT_SOURCE_DIR "/5x8.bdf");
    const std::map<int, Glyph> font7 = read_bdf(BM_FONT_SOURCE_DIR "/5x7.bdf");
    ASSERT_GE(font8.size(), 95u);
    ASSERT_GE(font7.size(), 95u);
    const Sheets& sheets = embedded_sheets();
    for (int code = 0x20; code <= 0x7E; ++code) {
        SCOPED_TRACE(std::string("U+") + std::to_string(code) + " '" + static_cast<char>(code) + "'");
        const Glyph want = code == ' ' ? Glyph{} : (code == '.' ? font7.at(code) : font8.at(code));
        if (code != ' ') {
            bool inked = false;
            for (uint8_t row : want) inked = inked || row != 0;
            ASSERT_TRUE(inked);
        }
        // Both sheets keep ASCII at the code point's own cell: row code / 16, column code % 16.
        const Glyph main_cell = sheet_cell(sheets.unicode, 6 * (code % 16), 8 * (code / 16));
        const Glyph page_cell = sheet_cell(sheets.code_page, 6 * (code % 16), 8 * (code / 16));
        EXPECT_EQ(main_cell, want) << "main sheet" << picture(main_cell) << "\nwanted" << picture(want);
        EXPECT_EQ(page_cell, want) << "code-page sheet" << picture(page_cell) << "\nwanted" << picture(want);
    }
}

// The full stop is one square dot sitting on the baseline with nothing above it, like the
// colon's lower dot.
TEST(FontSheetSource, TheFullStopIsADotOnTheBaseline) {
    const Sheets& sheets = embedded_sheets();
    for (const Image* sheet : {&sheets.unicode, &sheets.code_page}) {
        const Glyph stop = sheet_cell(*sheet, 6 * ('.' % 16), 8 * ('.' / 16));
        const Glyph colon = sheet_cell(*sheet, 6 * (':' % 16), 8 * (':' / 16));
        const Glyph dot{0, 0, 0, 0, 0, 0b011000, 0b011000, 0};
        EXPECT_EQ(stop, dot) << picture(stop);
        EXPECT_EQ(stop[5], colon[5]);
        EXPECT_EQ(stop[6], colon[6]);
    }
}

}  // namespace
}  // namespace bm
