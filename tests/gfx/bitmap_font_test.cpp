// Tests of glyph lookup, text drawing and measuring, frames and panels, on the embedded font.
#include "gfx/bitmap_font.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>

#include "gfx/glyph_atlas.h"
#include "gfx/recording_gfx.h"

namespace bm {
namespace {

// Checks text, frames and panels by drawing them into a RecordingGfx and reading the recorded
// calls back. The helpers keep the glyph calls, recover the atlas cell each was cut from and
// compare it with the cell glyph_cell gives for the expected code point. The embedded font is
// built once, on first use, and shared; tests that need odd ink flags fill in a BitmapFont of
// their own. Lookup and colour rounding are tested directly, without a recording.
const BitmapFont& embedded_font() {
    static const BitmapFont font = [] {
        RecordingGfx gfx;
        Result<BitmapFont> built = build_embedded_font(gfx);
        // ASSERT_TRUE returns without a value and would not compile in this lambda, so a failed
        // build is reported here and an empty font is handed on.
        EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error());
        return built.ok() ? *built : BitmapFont{};
    }();
    return font;
}

// Keeps the recorded order, which tests rely on when they index the result, and drops the fill
// rectangles.
std::vector<GfxCall> glyph_draws(const RecordingGfx& gfx) {
    std::vector<GfxCall> out;
    for (const GfxCall& call : gfx.calls)
        if (call.op == GfxOp::DrawTexture) out.push_back(call);
    return out;
}

// The atlas cell a recorded glyph was cut from.
std::pair<int, int> cell_of(const GfxCall& call) {
    // The corners are whole pixels held as floats, so the cast loses nothing and cells can be
    // compared exactly.
    return {static_cast<int>(call.texture_draw.source.x), static_cast<int>(call.texture_draw.source.y)};
}

TEST(GlyphCell, FindsCellsOnBothSheets) {
    struct Case {
        uint32_t code_point;
        int x, y;
    };
    // Cells are 6 x 8 pixels. U+00E9 is 233 = 14 x 16 + 9, so it lies at x 6 x 9 = 54, y 8 x 14 =
    // 112. Code-page cells start at x 480, sixteen to a row: cell 26 is row 1, column 10, at (540,
    // 8).
    const Case cases[] = {
        {0x00E9, 54, 112},   // é: main sheet
        {0x003F, 90, 24},    // ?
        {0x2192, 540, 8},    // →: blank on the main sheet, code-page cell 26
        {0x221A, 348, 8},    // √
        {0x2588, 432, 64},   // █
        {0x2591, 390, 72},   // ░
        {0x00F2, 12, 120},   // ò is on the main sheet, which always wins
        {0x263B, 492, 0},    // ☻: code-page cell 2
        {0x266A, 558, 0},    // ♪: code-page cell 13
        {0x2302, 570, 56},   // ⌂: code-page cell 127
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_point);
        std::optional<GlyphCell> cell = glyph_cell(embedded_font(), c.code_point);
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(cell->x, c.x);
        EXPECT_EQ(cell->y, c.y);
    }
    // A space has no cell either, since a blank cell counts as missing. Text drawing therefore has
    // to treat spaces apart, or they would fall back to the question mark as the line feed does.
    for (uint32_t none : {0x2713u, 0x1E9Eu, 0x0628u, 0x0020u, 0x000Au, 0x0300u, 0x1F600u}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(glyph_cell(embedded_font(), none).has_value());
    }
}

TEST(GlyphCell, TheCodePageServesWhatTheMainSheetLacks) {
    BitmapFont font;
    // One flag per cell: with the main sheet all blank and the code page all inked, each hit below
    // has to come from the code page.
    font.ink.assign(main_sheet_cells, 0);
    font.ink437.assign(code_page_cells, 1);
    // ö from code-page cell 149, ò from 148 (the game's order), A from cell 65.
    EXPECT_EQ(glyph_cell(font, 0x00F6)->x, 480 + 6 * (149 % 16));
    EXPECT_EQ(glyph_cell(font, 0x00F2)->x, 480 + 6 * (148 % 16));
    // 148 is 9 x 16 + 4, so row 9. In the same way 'A', 65, is row 4, column 1.
    EXPECT_EQ(glyph_cell(font, 0x00F2)->y, 8 * 9);
    EXPECT_EQ(glyph_cell(font, 'A')->x, 480 + 6);
    EXPECT_EQ(glyph_cell(font, 'A')->y, 32);
    // Cell 0 is never chosen, even inked.
    EXPECT_FALSE(glyph_cell(font, 0).has_value());
    // Ink flags shorter than the sheet are read as blank.
    font.ink.assign(10, 1);
    EXPECT_EQ(glyph_cell(font, 'A')->x, 480 + 6);
}

TEST(DrawGlyph, FallsBackToKinAndThenToTheQuestionMark) {
    struct Case {
        const char* text;
        uint32_t drawn_as;
    };
    // The check marks borrow the root sign and the capital sharp s the small one; characters
    // without kin and broken UTF-8 end as the question mark. The last two rows have cells of their
    // own and must not be replaced.
    const Case cases[] = {
        {"\u2713", 0x221A}, {"\u2714", 0x221A}, {"\u1E9E", 0x00DF}, {"\u0628", '?'},
        {"\n", '?'},        {"\U0001F600", '?'}, {"\xC3", '?'},      {"\xE2\x82", '?'},
        {"\u2026", 0x2026}, {"\u00E9", 0x00E9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingGfx gfx;
        draw_text(gfx, embedded_font(), c.text, 0, 0, 1, white_color);
        std::vector<GfxCall> draws = glyph_draws(gfx);
        ASSERT_EQ(draws.size(), 1u);
        GlyphCell want = *glyph_cell(embedded_font(), c.drawn_as);
        EXPECT_EQ(cell_of(draws[0]), std::make_pair(want.x, want.y));
    }
}

TEST(DrawGlyph, TheQuestionMarkFallsBackToTheCodePageThenToTheCorner) {
    BitmapFont font;
    font.ink.assign(main_sheet_cells, 0);
    font.ink437.assign(code_page_cells, 0);
    font.ink437['?'] = 1;
    // '?' is cell 63, row 3 and column 15: x is 480 + 90 = 570 and y is 24.
    EXPECT_EQ(glyph_cell_or_fallback(font, 0x0628).x, 570);
    EXPECT_EQ(glyph_cell_or_fallback(font, 0x0628).y, 24);
    font.ink437['?'] = 0;
    // With no inked question mark on either sheet the answer is still a cell, the atlas corner, so
    // the caller has no empty result to handle.
    EXPECT_EQ(glyph_cell_or_fallback(font, 0x0628).x, 0);
    EXPECT_EQ(glyph_cell_or_fallback(font, 0x0628).y, 0);
}

TEST(DrawText, DrawsEachCodePointOnFlooredPixelsAndSkipsSpaces) {
    RecordingGfx gfx;
    const Color color{10, 20, 30, 255};
    float end = draw_text(gfx, embedded_font(), "a b", 10.7f, 5.5f, 2.0f, color);
    // Three advances of 6 at scale 2 make 36, and the returned end keeps its fraction, 46.7.
    // Flooring applies to where a glyph is placed, so rounding does not build up along the text.
    EXPECT_FLOAT_EQ(end, 10.7f + 18.0f * 2.0f);
    std::vector<GfxCall> draws = glyph_draws(gfx);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].a, (Vec3{10.0f, 5.0f, 0.0f}));
    EXPECT_EQ(draws[1].a, (Vec3{34.0f, 5.0f, 0.0f}));  // floor(10.7 + 24)
    EXPECT_EQ(draws[0].texture_draw.size, (Vec2{12.0f, 16.0f}));
    EXPECT_EQ(draws[0].texture_draw.source.w, 6.0f);
    EXPECT_EQ(draws[0].texture_draw.source.h, 8.0f);
    EXPECT_EQ(draws[0].texture_draw.tint, color);
    EXPECT_EQ(draws[0].handle, embedded_font().atlas.id);
    // Negative positions floor downwards, not towards zero.
    RecordingGfx neg;
    draw_text(neg, embedded_font(), "x", -0.5f, -1.25f, 1.0f, color);
    // A plain cast to int would give 0 and -1 here, one pixel off from where the same text lands
    // at positive positions.
    EXPECT_EQ(glyph_draws(neg)[0].a, (Vec3{-1.0f, -2.0f, 0.0f}));
}

TEST(DrawText, CountsCodePointsAndMarksEachBadSequenceOnce) {
    struct Case {
        std::string text;
        size_t glyphs;
        // Counted apart from the glyphs because a space moves the pen but draws nothing.
        size_t advances;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"\u00E9t\u00E9", 3, 3},
        {"a\nb", 3, 3},
        {"\xFF\xFE", 2, 2},          // two stray bytes
        {"\xE2\x82", 1, 1},          // a sequence cut short
        {"\xE2\x82x", 2, 2},         // cut short, then a letter
        {"\xC0\xAF", 2, 2},          // overlong: neither byte starts a valid sequence
        {"\xF4\x90\x80\x80", 4, 4},  // past U+10FFFF
        {"  ", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingGfx gfx;
        float end = draw_text(gfx, embedded_font(), c.text, 0, 0, 1, white_color);
        EXPECT_EQ(glyph_draws(gfx).size(), c.glyphs);
        EXPECT_FLOAT_EQ(end, 6.0f * static_cast<float>(c.advances));
        // Measuring has to agree with drawing even for malformed text, or labels sized by
        // text_width would not fit what is drawn.
        EXPECT_FLOAT_EQ(text_width(c.text, 1), 6.0f * static_cast<float>(c.advances));
    }
    // Width goes by characters, not bytes: this one takes two bytes but a single advance, 6 x 2 =
    // 12.
    EXPECT_FLOAT_EQ(text_width("\u00E9", 2), 12.0f);
}

// What a recording drew, call by call: the operation, where, and from which atlas cell.
std::vector<std::tuple<GfxOp, float, float, float, float, float, float>> drawn_places(const RecordingGfx& gfx) {
    // Tint, glyph size and the rectangle's y and height are left out, so two recordings that
    // compare equal may still differ in those.
    std::vector<std::tuple<GfxOp, float, float, float, float, float, float>> out;
    for (const GfxCall& c : gfx.calls)
        out.emplace_back(c.op, c.a.x, c.a.y, c.rect.x, c.rect.w, c.texture_draw.source.x, c.texture_draw.source.y);
    return out;
}

// A joiner or a variation selector is shown as nothing: no "?", and no room, so "A" U+FE0F "B"
// reads "AB" and a text of nothing else is drawn as nothing.
TEST(DrawText, DefaultIgnorableCharactersTakeNoGlyphAndNoWidth) {
    struct Case {
        const char* text;
        const char* seen;  // the same text as drawn
    };
    // The literals are split before B, b and c because a hex escape takes in every hex digit that
    // follows it, so "\x8FB" would be one oversized escape. The x is no hex digit and needs no
    // split.
    const Case cases[] = {
        {"A\xEF\xB8\x8F" "B", "AB"},                                       // U+FE0F
        {"a\xE2\x80\x8D" "b\xC2\xAD" "c", "abc"},                          // U+200D, U+00AD
        {"\xF3\xA0\x80\x81x\xF3\xA0\x81\xBF", "x"},                       // tags U+E0001, U+E007F
        {"\xEF\xB8\x8F\xEF\xB8\x8F\xE2\x81\xA0\xEF\xBB\xBF", ""},     // nothing but invisible ones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingGfx gfx;
        const float end = draw_text(gfx, embedded_font(), c.text, 10, 0, 2, white_color);
        RecordingGfx plain;
        const float plain_end = draw_text(plain, embedded_font(), c.seen, 10, 0, 2, white_color);
        EXPECT_EQ(drawn_places(gfx), drawn_places(plain));
        EXPECT_FLOAT_EQ(end, plain_end);
        EXPECT_FLOAT_EQ(text_width(c.text, 2), text_width(c.seen, 2));
    }
    RecordingGfx one;
    draw_glyph(one, embedded_font(), 0xFE0F, 0, 0, 1, white_color);
    // The single-glyph path must skip the character before looking for a fallback, or a question
    // mark would be recorded here.
    EXPECT_TRUE(one.calls.empty());
    // A panel's title of such characters is sized by what it shows.
    RecordingGfx titled;
    draw_panel(titled, embedded_font(), 12, 3, FrameLine::Double, white_color, white_color, 0, 0, 1,
               "Ab\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B", white_color);
    RecordingGfx plain_title;
    draw_panel(plain_title, embedded_font(), 12, 3, FrameLine::Double, white_color, white_color, 0, 0, 1, "Ab",
               white_color);
    // Counting the three invisible characters would make the label 7 cells instead of 4 and move
    // the right cap from x 36 to x 54.
    EXPECT_EQ(drawn_places(titled), drawn_places(plain_title));
}

// The glyphs that a frame drew, as (code-point cell, column, row) for a frame at the origin.
struct Drawn {
    std::pair<int, int> cell;
    int column, row;
};

// Divides pixels by the scaled cell size: at scale 2 a glyph at (36, 32) is column 3, row 2. An
// offset of the frame would be counted as extra columns and rows.
std::vector<Drawn> drawn_cells(const RecordingGfx& gfx, float scale) {
    std::vector<Drawn> out;
    for (const GfxCall& call : glyph_draws(gfx))
        out.push_back({cell_of(call), static_cast<int>(call.a.x / (6 * scale)),
                       static_cast<int>(call.a.y / (8 * scale))});
    return out;
}

// Dereferences the lookup unchecked, so pass it just code points that the embedded font can draw.
std::pair<int, int> cell(uint32_t cp) {
    GlyphCell c = *glyph_cell(embedded_font(), cp);
    return {c.x, c.y};
}

TEST(DrawFrame, DrawsTheBorderCellByCellOverTheFill) {
    const Color border{1, 2, 3, 255}, fill{4, 5, 6, 255};
    RecordingGfx gfx;
    draw_frame(gfx, embedded_font(), 4, 3, FrameLine::Single, border, fill, 0, 0, 2);
    ASSERT_GE(gfx.calls.size(), 1u);
    // The fill has to be recorded before the border, or it would paint over it. It covers 4 x 6 x
    // 2 by 3 x 8 x 2 pixels, 48 each way.
    EXPECT_EQ(gfx.calls[0].op, GfxOp::DrawRect);
    EXPECT_EQ(gfx.calls[0].rect, (Rect{0, 0, 48, 48}));
    EXPECT_EQ(gfx.calls[0].color, fill);
    std::vector<Drawn> d = drawn_cells(gfx, 2);
    ASSERT_EQ(d.size(), 10u);  // 4 top, 4 bottom, one side cell each
    int corners = 0;
    // Cells are recognised by their glyph and then checked for place, so this loop does not depend
    // on the drawing order. The 2 x 2 frame further down does.
    for (const Drawn& x : d) {
        const std::pair<int, int> at{x.column, x.row};
        if (x.cell == cell(0x250C)) {
            EXPECT_EQ(at, std::make_pair(0, 0));
            ++corners;
        } else if (x.cell == cell(0x2510)) {
            EXPECT_EQ(at, std::make_pair(3, 0));
            ++corners;
        } else if (x.cell == cell(0x2514)) {
            EXPECT_EQ(at, std::make_pair(0, 2));
            ++corners;
        } else if (x.cell == cell(0x2518)) {
            EXPECT_EQ(at, std::make_pair(3, 2));
            ++corners;
        } else if (x.cell == cell(0x2502)) {
            EXPECT_TRUE((x.column == 0 || x.column == 3) && x.row == 1);
        } else {
            EXPECT_EQ(x.cell, cell(0x2500));
            EXPECT_TRUE(x.column >= 1 && x.column <= 2 && x.row != 1);
        }
    }
    EXPECT_EQ(corners, 4);
    for (const GfxCall& call : glyph_draws(gfx)) EXPECT_EQ(call.texture_draw.tint, border);

    RecordingGfx dbl;
    draw_frame(dbl, embedded_font(), 2, 2, FrameLine::Double, border, fill, 0, 0, 1);
    std::vector<Drawn> dd = drawn_cells(dbl, 1);
    ASSERT_EQ(dd.size(), 4u);
    // Top and bottom edges are drawn together, column by column: top left, bottom left, top right,
    // bottom right.
    EXPECT_EQ(dd[0].cell, cell(0x2554));
    EXPECT_EQ(dd[1].cell, cell(0x255A));
    EXPECT_EQ(dd[2].cell, cell(0x2557));
    EXPECT_EQ(dd[3].cell, cell(0x255D));
}

TEST(DrawFrame, SmallAndEmptyBoxes) {
    const Color c{9, 9, 9, 255};
    RecordingGfx one;
    draw_frame(one, embedded_font(), 1, 1, FrameLine::Single, c, c, 3, 4, 1);
    ASSERT_EQ(glyph_draws(one).size(), 1u);
    // All four corners fall on this one cell; the top left is drawn and the others are dropped, so
    // glyphs do not pile up.
    EXPECT_EQ(cell_of(glyph_draws(one)[0]), cell(0x250C));
    EXPECT_EQ(one.calls[0].rect, (Rect{3, 4, 6, 8}));

    RecordingGfx column;  // one column wide: left corners only, no vertical lines between
    draw_frame(column, embedded_font(), 1, 3, FrameLine::Single, c, c, 0, 0, 1);
    std::vector<Drawn> d = drawn_cells(column, 1);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].cell, cell(0x250C));
    EXPECT_EQ(d[1].cell, cell(0x2502));
    EXPECT_EQ(d[2].cell, cell(0x2514));

    // An empty or negative size draws no border, yet the fill is still recorded with the size as
    // given: -2 columns make a width of -12.
    for (auto [cols, rows] : {std::pair{0, 3}, {3, 0}, {-2, 4}, {2, -1}}) {
        SCOPED_TRACE(cols * 100 + rows);
        RecordingGfx gfx;
        draw_frame(gfx, embedded_font(), cols, rows, FrameLine::Double, c, c, 0, 0, 1);
        ASSERT_EQ(gfx.calls.size(), 1u);
        EXPECT_EQ(gfx.calls[0].op, GfxOp::DrawRect);
        EXPECT_EQ(gfx.calls[0].rect, (Rect{0, 0, 6.0f * cols, 8.0f * rows}));
    }
}

TEST(DrawPanel, SetsTheTitleBetweenCapsOnlyWhenThereIsRoom) {
    const Color border{1, 1, 1, 255}, fill{2, 2, 2, 255}, title{3, 3, 3, 255};
    // "Hello" makes a label of 7; with caps it needs 7 + 5 = 12 columns.
    RecordingGfx wide;
    draw_panel(wide, embedded_font(), 12, 3, FrameLine::Double, border, fill, 0, 0, 1, "Hello", title);
    RecordingGfx frame_only;
    draw_frame(frame_only, embedded_font(), 12, 3, FrameLine::Double, border, fill, 0, 0, 1);
    // A panel records its frame first, so skipping as many calls as the bare frame makes leaves
    // those of the title.
    std::vector<GfxCall> extra(wide.calls.begin() + static_cast<long>(frame_only.calls.size()), wide.calls.end());
    // The backing rectangle, the left cap, five letters and the right cap. The label's two spaces
    // record nothing.
    ASSERT_EQ(extra.size(), 1u + 1u + 5u + 1u);
    // The backing covers the label's 7 cells and both caps, 9 in all, starting at column 1.
    EXPECT_EQ(extra[0].rect, (Rect{6, 0, 9 * 6, 8}));
    EXPECT_EQ(cell_of(extra[1]), cell(0x2561));
    EXPECT_EQ(extra[1].a.x, 6.0f);
    EXPECT_EQ(extra[2].a.x, 18.0f);  // the label's space is skipped
    EXPECT_EQ(extra[2].texture_draw.tint, title);
    EXPECT_EQ(cell_of(extra[7]), cell(0x255E));
    EXPECT_EQ(extra[7].a.x, 54.0f);  // x0 + 6 x (n + 1)
    EXPECT_EQ(extra[7].texture_draw.tint, border);

    RecordingGfx narrow;
    draw_panel(narrow, embedded_font(), 11, 3, FrameLine::Single, border, fill, 0, 0, 1, "Hello", title);
    RecordingGfx narrow_frame;
    draw_frame(narrow_frame, embedded_font(), 11, 3, FrameLine::Single, border, fill, 0, 0, 1);
    std::vector<GfxCall> rest(narrow.calls.begin() + static_cast<long>(narrow_frame.calls.size()), narrow.calls.end());
    ASSERT_EQ(rest.size(), 1u + 5u);
    // At 11 columns, one too few for the caps, the label stays and the backing shrinks to its 7
    // cells, starting at column 2.
    EXPECT_EQ(rest[0].rect, (Rect{12, 0, 7 * 6, 8}));
    EXPECT_EQ(rest[1].a.x, 18.0f);  // two cells in, then the label's space
    for (size_t i = 1; i < rest.size(); ++i) EXPECT_EQ(rest[i].texture_draw.tint, title);

    // A title longer than the top edge is shortened with its mark and ends inside the frame.
    RecordingGfx cut;
    draw_panel(cut, embedded_font(), 10, 3, FrameLine::Single, border, fill, 0, 0, 1, "Hello world", title);
    // The title's tint differs from the border's, so tint alone separates its glyphs from those of
    // the frame.
    std::vector<GfxCall> glyphs;
    for (const GfxCall& c : cut.calls)
        if (c.op == GfxOp::DrawTexture && c.texture_draw.tint == title) glyphs.push_back(c);
    ASSERT_EQ(glyphs.size(), 6u);  // "Hello…": the word whole, then the mark
    EXPECT_EQ(cell_of(glyphs.back()), cell(0x2026));
    // The mark's right edge may reach x 54 at most, where the corner's column begins.
    EXPECT_LE(glyphs.back().a.x + 6.0f, 10.0f * 6.0f - 6.0f);

    RecordingGfx untitled;
    draw_panel(untitled, embedded_font(), 12, 3, FrameLine::Single, border, fill, 0, 0, 1, "", title);
    RecordingGfx plain;
    draw_frame(plain, embedded_font(), 12, 3, FrameLine::Single, border, fill, 0, 0, 1);
    // An empty title adds neither backing nor caps, leaving just the frame's calls.
    EXPECT_EQ(untitled.calls.size(), plain.calls.size());
}

TEST(UnitColor, RoundsToTheNearestByte) {
    for (int n = 0; n <= 255; ++n) {
        SCOPED_TRACE(n);
        // Each byte must survive the trip through a float fraction; cutting off instead of
        // rounding could lose one when n / 255 x 255 lands just under n.
        EXPECT_EQ(unit_to_byte(static_cast<float>(n) / 255.0f), n);
    }
    // 0.13 x 255 is 33.15, 0.09 x 255 is 22.95 and 0.08 x 255 is 20.4. The middle one tells
    // rounding from truncation, which would give 22.
    EXPECT_EQ(unit_color(0.13f, 0.09f, 0.08f), (Color{33, 23, 20, 255}));
    EXPECT_EQ(unit_to_byte(-1.0f), 0);
    EXPECT_EQ(unit_to_byte(7.0f), 255);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast; it
    // counts as 0.
    EXPECT_EQ(unit_to_byte(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace bm
