// Tests of the bestiary's frame: the wide list or the narrow stepper, the list following the
// current entry, the wheel and Back.
#include "profile/bestiary_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/lang.h"
#include "gfx/recording_gfx.h"
#include "tests/ui/drawn_text.h"
#include "tests/ui/hud_fixture.h"

namespace bm {
namespace {

using hud_test::cells_of;
using hud_test::full_font;

std::vector<BestiaryHit> draw(MenuState& menu, float w, float h, std::vector<std::string>* texts = nullptr) {
    select_language("en");
    const BitmapFont font = full_font();
    const InterfaceCells cells = cells_of(w, h);
    RecordingGfx gfx;
    std::vector<BestiaryHit> hits = draw_bestiary_screen(gfx, menu, BestiaryView{&font, &cells, {7}, {8}});
    if (texts)
        for (const auto& t : hud_test::drawn_texts(gfx.calls, font)) texts->push_back(t.text);
    return hits;
}

MenuState opened(uint64_t tab, uint64_t entry) {
    MenuState menu;
    BestiaryScreen screen;
    screen.from_title = true;
    screen.tab = tab;
    screen.entry = entry;
    screen.level = 1;
    menu.screen = screen;
    return menu;
}

size_t count_of(const std::vector<BestiaryHit>& hits, BestiaryItem item) {
    return static_cast<size_t>(std::count_if(hits.begin(), hits.end(), [&](const BestiaryHit& h) {
        return !h.back && h.item == item;
    }));
}

TEST(BestiaryScreen, WideListFromSixtyColumnsAndTheStepperBelow) {
    MenuState menu = opened(0, 2);
    const auto wide = draw(menu, 62 * 12, 800);
    EXPECT_GT(count_of(wide, BestiaryItem::Entry), 0u);
    EXPECT_EQ(count_of(wide, BestiaryItem::Step), 0u);
    EXPECT_EQ(count_of(wide, BestiaryItem::Tab), 4u);
    EXPECT_EQ(count_of(wide, BestiaryItem::Level), 2u);
    EXPECT_TRUE(wide.back().back);
    std::vector<std::string> texts;
    const auto narrow = draw(menu, 61 * 12, 800, &texts);
    EXPECT_EQ(count_of(narrow, BestiaryItem::Entry), 0u);
    EXPECT_EQ(count_of(narrow, BestiaryItem::Step), 2u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Spider  (3/16)"), texts.end());
}

TEST(BestiaryScreen, TheListFollowsTheCurrentEntry) {
    EXPECT_EQ(bestiary_first_row(32, 30, 22), 9u);
    EXPECT_EQ(bestiary_first_row(32, 5, 22), 0u);
    EXPECT_EQ(bestiary_first_row(10, 9, 22), 0u);
    EXPECT_EQ(bestiary_first_row(32, 31, 22), 10u);
}

TEST(BestiaryScreen, WheelStopsAtTheEndsAndBackReturns) {
    MenuState menu = opened(0, 15);
    scroll_bestiary(menu, 1);
    EXPECT_EQ(std::get<BestiaryScreen>(*menu.screen).entry, 15u);
    scroll_bestiary(menu, -1);
    EXPECT_EQ(std::get<BestiaryScreen>(*menu.screen).entry, 14u);
    menu = opened(0, 0);
    scroll_bestiary(menu, -1);
    EXPECT_EQ(std::get<BestiaryScreen>(*menu.screen).entry, 0u);
    apply_bestiary_hit(menu, BestiaryHit{{}, BestiaryItem::Tab, 0, true});
    EXPECT_TRUE(std::holds_alternative<TitleScreen>(*menu.screen));
}

}  // namespace
}  // namespace bm
