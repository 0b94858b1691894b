// Tests of the first-run language screen: grid shape by screen size, the scroll clamp, the
// buttons, the cut names and the fixed-language title and hints.
#include "ui/language_screen.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "drawn_text.h"
#include "gfx/recording_gfx.h"
#include "hud_fixture.h"

namespace bm {
namespace {

using hud_test::cells_of;
using hud_test::drawn_texts;
using hud_test::find_text;
using hud_test::full_font;

// Checks the language screen from its layout arithmetic to what is drawn. language_grid picks the
// columns and rows from the screen's size in cells of 12 by 16, and draw_language_screen uses the
// screen size to place buttons, clamp the scroll and record the clickable areas in the HudState.
TEST(LanguageScreen, GridBySize) {
    struct Case {
        float w, h;
        int32_t columns, rows, pc, pr, vr;
    };
    // 640 is 53 whole cells and gives one column, while 54 cells give two. Height is three cells
    // per row plus six: 6 rows need 24. At 400 high there are 25 cells, so (25 - 6) / 3 shows 6
    // rows; the tiniest screen still shows one.
    for (const Case& c : {Case{1920, 1080, 3, 6, 76, 24, 6}, Case{640, 1080, 1, 18, 28, 60, 18}, Case{640, 400, 1, 18, 28, 25, 6},
                          Case{54 * 12, 800, 2, 9, 52, 33, 9}, Case{10, 10, 1, 18, 0, 0, 1}}) {
        SCOPED_TRACE(c.w);
        const LanguageGrid g = language_grid(cells_of(c.w, c.h));
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.panel_cols, c.pc);
        EXPECT_EQ(g.panel_rows, c.pr);
        EXPECT_EQ(g.visible_rows, c.vr);
    }
}

TEST(LanguageScreen, ScrollClampsAndShowsVisibleRows) {
    select_language("en");
    RecordingGfx gfx;
    HudState hud;
    hud.language_scroll = 40;
    draw_language_screen(gfx, hud, full_font(), cells_of(640, 400));
    // 18 rows less 6 visible leave 12 as the furthest scroll, so the first button is entry 12.
    EXPECT_EQ(hud.language_scroll, 12u);
    ASSERT_EQ(hud.language_buttons.size(), 6u);
    EXPECT_EQ(hud.language_buttons[0].second, language_list()[12].first);
    ASSERT_EQ(hud.panels.size(), 1u);
    EXPECT_EQ(hud.panels[0], (HudRect{0, 0, 640, 400}));
}

TEST(LanguageScreen, ButtonsNamesAndHints) {
    select_language("fr");
    select_language("de");
    RecordingGfx gfx;
    HudState hud;
    draw_language_screen(gfx, hud, full_font(), cells_of(1920, 1080));
    ASSERT_EQ(hud.language_buttons.size(), 18u);
    // px = 12 x floor((1920 - 912) / 2 / 12) = 504, py = 16 x floor((1080 - 384) / 2 / 16) = 336.
    const float x0 = 504 + (912 - 864 + 24) / 2.0f;
    EXPECT_EQ(hud.language_buttons[0].first, (HudRect{x0, 336 + 32, 264, 32}));
    // Buttons run row by row: index 4 is the second row's second column, 288 across and 48 down.
    EXPECT_EQ(hud.language_buttons[4].first, (HudRect{x0 + 288, 336 + 32 + 48, 264, 32}));
    const auto texts = drawn_texts(gfx.calls, full_font());
    EXPECT_TRUE(find_text(texts, tr_in("en", "langsel.hint")));
    EXPECT_TRUE(find_text(texts, tr_in("de", "langsel.hint")));
    for (const auto& [code, name] : language_list()) {
        SCOPED_TRACE(code);
        const auto t = find_text(texts, cut_chars(name, 17));
        ASSERT_TRUE(t);
        EXPECT_LE(char_count(t->text), 17u);
    }
    const auto hint = find_text(texts, tr_in("en", "langsel.hint"));
    EXPECT_EQ(hint->x, 504 + 24);
    EXPECT_EQ(hint->y, std::floor(336 + (3 * 6 + 2.5f) * 16));
    EXPECT_EQ(hint->scale, 1.0f);
    // The selected language outlives the test, so English is put back for those that follow.
    select_language("en");
}

}  // namespace
}  // namespace bm
