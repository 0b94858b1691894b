// The menus show what was asked, in the language chosen: the co-op league shown in German reads
// in English once English is chosen, so does the tutorial's briefing in the pause menu while it is
// played, and the title's Achievements button opens the achievements
// whichever page of the hall was shown last.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/lang.h"
#include "tests/support/frame_window.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::FrameWindow;

bool drawn_holds(const FrameWindow& w, const std::string& part) {
    const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(w.gfx.calls, w.state.font);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const hud_test::DrawnText& t) { return t.text.find(part) != std::string::npos; });
}

void choose_language(FrameWindow& w, const std::string& code) {
    w.state.settings.language = code;
    w.state.settings_changed = true;
    w.step();
    ASSERT_EQ(current_language(), code);
}

TEST(MenuPages, TheLeagueShownInOneLanguageReadsInTheNextChosen) {
    FrameWindow w(test::DataFolder::English);
    choose_language(w, "de");
    w.click(MenuItemTag::Multiplayer);
    w.click(MenuItemTag::CoopSource);  // the league
    w.step();
    const std::string german = tr_in("de", "coop.name");
    const std::string english = tr_in("en", "coop.name");
    ASSERT_NE(german, english);
    EXPECT_TRUE(drawn_holds(w, german));
    w.click(MenuItemTag::Back);
    ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
    choose_language(w, "en");
    w.click(MenuItemTag::Multiplayer);
    w.step();
    EXPECT_TRUE(drawn_holds(w, english));
    EXPECT_FALSE(drawn_holds(w, german));
    EXPECT_EQ(w.state.menu.coop_doc->missions.front().title, tr("coop.m01.title"));
}

TEST(MenuPages, TheTutorialsBriefingReadsInTheLanguageChosenDuringIt) {
    FrameWindow w(test::DataFolder::English);
    choose_language(w, "de");
    w.click(MenuItemTag::Tutorial);
    w.steps(2);
    ASSERT_TRUE(w.state.tutorial_run);
    w.state.settings.language = "en";  // as the pause menu's settings change it
    w.state.settings_changed = true;
    w.step();
    // The first Esc closes the help the tutorial opens with; the next one pauses.
    for (int i = 0; i < 3 && !menu_screen_eq(w.state.menu.screen, PauseScreen{}); ++i) w.key(key_escape);
    ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, PauseScreen{}));
    w.click(MenuItemTag::Briefing);
    w.step();
    const std::string english = tr_in("en", "tut.title");
    const std::string german = tr_in("de", "tut.title");
    ASSERT_NE(english, german);
    EXPECT_TRUE(drawn_holds(w, english));
    // The feed's "Mission: ..." line keeps the title it was posted with; the briefing is told anew.
    EXPECT_EQ(w.state.played_campaign->missions.front().title, english);
}

TEST(MenuPages, AchievementsOpensTheAchievementsAfterTheHallOfTheFallen) {
    select_language("en");
    FrameWindow w(test::DataFolder::English);
    w.click(MenuItemTag::Achievements);
    EXPECT_FALSE(w.state.menu.hall_toggle);
    w.click(MenuItemTag::HallToggle);  // the hall of the fallen
    ASSERT_TRUE(w.state.menu.hall_toggle);
    w.click(MenuItemTag::Back);
    ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
    w.click(MenuItemTag::Achievements);
    w.step();
    EXPECT_FALSE(w.state.menu.hall_toggle);
    // The page's toggle offers the hall, as it does over the achievements.
    EXPECT_TRUE(drawn_holds(w, tr("hall.title")));
}

}  // namespace
}  // namespace bm
