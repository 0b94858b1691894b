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

std::vector<MenuHit> draw(MenuState& menu, float w, float h, std::vector<std::string>* texts = nullptr) {
    select_language("en");
    const BitmapFont font = full_font();
    const InterfaceCells cells = cells_of(w, h);
    RecordingGfx gfx;
    menu.hits.clear();
    draw_bestiary_page_screen(gfx, menu, BestiaryView{&font, &cells, {7}, {8}});
    if (texts)
        for (const auto& t : hud_test::drawn_texts(gfx.calls, font)) texts->push_back(t.text);
    return menu.hits;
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

size_t count_of(const std::vector<MenuHit>& hits, MenuItemTag tag) {
    return static_cast<size_t>(
        std::count_if(hits.begin(), hits.end(), [&](const MenuHit& h) { return h.item.tag == tag; }));
}

TEST(BestiaryScreen, WideListFromSixtyColumnsAndTheStepperBelow) {
    MenuState menu = opened(0, 2);
    const auto wide = draw(menu, 62 * 12, 800);
    EXPECT_GT(count_of(wide, MenuItemTag::BestiaryEntry), 0u);
    EXPECT_EQ(count_of(wide, MenuItemTag::BestiaryStep), 0u);
    EXPECT_EQ(count_of(wide, MenuItemTag::BestiaryTab), 4u);
    EXPECT_EQ(count_of(wide, MenuItemTag::BestiaryLevel), 2u);
    EXPECT_EQ(wide.back().item.tag, MenuItemTag::Back);
    std::vector<std::string> texts;
    const auto narrow = draw(menu, 61 * 12, 800, &texts);
    EXPECT_EQ(count_of(narrow, MenuItemTag::BestiaryEntry), 0u);
    EXPECT_EQ(count_of(narrow, MenuItemTag::BestiaryStep), 2u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Spider  (3/16)"), texts.end());
}

TEST(BestiaryScreen, TheListFollowsTheCurrentEntry) {
    EXPECT_EQ(bestiary_first_row(32, 30, 22), 9u);
    EXPECT_EQ(bestiary_first_row(32, 5, 22), 0u);
    EXPECT_EQ(bestiary_first_row(10, 9, 22), 0u);
    EXPECT_EQ(bestiary_first_row(32, 31, 22), 10u);
}

TEST(BestiaryScreen, WheelStopsAtTheEnds) {
    MenuState menu = opened(0, 15);
    scroll_bestiary(menu, 1);
    EXPECT_EQ(std::get<BestiaryScreen>(*menu.screen).entry, 15u);
    scroll_bestiary(menu, -1);
    EXPECT_EQ(std::get<BestiaryScreen>(*menu.screen).entry, 14u);
    menu = opened(0, 0);
    scroll_bestiary(menu, -1);
    EXPECT_EQ(std::get<BestiaryScreen>(*menu.screen).entry, 0u);
}

}  // namespace
}  // namespace bm
