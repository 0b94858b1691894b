// Tests of the HUD's square button.
#include "ui/hud_button.h"

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"
#include "drawn_text.h"

namespace bm {
namespace {

BitmapFont full_font() {
    BitmapFont font;
    font.ink.assign(main_sheet_cells, 1);
    font.ink437.assign(code_page_cells, 1);
    font.atlas = {3};
    return font;
}

struct Drawn {
    GfxCall fill, outline, icon;
    std::vector<GfxCall> key, label;
};

// Splits the calls by role: fill, outline, icon, then the key's and the label's glyphs by row.
Drawn draw(float w, float scale, std::string_view key, std::string_view label, bool selected, bool highlighted,
           bool locked, bool blink = false, Rect* returned = nullptr) {
    RecordingGfx gfx;
    HudButtonContext context{scale, blink, {9}};
    Rect r = draw_hud_button(gfx, full_font(), context, 37, key, label, 100.0f, 200.0f, w, selected, highlighted,
                             locked);
    if (returned) *returned = r;
    Drawn d;
    EXPECT_GE(gfx.calls.size(), 3u);
    d.fill = gfx.calls[0];
    d.outline = gfx.calls[1];
    d.icon = gfx.calls[2];
    for (size_t i = 3; i < gfx.calls.size(); ++i)
        (gfx.calls[i].a.y == 200.0f + 5.0f * scale ? d.key : d.label).push_back(gfx.calls[i]);
    return d;
}

TEST(HudButton, ReturnsItsRectangleAndDrawsTheIconFromTheWorldAtlas) {
    Rect r;
    Drawn d = draw(144.0f, 2.0f, "Q", "Dig", false, false, false, false, &r);
    EXPECT_EQ(r, (Rect{102.0f, 200.0f, 140.0f, 96.0f}));
    EXPECT_EQ(d.fill.rect, r);
    EXPECT_EQ(d.fill.color, unit_color(0.1f, 0.07f, 0.07f));
    EXPECT_EQ(d.outline.rect, r);
    EXPECT_EQ(d.outline.value, 4.0f);
    EXPECT_EQ(d.outline.color, unit_color(0.35f, 0.28f, 0.2f));
    EXPECT_EQ(d.icon.op, GfxOp::DrawTexture);
    EXPECT_EQ(d.icon.handle, 9u);
    EXPECT_EQ(d.icon.texture_draw.source, (Rect{80.0f, 32.0f, 16.0f, 16.0f}));  // cell 37
    EXPECT_EQ(d.icon.texture_draw.size, (Vec2{64.0f, 64.0f}));
    EXPECT_EQ(d.icon.a, (Vec3{140.0f, 208.0f, 0.0f}));  // centred
    EXPECT_EQ(d.icon.texture_draw.tint, white_color);
    ASSERT_EQ(d.key.size(), 1u);
    EXPECT_EQ(d.key[0].a.x, 110.0f);  // a pixel clear of the thickest outline
    EXPECT_EQ(d.key[0].texture_draw.size.x, 12.0f);
    ASSERT_EQ(d.label.size(), 3u);
    EXPECT_EQ(d.label[0].a.y, 272.0f);
    // (144 - 36) / 12 x 0.5 = 4.5, floored to four 12-pixel steps.
    EXPECT_EQ(d.label[0].a.x, 148.0f);
}

// The label is cut only where the room inside the outline ends (5s from each side), and then
// ends in its mark.
TEST(HudButton, ShortensTheLabelToTheColumnWithItsMark) {
    struct Case {
        float w;
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {40.0f, "Treasury", "Trea\u2026"},                    // floor(30 / 6) = 5 cells
        {72.0f, "Construie\u0219te", "Construie\u2026"},        // 10 cells: two short of the word
        {84.0f, "Construie\u0219te", "Construie\u0219te"},      // 12: no more cut at 11
        {400.0f, "Training room", "Training room"},
        {60.0f, "Var\u00E1zslatok", "Var\u00E1zsl\u2026"},        // counted in code points
        {1.0f, "Lair", ""},                                    // a negative quotient shows nothing
        {7.0f, "Lair", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingGfx gfx;
        draw_hud_button(gfx, full_font(), HudButtonContext{1.0f, false, {9}}, 37, "", c.label, 100.0f, 200.0f, c.w,
                        false, false, false);
        std::string shown;
        for (const hud_test::DrawnText& t : hud_test::drawn_texts(gfx.calls, full_font())) shown += t.text;
        EXPECT_EQ(shown, c.shown);
    }
}

// A key name, however long, ends a pixel short of the icon, shortened with its mark where the
// icon cannot give way far enough; the icon stays inside the button.
TEST(HudButton, TheKeyNameNeverLiesOverTheIcon) {
    struct Case {
        float w, s;
        const char* key;
        const char* shown;
        float icon_x;  // from the column's left
    };
    const Case cases[] = {
        {72.0f, 1.0f, "1", "1", 20.0f},                                     // centred, clear of the key
        {48.0f, 1.0f, "1", "1", 12.0f},                                     // a 4-cell button: moved 4 right
        {72.0f, 1.0f, "Backspace", "Back\u2026", 36.0f},                    // as far right as it goes
        {72.0f, 1.0f, "\u039F\u03C0\u03B9\u03C3\u03B8\u03BF\u03B4\u03C1\u03CC\u03BC\u03B7\u03C3\u03B7",
         "\u039F\u03C0\u03B9\u03C3\u2026", 36.0f},
        {96.0f, 1.0f, "PageDown", "PageDown", 54.0f},                         // fits beside the moved icon
        {144.0f, 2.0f, "Backspace", "Back\u2026", 72.0f},
        {48.0f, 1.0f, "Num0", "\u2026", 12.0f},                              // one cell: the mark alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Drawn d = draw(c.w, c.s, c.key, "Dig", false, false, false);
        RecordingGfx keys;
        keys.calls = d.key;
        std::string shown;
        for (const hud_test::DrawnText& t : hud_test::drawn_texts(keys.calls, full_font())) shown += t.text;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(d.icon.a.x - 100.0f, c.icon_x);
        for (const GfxCall& k : d.key) EXPECT_LE(k.a.x + k.texture_draw.size.x, d.icon.a.x) << "over the icon";
        EXPECT_LE(d.icon.a.x + d.icon.texture_draw.size.x, 100.0f + c.w - 4.0f * c.s) << "out of the button";
    }
}

TEST(HudButton, SelectedLockedAndHighlightedLooks) {
    const Color gold = unit_color(0.95f, 0.8f, 0.4f);
    const Color muted = unit_color(0.6f, 0.56f, 0.5f);
    // Selected wins over highlighted; its outline blinks white and gold.
    Drawn on = draw(60.0f, 1.0f, "D", "Dig", true, true, false, true);
    EXPECT_EQ(on.fill.color, unit_color(0.42f, 0.26f, 0.1f));
    EXPECT_EQ(on.outline.value, 3.0f);
    EXPECT_EQ(on.outline.color, white_color);
    EXPECT_EQ(on.key[0].texture_draw.tint, gold);
    EXPECT_EQ(on.label[0].texture_draw.tint, gold);
    Drawn off = draw(60.0f, 1.0f, "D", "Dig", true, false, false, false);
    EXPECT_EQ(off.outline.color, gold);

    Drawn high = draw(60.0f, 1.0f, "D", "Dig", false, true, false);
    EXPECT_EQ(high.fill.color, unit_color(0.18f, 0.13f, 0.1f));
    EXPECT_EQ(high.label[0].texture_draw.tint, unit_color(0.9f, 0.86f, 0.78f));

    // Locked dims the icon and the label, not the key name.
    Drawn locked = draw(60.0f, 1.0f, "D", "Dig", false, false, true);
    EXPECT_EQ(locked.icon.texture_draw.tint, unit_color(0.25f, 0.22f, 0.2f));
    EXPECT_EQ(locked.label[0].texture_draw.tint, muted);
    EXPECT_EQ(locked.key[0].texture_draw.tint, muted);
    Drawn locked_selected = draw(60.0f, 1.0f, "D", "Dig", true, false, true);
    EXPECT_EQ(locked_selected.key[0].texture_draw.tint, gold);
    EXPECT_EQ(locked_selected.label[0].texture_draw.tint, gold);
    EXPECT_EQ(locked_selected.icon.texture_draw.tint, unit_color(0.25f, 0.22f, 0.2f));
}

TEST(HudButton, TheSelectedOutlineBlinksEveryFourTenthsOfASecond) {
    struct Case {
        double time;
        bool on;
    };
    const Case cases[] = {{0.0, true}, {0.39, true}, {0.4, false}, {0.79, false}, {0.8, true}, {100.2, true},
                          {100.5, false}, {-0.3, true}, {-0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(hud_button_blink(c.time), c.on);
    }
}

}  // namespace
}  // namespace bm
