// Tests of the menus' keys: text fields, Tab, Backspace and the wheel on the language grid.
#include "shell/menu_keys.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

TEST(MenuKeys, AFieldKeepsFortyCharactersAndDropsControlCharacters) {
    MenuState menu;
    menu.screen = LoginScreen{};
    FrameInput input;
    // Forty-five letters overrun the field by five, so 40 remain; U+0007 and U+0090 come from the
    // two separate control ranges, below U+0020 and from U+0080 to U+009F.
    input.typed = std::u32string(45, U'n') + U"\u0007\u0090";
    feed_menu_text(menu, input);
    EXPECT_EQ(menu.fields[0], std::string(40, 'n'));
}

TEST(MenuKeys, TabCyclesThroughTheScreensFieldsOncePerFrame) {
    struct Case {
        MenuScreen screen;
        std::vector<uint64_t> focus;  // after each Tab
    };
    const Case cases[] = {
        {AccountScreen{}, {1, 2, 3, 0}},
        {LoginScreen{}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.index());
        // A fresh menu for each case starts the focus at field 0, so the last Tab of each row
        // wraps back to 0.
        MenuState menu;
        menu.screen = c.screen;
        FrameInput input;
        input.keys_pressed = {key_tab};
        for (uint64_t want : c.focus) {
            feed_menu_text(menu, input);
            EXPECT_EQ(menu.focus, want);
        }
    }
    MenuState menu;
    menu.screen = AccountScreen{};
    // One press of Tab can arrive both as a key and as a typed character; the focus must go from 0
    // to 1, not on to 2.
    FrameInput both;
    both.keys_pressed = {key_tab};
    both.typed = U"\t";
    feed_menu_text(menu, both);
    EXPECT_EQ(menu.focus, 1u);
}

TEST(MenuKeys, BackspaceRemovesAWholeCharacterAndTheTitleTakesNoTyping) {
    MenuState menu;
    menu.screen = SavesScreen{true, false};
    // The last letter is two bytes in UTF-8, C3 A9; removing only one would leave a broken
    // sequence after "caf".
    menu.save_name = "caf\xc3\xa9";
    FrameInput input;
    input.keys_pressed = {key_backspace};
    feed_menu_text(menu, input);
    EXPECT_EQ(menu.save_name, "caf");

    menu.screen = TitleScreen{};
    input.keys_pressed.clear();
    input.typed = U"abc";
    feed_menu_text(menu, input);
    EXPECT_EQ(menu.save_name, "caf");
    EXPECT_EQ(menu.fields[0], "");
}

TEST(MenuKeys, TheWheelScrollsTheLanguageGridNotBelowTheTop) {
    AppState state;
    state.hud.language_select = true;
    FrameInput input;
    // At the top the grid still takes the wheel, hence true, but the scroll stays at 0.
    input.wheel.y = 1.0f;
    EXPECT_TRUE(scroll_menu_lists(state, input, {}));
    EXPECT_EQ(state.hud.language_scroll, 0u);
    input.wheel.y = -1.0f;
    scroll_menu_lists(state, input, {});
    EXPECT_EQ(state.hud.language_scroll, 1u);

    // Over the match with no list under the pointer the wheel is the camera's.
    state.hud.language_select = false;
    state.menu.screen.reset();
    EXPECT_FALSE(scroll_menu_lists(state, input, {}));
}

}  // namespace
}  // namespace bm
