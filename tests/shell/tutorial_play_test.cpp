// The tutorial played through the real frame as a new player plays it: started from the title,
// and each lesson done the way its objective line says, with clicks and drags on the HUD and the
// map, until the knights have fallen.
#include <gtest/gtest.h>

#include "base/lang.h"
#include "shell/main_loop.h"
#include "tests/support/tutorial_lessons.h"

namespace bm {
namespace {

TEST(TutorialPlay, FinishedByDoingWhatItsLinesSay) {
    select_language("en");
    test::DungeonPlayer p;
    p.click(MenuItemTag::Tutorial);
    ASSERT_TRUE(p.state.menu.screen == std::optional<MenuScreen>{StoryPageScreen{}});
    p.click(MenuItemTag::Resume);
    p.steps(2);
    test::do_tutorial_lessons(p);
    EXPECT_EQ(p.state.game.state, 1);
}

}  // namespace
}  // namespace bm
