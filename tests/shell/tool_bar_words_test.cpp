// The command bar and every palette in the languages with the longest words, through the real
// frame: Romanian at the smallest window, Hungarian after a resize to 640 x 400, and Greek with
// Backspace bound to Dig. Each label is whole or cut with its mark where its button ends, never
// at a fixed count; no key name lies over a button's icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/lang.h"
#include "tests/support/dungeon_player.h"
#include "tests/support/tool_bar_looks.h"
#include "ui/key_bindings.h"

namespace bm {
namespace {

using test::DungeonPlayer;

// The label drawn on the command bar's button of kind and slot, as the last frame drew it.
std::string drawn_label(const DungeonPlayer& p, uint8_t kind, uint64_t slot) {
    const float s = static_cast<float>(ui_scale(p.state.ui));
    for (const HudButton& b : p.state.hud.buttons)
        if (b.kind == kind && b.slot == slot)
            return test::glyphs_in_row(p.gfx, p.state.font, b.rect.x, b.rect.w, b.rect.y + 36.0f * s, s);
    return {};
}

TEST(ToolBarWords, LabelsAreCutWithTheirMarkWhereTheirButtonEndsAndKeysLeaveTheIcons) {
    struct Case {
        const char* code;
        Vec2 window;
        bool backspace_digs;
        // A button of the bar and what it must show there.
        uint8_t kind;
        uint64_t slot;
        const char* shown;
    };
    const Case cases[] = {
        {"ro", {800.0f, 500.0f}, false, 0, 4, "Construie\u2026"},      // 10 cells inside the outline
        // A window left below the smallest size is drawn as the smallest picture, shrunk onto it:
        // the words have the room they have at 800 x 500.
        {"hu", {640.0f, 400.0f}, false, 0, 5, "Var\u00E1zslat\u2026"},  // 10 cells inside the outline
        {"hu", {640.0f, 400.0f}, false, 4, 0, "Tehets\u00E9gek"},
        {"el", {800.0f, 500.0f}, true, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(int(c.window.x)) + "x" +
                     std::to_string(int(c.window.y)));
        DungeonPlayer p(test::DataFolder::English);
        p.state.settings.language = c.code;
        if (c.backspace_digs) rebind_key(p.state.settings, tool_action(0), key_backspace);
        p.state.settings_changed = true;
        p.step();
        ASSERT_EQ(current_language(), c.code);
        p.click(MenuItemTag::NewGame);
        p.click(MenuItemTag::StartNewGame);
        p.key(key_escape);
        ASSERT_FALSE(p.state.hud.help_shown);
        // Played at the big window, then resized.
        p.steps(2);
        p.input.window_size = p.input.screen_size = c.window;
        p.steps(2);
        if (c.shown) {
            EXPECT_EQ(drawn_label(p, c.kind, c.slot), c.shown);
        }
        if (c.backspace_digs) {
            const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(p.gfx.calls, p.state.font);
            const std::string key = key_label(key_backspace);
            ASSERT_GT(code_point_count(key), 5u) << "a short name for Backspace: " << key;
            bool cut_key = false;
            for (const hud_test::DrawnText& t : texts)
                cut_key = cut_key || (t.text.ends_with("\u2026") && key.starts_with(t.text.substr(0, t.text.size() - 3)));
            EXPECT_TRUE(cut_key) << "the key's name is not shown cut with its mark";
        }
        // The bar alone, then each palette open over it.
        for (uint64_t category = 0; category <= tool_category_count; ++category) {
            SCOPED_TRACE(category);
            if (category < tool_category_count && tool_category(category).slots.size() < 2) continue;
            if (category < tool_category_count) {
                p.press_hud(0, category);
                ASSERT_TRUE(p.state.hud.category_open);
            }
            for (const std::string& fault : test::tool_bar_faults(p.gfx, p.state)) ADD_FAILURE() << fault;
            if (category < tool_category_count) p.press_hud(0, category);
        }
    }
    select_language("en");
}

}  // namespace
}  // namespace bm
