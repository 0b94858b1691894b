// Tests of the HUD's square button.
#include "ui/hud_button.h"

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"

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
        (gfx.calls[i].a.y == 200.0f + 3.0f * scale ? d.key : d.label).push_back(gfx.calls[i]);
    return d;
}

TEST(HudButton, ReturnsItsRectangleAndDrawsTheIconFromTheWorldAtlas) {
    Rect r;
    Drawn d = draw(64.0f, 2.0f, "Q", "Dig", false, false, false, false, &r);
    EXPECT_EQ(r, (Rect{102.0f, 200.0f, 60.0f, 96.0f}));
    EXPECT_EQ(d.fill.rect, r);
    EXPECT_EQ(d.fill.color, unit_color(0.1f, 0.07f, 0.07f));
    EXPECT_EQ(d.outline.rect, r);
    EXPECT_EQ(d.outline.value, 4.0f);
    EXPECT_EQ(d.outline.color, unit_color(0.35f, 0.28f, 0.2f));
    EXPECT_EQ(d.icon.op, GfxOp::DrawTexture);
    EXPECT_EQ(d.icon.handle, 9u);
    EXPECT_EQ(d.icon.texture_draw.source, (Rect{80.0f, 32.0f, 16.0f, 16.0f}));  // cell 37
    EXPECT_EQ(d.icon.texture_draw.size, (Vec2{64.0f, 64.0f}));
    EXPECT_EQ(d.icon.a, (Vec3{100.0f, 208.0f, 0.0f}));
    EXPECT_EQ(d.icon.texture_draw.tint, white_color);
    ASSERT_EQ(d.key.size(), 1u);
    EXPECT_EQ(d.key[0].a.x, 106.0f);
    EXPECT_EQ(d.key[0].texture_draw.size.x, 12.0f);
    ASSERT_EQ(d.label.size(), 3u);
    EXPECT_EQ(d.label[0].a.y, 272.0f);
    // (64 - 36) / 12 x 0.5 = 1.17, floored to one 12-pixel step.
    EXPECT_EQ(d.label[0].a.x, 112.0f);
}

TEST(HudButton, CutsTheLabelToTheColumn) {
    struct Case {
        float w;
        const char* label;
        size_t shown;
    };
    const Case cases[] = {
        {40.0f, "Treasury", 6},          // floor(38 / 6) = 6
        {400.0f, "Training room", 10},   // at most 11 characters: "Training ro", the space not drawn
        {400.0f, "\u00C9cole", 5},       // counted in code points
        {1.0f, "Lair", 0},               // a negative quotient shows nothing
        {7.0f, "Lair", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Drawn d = draw(c.w, 1.0f, "", c.label, false, false, false);
        EXPECT_EQ(d.key.size(), 0u);
        EXPECT_EQ(d.label.size(), c.shown);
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
