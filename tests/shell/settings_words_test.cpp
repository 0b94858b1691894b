// What the settings screen says of a setting that does not change the match in progress: world
// events, read when a free game starts, opened from the pause menu over a running free game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "gfx/text_widgets.h"
#include "tests/support/frame_window.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

bool drew(const test::FrameWindow& w, const std::string& text) {
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.text == text) return true;
    return false;
}

// The game tab of the pause menu's settings says that world events apply from the next free
// game, and switching them leaves the match as it started.
TEST(SettingsWords, WorldEventsSayTheyApplyFromTheNextFreeGame) {
    select_language("en");
    test::FrameWindow w(test::DataFolder::English);
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    ASSERT_FALSE(w.state.menu.screen.has_value());
    const bool had_events = w.state.game.happenings.has_value();
    w.key(key_escape);
    w.click(MenuItemTag::Settings);
    w.click(MenuItemTag::SettingsTab, 0, 3);
    const std::string first = wrap_text(tr("set.events_note"), 200).front();
    EXPECT_TRUE(drew(w, first)) << first;

    const bool events = w.state.settings.events;
    const MenuHit* step = nullptr;
    for (const MenuHit& hit : w.state.menu.hits)
        if (hit.item.tag == MenuItemTag::SettingStep && hit.item.index == 2 && hit.item.arg == 1) step = &hit;
    ASSERT_NE(step, nullptr);
    w.click_rect(step->x, step->y, step->w, step->h);
    EXPECT_NE(w.state.settings.events, events);
    EXPECT_EQ(w.state.game.happenings.has_value(), had_events);
    EXPECT_TRUE(drew(w, first));

    // The other tabs say nothing of it.
    w.click(MenuItemTag::SettingsTab, 0, 0);
    EXPECT_FALSE(drew(w, first));
}

}  // namespace
}  // namespace bm
