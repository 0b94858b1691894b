// The bestiary's pages and names read whole: at the smallest and a common window, at the smallest and the
// largest interface size, with each key's longest translation, every line of every entry's page
// is drawn or brought into view by Page Down, and a page longer than its room says so with its
// arrows, which the wheel over the page, a finger drawn over it and the arrows themselves also
// move.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/lang.h"
#include "menu/bestiary.h"
#include "tests/support/frame_window.h"
#include "tests/support/longest_texts.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::FrameWindow;

std::string without_spaces(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// The page's words as the bestiary holds them: its information lines, then its body's
// paragraphs.
std::string page_text(const BestiaryEntry& entry, uint32_t level) {
    std::string out;
    for (const BestiaryLine& line : bestiary_lines(entry, level)) out += line.text;
    const std::string body = tr(bestiary_body_key(entry, level));
    size_t start = 0;
    while (start <= body.size()) {
        const size_t bar = body.find(" | ", start);
        out += body.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (bar == std::string::npos) break;
        start = bar + 3;
    }
    return without_spaces(out);
}

// The page's lines the last frame drew, keyed by where they stand on the page unscrolled: the
// body at the page's left edge, the information lines a portrait's width further.
void collect_page_lines(const FrameWindow& w, std::map<std::pair<float, float>, std::string>& lines) {
    const MenuRect& page = w.state.menu.page_area;
    const float s = static_cast<float>(ui_scale(w.state.ui));
    const float m = std::max(12.0f * s, 3.0f);
    const float dy = 16.0f * s * static_cast<float>(w.state.menu.scroll);
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font)) {
        if (t.y < page.y - 0.5f || t.y > page.y + page.h) continue;
        if (t.x != page.x && t.x != page.x + 16.0f * m) continue;
        lines[{t.y + dy, t.x}] = t.text;
    }
}

// A list title or tab label the last frame drew cut short with no mark: drawn as the start of
// a name it is not whole.
std::string cut_without_mark(const FrameWindow& w, uint64_t tab) {
    std::vector<std::string> names;
    for (const BestiaryEntry& e : bestiary_tab_entries(tab)) names.push_back(bestiary_entry_title(e));
    for (const char* key : {"best.tab.creatures", "best.tab.humans", "best.tab.dungeon", "best.tab.ranks"})
        names.push_back(tr(key));
    // The list and the tabs stand left of the page or above it, where nothing wraps.
    const MenuRect& page = w.state.menu.page_area;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font)) {
        if (t.text.size() < 4 || (t.x >= page.x - 0.5f && t.y >= page.y - 0.5f)) continue;
        for (const std::string& name : names)
            if (name != t.text && name.starts_with(t.text)) return t.text + " (of " + name + ")";
    }
    return {};
}

TEST(BestiaryPages, EveryLineOfEveryPageIsDrawnOrBroughtIntoView) {
    FrameWindow w(test::DataFolder::English);
    const test::LongestTexts longest;
    for (const Vec2 window : {Vec2{800.0f, 500.0f}, Vec2{1920.0f, 1080.0f}})
        for (const uint8_t size : {0, 4}) {
            w.input.window_size = w.input.screen_size = window;
            w.state.settings.ui_factor = size;
            w.state.ui.ui_factor = size;
            w.step();
            for (uint64_t tab = 0; tab < 4; ++tab) {
                const std::vector<BestiaryEntry> entries = bestiary_tab_entries(tab);
                for (uint64_t i = 0; i < entries.size(); ++i) {
                    w.state.menu.screen = BestiaryScreen{true, 1, tab, i};
                    w.state.menu.scroll = 0;
                    w.step();
                    EXPECT_EQ(cut_without_mark(w, tab), "")
                        << window.x << "x" << window.y << " size " << int(size) << " tab " << tab << " entry " << i;
                    std::map<std::pair<float, float>, std::string> lines;
                    collect_page_lines(w, lines);
                    for (uint64_t before = ~uint64_t{0}; before != w.state.menu.scroll;) {
                        before = w.state.menu.scroll;
                        w.key(key_page_down);
                        collect_page_lines(w, lines);
                    }
                    std::string drawn;
                    for (const auto& [at, text] : lines) drawn += without_spaces(text);
                    EXPECT_EQ(drawn, page_text(entries[i], 1))
                        << window.x << "x" << window.y << " size " << int(size) << " tab " << tab << " entry " << i;
                }
            }
        }
}

// A page longer than its room: its arrows stand at the page's right edge, the wheel over the
// page and the down arrow move it, and the wheel beside it still steps the entries.
TEST(BestiaryPages, ALongPageScrollsByWheelArrowsAndFingerAndTheListStillSteps) {
    FrameWindow w(test::DataFolder::English);
    const test::LongestTexts longest;
    w.input.window_size = w.input.screen_size = {800.0f, 500.0f};
    w.step();
    w.click(MenuItemTag::Bestiary);
    ASSERT_TRUE(w.state.menu.screen && std::holds_alternative<BestiaryScreen>(*w.state.menu.screen));
    ASSERT_GT(w.state.menu.page_last_row, 0u) << "the page fits: the fixture shows nothing";
    const MenuHit* down = w.hit_of(menu_item(MenuItemTag::ScrollList, 1));
    ASSERT_TRUE(down);
    ASSERT_TRUE(w.hit_of(menu_item(MenuItemTag::ScrollList, -1)));
    const MenuRect page = w.state.menu.page_area;
    const float f = interface_factor(w.state.ui);
    w.input.mouse = Vec2{(page.x + page.w / 2) / f, (page.y + page.h / 2) / f};
    w.input.wheel = {0.0f, -1.0f};
    w.step();
    EXPECT_EQ(w.state.menu.scroll, 1u);
    EXPECT_EQ(std::get<BestiaryScreen>(*w.state.menu.screen).entry, 1u);
    w.click_rect(down->x, down->y, down->w, down->h);
    EXPECT_GT(w.state.menu.scroll, 1u);
    EXPECT_LE(w.state.menu.scroll, w.state.menu.page_last_row);
    // Beside the page the wheel steps to the next entry, whose page opens at its top.
    w.input.mouse = Vec2{(page.x - 24.0f) / f, (page.y + 8.0f) / f};
    w.input.wheel = {0.0f, -1.0f};
    w.step();
    EXPECT_EQ(std::get<BestiaryScreen>(*w.state.menu.screen).entry, 2u);
    EXPECT_EQ(w.state.menu.scroll, 0u);
    // A finger drawn up over a long page pulls its later lines into view; the entry stays.
    ASSERT_GT(w.state.menu.page_last_row, 0u);
    w.state.settings.touch_ui = 1;
    const float row = 16.0f * static_cast<float>(ui_scale(w.state.ui)) / f;
    Vec2 at{(page.x + page.w / 2) / f, (page.y + page.h - 8.0f) / f};
    const auto finger = [&](TouchPhase phase) {
        w.input.touches = {Touch{1, at, phase}};
        w.step();
    };
    finger(TouchPhase::Started);
    for (int i = 0; i < 8; ++i) {
        at.y -= row;
        finger(TouchPhase::Moved);
    }
    finger(TouchPhase::Ended);
    w.step();
    EXPECT_GT(w.state.menu.scroll, 0u);
    EXPECT_EQ(std::get<BestiaryScreen>(*w.state.menu.screen).entry, 2u);
}

}  // namespace
}  // namespace bm
