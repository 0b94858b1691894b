// Tests of the bestiary's frame: the wide list or the narrow stepper, the list following the
// current entry, the arrows of a list longer than its room, the wheel and Back.
#include "profile/bestiary_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// A tab with more names than its list has rows gives the list's last row to its arrows: "▼"
// while names are hidden below, "▲" while names are hidden above, each picking the nearest
// hidden name, so that walking down with "▼" shows every name of the tab. No name is ever left
// out without an arrow on its side.
TEST(BestiaryScreen, AListLongerThanItsRoomMarksWhatItHidesAndItsArrowsReachEveryName) {
    constexpr float row_w = 264.0f;  // a name's row at scale 1; the arrows are half as wide
    for (const uint64_t tab : {0u, 1u, 2u}) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        const uint64_t count = bestiary_tab_entries(tab).size();
        MenuState menu = opened(tab, 0);
        std::set<uint64_t> named;
        for (int click = 0; click < 64; ++click) {
            const std::vector<MenuHit> hits = draw(menu, 800, 500);
            std::vector<uint64_t> rows;
            std::vector<MenuHit> arrows;
            for (const MenuHit& hit : hits) {
                if (hit.item.tag != MenuItemTag::BestiaryEntry) continue;
                if (hit.w == row_w) rows.push_back(hit.item.index);
                else arrows.push_back(hit);
            }
            ASSERT_FALSE(rows.empty());
            ASSERT_LE(arrows.size(), 2u);
            std::optional<MenuHit> up, down;
            for (const MenuHit& arrow : arrows) (arrow.item.index < rows.front() ? up : down) = arrow;
            named.insert(rows.begin(), rows.end());
            std::ostringstream seen;
            seen << "rows " << rows.front() << ".." << rows.back() << " of " << count << ", up "
                 << (up ? std::to_string(up->item.index) : "none") << ", down "
                 << (down ? std::to_string(down->item.index) : "none");
            SCOPED_TRACE(seen.str());
            // An arrow stands on each side that hides a name, and picks the nearest hidden one.
            EXPECT_EQ(up.has_value(), rows.front() > 0);
            EXPECT_EQ(down.has_value(), rows.back() + 1 < count);
            if (up) {
                EXPECT_EQ(up->item.index, rows.front() - 1);
            }
            if (down) {
                EXPECT_EQ(down->item.index, rows.back() + 1);
            }
            if (!down) break;
            bestiary_navigate(menu, BestiaryItem::Entry, static_cast<int64_t>(down->item.index));
            EXPECT_EQ(std::get<BestiaryScreen>(*menu.screen).entry, down->item.index);
        }
        EXPECT_EQ(named.size(), count);
    }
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
