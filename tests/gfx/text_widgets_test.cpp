// Tests of word wrap, block bars, flowing labels and buttons.
#include "gfx/text_widgets.h"

#include <gtest/gtest.h>

#include "base/unicode_text.h"

#include <string>

#include "gfx/recording_gfx.h"

namespace bm {
namespace {

// A font whose every main cell and code-page cell is inked, so each glyph is its own cell.
BitmapFont full_font() {
    BitmapFont font;
    font.ink.assign(main_sheet_cells, 1);
    font.ink437.assign(code_page_cells, 1);
    font.atlas = {7};
    return font;
}

std::vector<GfxCall> glyphs(const RecordingGfx& gfx) {
    std::vector<GfxCall> out;
    for (const GfxCall& call : gfx.calls)
        if (call.op == GfxOp::DrawTexture) out.push_back(call);
    return out;
}

bool is_cell(const GfxCall& call, const BitmapFont& font, uint32_t cp) {
    GlyphCell c = *glyph_cell(font, cp);
    return call.texture_draw.source.x == static_cast<float>(c.x) && call.texture_draw.source.y == static_cast<float>(c.y);
}

// A file's name longer than the line goes on where a mark says so, after a separator where the
// line's second half has one; the words around it wrap as ever.
TEST(WrapText, ANameLongerThanTheLineGoesOnWithAMark) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        size_t width;
        Lines lines;
    };
    const Case cases[] = {
        {"Saved to /home/player/saves/bryndlemarch_1039.bmsave", 16,
         {"Saved to", "/home/player/\u2026", "saves/bryndlema\u2026", "rch_1039.bmsave"}},
        {"abcdefghij", 4, {"abc\u2026", "def\u2026", "ghij"}},
        {"ab cd", 4, {"ab", "cd"}},
        {"one\ntwo three", 7, {"one", "two", "three"}},
        {"abcdef", 1, {"a", "b", "c", "d", "e", "f"}},  // no room for a mark: as wrap_text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Lines lines = wrap_marked(c.text, c.width);
        EXPECT_EQ(lines, c.lines);
        for (const std::string& line : lines) EXPECT_LE(text_cells(line), std::max<size_t>(c.width, 1));
    }
}

TEST(WrapText, BreaksByCharacters) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        size_t width;
        Lines lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 3, {"aaa", "bbb", "ccc"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab abcdefghij", 4, {"ab", "abcd", "efgh", "ij"}},
        {"a\n\nb", 10, {"a", "", "b"}},
        {"a\n", 10, {"a"}},
        {"a\n\n\n", 10, {"a"}},
        {"", 10, {}},
        {"\n", 10, {}},
        {"\u00FC\u00FC\u00FC \u00E4", 5, {"\u00FC\u00FC\u00FC \u00E4"}},
        {"\u00FC\u00FC\u00FC \u00E4", 4, {"\u00FC\u00FC\u00FC", "\u00E4"}},
        {"ab cd", 0, {"a", "b", "c", "d"}},
        {"ab cd", 1, {"a", "b", "c", "d"}},
        {"a  b", 10, {"a  b"}},   // an empty word adds one space
        {"abc  d", 4, {"abc ", "d"}},
        {"abc  d", 3, {"abc", "d"}},  // ...and starts an empty line when it does not fit
        {"a\rb c", 3, {"a\rb", "c"}},
        // Invisible characters take no room: three letters with selectors fit three cells, and
        // a long word is cut after its third letter with the selector that goes with it.
        {"a\uFE0Fb\uFE0Fc", 3, {"a\uFE0Fb\uFE0Fc"}},
        {"a\u200Db\u200Dc\u200Dd", 3, {"a\u200Db\u200Dc\u200D", "d"}},
        {"ab\u2060 cd", 5, {"ab\u2060 cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.width));
        EXPECT_EQ(wrap_text(c.text, c.width), c.lines);
    }
}

TEST(BlockBar, FillsInEighths) {
    const BitmapFont font = full_font();
    const Color color = unit_color(0.2f, 0.6f, 1.0f, 0.8f);
    const Color dim = unit_color(0.2f * 0.35f, 0.6f * 0.35f, 0.35f, 0.8f);
    struct Case {
        int cells;
        float fraction;
        int full;
        uint32_t partial;  // 0: none
    };
    const Case cases[] = {
        {10, 0.55f, 5, 0x258C},       // 44 eighths: 5 full, a half block
        {10, 1.2f, 10, 0},
        {10, -1.0f, 0, 0},
        {3, 1.0f / 48.0f, 0, 0x258F},  // half an eighth rounds up to one
        {4, 0.5f, 2, 0},
        {2, 0.9f, 1, 0x258A},          // 14.4 eighths: one full, six eighths
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        RecordingGfx gfx;
        draw_block_bar(gfx, font, c.cells, color, 10.5f, 20.7f, c.fraction, 2.0f);
        std::vector<GfxCall> g = glyphs(gfx);
        int full = 0, shades = 0, partials = 0;
        for (const GfxCall& call : g) {
            const int k = static_cast<int>((call.a.x - 10.0f) / 12.0f);
            EXPECT_EQ(call.a.x, 10.0f + 12.0f * static_cast<float>(k));
            EXPECT_EQ(call.a.y, 20.0f);
            if (is_cell(call, font, 0x2588)) {
                ++full;
                EXPECT_LT(k, c.full);
                EXPECT_EQ(call.texture_draw.tint, color);
            } else if (is_cell(call, font, 0x2591)) {
                ++shades;
                EXPECT_GE(k, c.full);
                EXPECT_EQ(call.texture_draw.tint, dim);
            } else {
                ++partials;
                EXPECT_TRUE(c.partial != 0 && is_cell(call, font, c.partial));
                EXPECT_EQ(k, c.full);
                EXPECT_EQ(call.texture_draw.tint, color);
            }
        }
        EXPECT_EQ(full + shades, c.cells);
        EXPECT_EQ(partials, c.partial ? 1 : 0);
    }
}

// A line of figures breaks at its joins before anywhere else: a figure keeps its number beside
// its name, and the dot stays at the end of the line it closes.
TEST(WrapFigures, BreaksAtTheJoinsFirst) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        size_t width;
        Lines lines;
    };
    const Case cases[] = {
        {"Room for 5 more \u00B7 arrival pace 87%", 40, {"Room for 5 more \u00B7 arrival pace 87%"}},
        {"Room for 5 more \u00B7 arrival pace 87%", 26, {"Room for 5 more \u00B7", "arrival pace 87%"}},
        {"M\u00E9g 5 hely \u00B7 \u00E9rkez\u00E9si \u00FCtem 87%", 26, {"M\u00E9g 5 hely \u00B7", "\u00E9rkez\u00E9si \u00FCtem 87%"}},
        {"a 1 \u00B7 b 2 \u00B7 c 3", 9, {"a 1 \u00B7", "b 2 \u00B7 c 3"}},
        {"a 1 \u00B7 b 2 \u00B7 c 3", 11, {"a 1 \u00B7 b 2 \u00B7", "c 3"}},
        // A figure wider than the line wraps on its own line.
        {"a 1 \u00B7 bbbb cccc 2", 6, {"a 1 \u00B7", "bbbb", "cccc 2"}},
        {"no joins here", 8, {"no joins", "here"}},
        {"", 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.width));
        EXPECT_EQ(wrap_figures(c.text, c.width), c.lines);
    }
}

TEST(FlowLabels, WrapOnlyAfterTheStartOfARow) {
    const BitmapFont font = full_font();
    RecordingGfx gfx;
    FlowCursor cursor{0, 100.0f, 50.0f, 100.0f, 300.0f};
    // Ten characters at s = 1 are 120 pixels wide.
    draw_label_centered(cursor, gfx, font, "abcdefghij", 1.0f);
    EXPECT_EQ(cursor.rows, 0u);
    EXPECT_FLOAT_EQ(cursor.x, 100.0f + 120.0f + 7.2f);
    ASSERT_FALSE(glyphs(gfx).empty());
    EXPECT_EQ(glyphs(gfx)[0].a.x, 100.0f);
    EXPECT_EQ(glyphs(gfx)[0].a.y, 54.0f);
    EXPECT_EQ(glyphs(gfx)[0].texture_draw.size.x, 12.0f);
    EXPECT_EQ(glyphs(gfx)[0].texture_draw.tint, label_color);
    // The next one would pass the right edge: a new row.
    draw_label_centered(cursor, gfx, font, "klmnopq rs", 1.0f);
    EXPECT_EQ(cursor.rows, 1u);
    EXPECT_FLOAT_EQ(cursor.y, 50.0f + 35.2f);
    EXPECT_FLOAT_EQ(cursor.x, 100.0f + 120.0f + 7.2f);
    ASSERT_EQ(glyphs(gfx).size(), 10u + 9u);  // the space is not drawn
    EXPECT_EQ(glyphs(gfx)[10].a.x, 100.0f);
    EXPECT_EQ(glyphs(gfx)[10].a.y, 89.0f);
    EXPECT_EQ(glyphs(gfx)[17].a.x, 196.0f);  // after the space
    // Wider than the row at its start: drawn there without a wrap.
    FlowCursor fresh{0, 100.5f, 0.0f, 100.0f, 120.0f};
    draw_label_centered(fresh, gfx, font, "abcdefghij", 2.0f);
    EXPECT_EQ(fresh.rows, 0u);
}

TEST(Button, ShrinksThenShortensItsLabel) {
    const BitmapFont font = full_font();
    const Color outline{1, 2, 3, 255};
    struct Case {
        std::string label;
        float width;
        float scale;       // glyph scale the label is drawn at
        std::string shown;  // in code points: "…" marks the ellipsis
    };
    // At s = 1: room = w - 8; 2s draws 12 a character, s draws 6.
    const Case cases[] = {
        {"Dig", 48.0f, 2.0f, "Dig"},              // 36 <= 40 at 2s
        {"Digger", 48.0f, 1.0f, "Digger"},        // 72 > 40 at 2s, 36 at s
        {"Fortress", 48.0f, 1.0f, "Fortre"},      // fits once cut, never with the ellipsis
        {"Gold p", 40.0f, 1.0f, "Gold\u2026"},    // the cut leaves a space, which goes
        {"Guard post", 44.0f, 1.0f, "Guard\u2026"},
        {"abcdefg", 50.0f, 1.0f, "abcdefg"},       // 42 fits at s
        {"abcdefgh", 50.0f, 1.0f, "abcdefg"},
        {"ab", 10.0f, 1.0f, "ab"},                // under 3 characters: stays too wide
        {"D\uFE0Fi\u200Dg", 48.0f, 2.0f, "Dig"},  // the invisible take no room and no glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingGfx gfx;
        draw_button(gfx, font, {0, 0, c.width, 40}, c.label, false, outline, 1.0f);
        ASSERT_GE(gfx.calls.size(), 2u);
        EXPECT_EQ(gfx.calls[0].color, button_fill);
        EXPECT_EQ(gfx.calls[1].op, GfxOp::DrawRectLines);
        EXPECT_EQ(gfx.calls[1].value, 2.0f);
        EXPECT_EQ(gfx.calls[1].color, outline);
        std::vector<GfxCall> g = glyphs(gfx);
        size_t shown = 0;
        for (size_t i = 0; i < c.shown.size(); ++i)
            if ((static_cast<unsigned char>(c.shown[i]) & 0xC0) != 0x80 && c.shown[i] != ' ') ++shown;
        ASSERT_EQ(g.size(), shown);
        EXPECT_EQ(g[0].texture_draw.size.x, 6.0f * c.scale);
        const bool ellipsis = c.shown.find("\u2026") != std::string::npos;
        EXPECT_EQ(is_cell(g.back(), font, 0x2026), ellipsis);
        const float chars = static_cast<float>(shown);
        EXPECT_EQ(g[0].a.x, std::floor((c.width - chars * 6.0f * c.scale) / 2.0f));
        EXPECT_EQ(g[0].a.y, std::floor((40.0f - 8.0f * c.scale) / 2.0f));
        EXPECT_EQ(g[0].texture_draw.tint, label_color);
    }
    RecordingGfx hovered;
    draw_button(hovered, font, {0, 0, 100, 40}, "Go", true, outline, 1.0f);
    EXPECT_EQ(hovered.calls[0].color, button_fill_hovered);
    EXPECT_EQ(hovered.calls[1].color, button_hovered);
    EXPECT_EQ(glyphs(hovered)[0].texture_draw.tint, button_hovered);
}

}  // namespace
}  // namespace bm
