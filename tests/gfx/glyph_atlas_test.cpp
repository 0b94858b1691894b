// Tests of the glyph atlas: merging the sheets, decoding errors, and the embedded sheets'
// coverage of every language and of the cells the game expects inked or blank.
#include "gfx/glyph_atlas.h"

#include <gtest/gtest.h>

#include <string>

#include "base/assets.h"
#include "base/lang.h"
#include "base/utf8.h"
#include "gfx/recording_gfx.h"

namespace bm {
namespace {

// These tests check how two font sheets become one atlas with flags for the cells that hold ink,
// first on small hand-made images and then on the embedded sheets. The later tests share one
// merged atlas, built on first use by a helper and only read afterwards. A second helper turns a
// code point into its cell index in the main sheet, so that the ink flags and the drawn pixels can
// be looked up by character. The code-page sheet lies to the right of the main one, from x = 480
// on.
Image sheet(uint16_t w, uint16_t h) { return make_image(w, h); }

TEST(GlyphAtlas, MergesBothSheetsIntoWhiteOnTransparent) {
    Image unicode = sheet(480, 384);
    Image code_page = sheet(96, 128);
    set_pixel(unicode, 7, 9, {37, 53, 66, 255});    // cell 81
    set_pixel(unicode, 13, 0, {0, 0, 0, 129});      // alpha at the threshold
    set_pixel(unicode, 19, 0, {255, 255, 255, 128});  // just under it
    set_pixel(code_page, 0, 8, {172, 172, 145, 255});  // code-page cell 16
    set_pixel(code_page, 6, 8, {128, 255, 255, 255});  // red 128: not a glyph pixel on the code page
    set_pixel(unicode, 25, 0, {128, 0, 0, 255});       // ...but it is on the unicode sheet
    GlyphAtlasImage atlas = merge_font_sheets(unicode, code_page);
    EXPECT_EQ(atlas.image.width, 576);
    EXPECT_EQ(atlas.image.height, 384);
    EXPECT_EQ(pixel_at(atlas.image, 7, 9), white_color);
    EXPECT_EQ(pixel_at(atlas.image, 13, 0), white_color);
    EXPECT_EQ(pixel_at(atlas.image, 19, 0), transparent_color);
    EXPECT_EQ(pixel_at(atlas.image, 480, 8), white_color);
    EXPECT_EQ(pixel_at(atlas.image, 486, 8), transparent_color);
    EXPECT_EQ(pixel_at(atlas.image, 25, 0), white_color);
    EXPECT_EQ(pixel_at(atlas.image, 0, 0), transparent_color);
    // The main sheet has 480 / 6 = 80 columns and 384 / 8 = 48 rows, so 3840 cells; the code page
    // has 16 x 16 = 256.
    ASSERT_EQ(atlas.ink.size(), 3840u);
    ASSERT_EQ(atlas.ink437.size(), 256u);
    size_t inked = 0;
    for (uint8_t f : atlas.ink) inked += f;
    // Exactly cells 2, 4 and 81 count: the pixel at x = 19 falls in cell 3, but its alpha of 128
    // leaves that cell blank.
    EXPECT_EQ(inked, 3u);
    EXPECT_EQ(atlas.ink[81], 1);
    EXPECT_EQ(atlas.ink[2], 1);
    EXPECT_EQ(atlas.ink[4], 1);
    EXPECT_EQ(atlas.ink437[16], 1);
    EXPECT_EQ(atlas.ink437[17], 0);
}

TEST(GlyphAtlas, AnUndecodableSheetIsAFontError) {
    RecordingGfx gfx;
    std::string good(find_asset("fonts/cp437.png").value_or(""));
    // Empty input, plain text, and a PNG cut off after 60 bytes.
    for (std::string_view bad : {std::string_view{}, std::string_view{"not a picture"},
                                 std::string_view{good}.substr(0, 60)}) {
        SCOPED_TRACE(bad.size());
        Result<BitmapFont> font = build_bitmap_font(gfx, bad, good);
        ASSERT_FALSE(font.ok());
        EXPECT_EQ(font.error().rfind("font: ", 0), 0u) << font.error();
        // The prefix "font: " is six characters long, so a longer message must also give a reason.
        EXPECT_GT(font.error().size(), 6u);
        Result<BitmapFont> other = build_bitmap_font(gfx, good, bad);
        EXPECT_FALSE(other.ok());
    }
    // Both sheets have to decode before a texture is made, so a failure in either place leaves
    // none behind.
    EXPECT_EQ(gfx.count(GfxOp::MakeTexture), 0u);
}

struct EmbeddedSheets {
    GlyphAtlasImage atlas;
    BitmapFont font;
};

// If a sheet fails to decode, the atlas and font stay empty. The font gets only its ink flags
// here, so it serves for looking up glyphs, not for drawing.
const EmbeddedSheets& embedded() {
    static const EmbeddedSheets sheets = [] {
        EmbeddedSheets s;
        Result<Image> unicode = decode_image(find_asset("fonts/unicode.png").value_or(""));
        Result<Image> code_page = decode_image(find_asset("fonts/cp437.png").value_or(""));
        EXPECT_TRUE(unicode.ok() && code_page.ok());
        if (!unicode.ok() || !code_page.ok()) return s;
        EXPECT_EQ(unicode->width, 480);
        EXPECT_EQ(unicode->height, 384);
        EXPECT_EQ(code_page->width, 96);
        EXPECT_EQ(code_page->height, 128);
        s.atlas = merge_font_sheets(*unicode, *code_page);
        s.font.ink = s.atlas.ink;
        s.font.ink437 = s.atlas.ink437;
        return s;
    }();
    return sheets;
}

TEST(EmbeddedFont, EveryLanguageHasAGlyphForEachOfItsCharacters) {
    size_t files = 0;
    for (const EmbeddedAsset& asset : embedded_assets()) {
        if (asset.path.rfind("lang/", 0) != 0 || asset.path.size() < 4 ||
            asset.path.substr(asset.path.size() - 4) != ".txt")
            continue;
        ++files;
        std::string missing;
        for (const auto& [key, text] : parse_language_text(asset.data))
            for (size_t pos = 0; pos < text.size();) {
                uint32_t cp = next_code_point(text, pos);
                if (cp == ' ' || glyph_cell(embedded().font, cp)) continue;
                missing += " U+" + std::to_string(cp) + " in " + key;
                break;
            }
        EXPECT_TRUE(missing.empty()) << asset.path << ":" << missing.substr(0, 300);
    }
    // Without this count the test would also pass if the path filter matched no files.
    EXPECT_EQ(files, 18u);
}

// Both ends belong to the range.
struct Range {
    uint32_t first, last;
};

// The cells the game draws from the main sheet.
constexpr Range must_have[] = {
    {0x0021, 0x007F}, {0x00A1, 0x00AC}, {0x00AE, 0x02FF}, {0x0370, 0x046F}, {0x06F0, 0x06F7},
    {0x2010, 0x2029}, {0x2030, 0x205D}, {0x2070, 0x208E}, {0x2090, 0x209C}, {0x20A0, 0x20BF},
    {0x20D0, 0x20F0}, {0x2100, 0x214F}, {0x2200, 0x22FF}, {0x2500, 0x25FF},
};

// The main sheet's cell index of a code point in its five bands, or -1.
int main_index(uint32_t cp) {
    struct Band {
        uint32_t first, last, offset, band;
    };
    // The 80 columns are five strips of 16, one per band. Two ranges share strip 2: 0x0600 to
    // 0x06FF fills rows 0 to 15, and the offset 0x1F00 starts 0x2000 at row 16, just below.
    constexpr Band bands[] = {{0x0000, 0x02FF, 0x0000, 0}, {0x0310, 0x05FF, 0x0310, 1}, {0x0600, 0x06FF, 0x0600, 2},
                              {0x2000, 0x21FF, 0x1F00, 2}, {0x2200, 0x24FF, 0x2200, 3}, {0x2500, 0x27FF, 0x2500, 4}};
    for (const Band& b : bands)
        if (cp >= b.first && cp <= b.last) {
            uint32_t e = cp - b.offset;
            // For U+2192, e is 0x292 = 658: row 41, strip 2, column 2 of the strip, so 41 * 80 +
            // 32 + 2 = 3314.
            return static_cast<int>((e / 16) * 80 + 16 * b.band + e % 16);
        }
    return -1;
}

TEST(EmbeddedFont, InkedAndBlankCellsAreWhereTheGameExpectsThem) {
    std::vector<int> expected(3840, 0);  // 1 inked, 0 blank, 2 either
    // Each range must lie inside the bands of main_index, since its -1 cast to size_t would index
    // far outside the vector.
    for (const Range& r : must_have)
        for (uint32_t cp = r.first; cp <= r.last; ++cp) expected[static_cast<size_t>(main_index(cp))] = 1;
    for (uint32_t cp = 0x0500; cp <= 0x05FF; ++cp) expected[static_cast<size_t>(main_index(cp))] = 2;
    const std::vector<uint8_t>& ink = embedded().font.ink;
    // This stops the test when the sheets did not decode and the flags are empty, before the loops
    // index them.
    ASSERT_EQ(ink.size(), 3840u);
    std::string wrong;
    for (size_t i = 0; i < 3840; ++i)
        if (expected[i] != 2 && ink[i] != expected[i]) wrong += " " + std::to_string(i);
    EXPECT_TRUE(wrong.empty()) << "cells:" << wrong.substr(0, 400);
    // Some blank cells by name: the arrows, ⌂'s block, the suits and the letters past U+046F.
    for (uint32_t cp : {0x2192u, 0x2190u, 0x2302u, 0x263Bu, 0x266Au, 0x0470u, 0x04D8u, 0x0020u, 0x00A0u, 0x00ADu})
        EXPECT_EQ(ink[static_cast<size_t>(main_index(cp))], 0) << cp;
    const std::vector<uint8_t>& ink437 = embedded().font.ink437;
    for (size_t n = 0; n < 256; ++n) EXPECT_EQ(ink437[n], n == 0 || n == 32 || n == 255 ? 0 : 1) << n;
}

// The 6 x 8 pixels of an atlas cell, as a text of 0 and 1.
std::string cell_pixels(const Image& atlas, int x, int y) {
    std::string out;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 6; ++i) out += pixel_at(atlas, x + i, y + j).a ? '1' : '0';
    return out;
}

// Standard code page 437 has these two the other way round, ö at 148 and ò at 149.
TEST(EmbeddedFont, CodePageCells148And149HoldOGraveThenODiaeresis) {
    const Image& atlas = embedded().atlas.image;
    const int o_grave = main_index(0x00F2), o_diaeresis = main_index(0x00F6);
    std::string grave = cell_pixels(atlas, 6 * (o_grave % 80), 8 * (o_grave / 80));
    std::string diaeresis = cell_pixels(atlas, 6 * (o_diaeresis % 80), 8 * (o_diaeresis / 80));
    // If both drawings were equal, the checks below could not tell the two orders apart.
    ASSERT_NE(grave, diaeresis);
    // Cell 148 is column 4 of row 9, so its corner is at x = 480 + 24 = 504, y = 72.
    EXPECT_EQ(cell_pixels(atlas, 480 + 6 * (148 % 16), 8 * (148 / 16)), grave);
    EXPECT_EQ(cell_pixels(atlas, 480 + 6 * (149 % 16), 8 * (149 / 16)), diaeresis);
    // And the code page's A is the main sheet's A.
    EXPECT_EQ(cell_pixels(atlas, 480 + 6, 32), cell_pixels(atlas, 6, 32));
}

}  // namespace
}  // namespace bm
