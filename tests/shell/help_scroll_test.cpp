// The help over a match whose page is taller than the window, through the real frame: a test play
// of a mission with its nine goals (eight its map holds), in Greek at the smallest window. The
// wheel and Page Up and Down bring every line into view between the marks, the line back to the
// match stays on screen, the wheel does not zoom the view beneath, the help opens again at its
// top, and a finger drawn over it does not close it as a tap does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "campaign/goal_text.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/support/full_campaign.h"
#include "tests/support/held_dialog.h"
#include "tests/ui/drawn_text.h"
#include "ui/key_bindings.h"

namespace bm {
namespace {

// Whether the last frame drew the glyph of `cp` over the help: after the last fill as tall as
// the window, the help's (the command bar's arrows beneath it are not the help's).
bool drew_glyph(const test::FrameWindow& w, uint32_t cp) {
    RecordingGfx one;
    draw_glyph(one, w.state.font, cp, 0, 0, 1, white_color);
    if (one.calls.empty()) return false;
    const Rect source = one.calls.back().texture_draw.source;
    const float tall = ui_screen_size(w.state.ui).y - 16.0f;
    size_t from = 0;
    for (size_t i = 0; i < w.gfx.calls.size(); ++i)
        if (w.gfx.calls[i].op == GfxOp::DrawRect && w.gfx.calls[i].rect.h >= tall) from = i;
    for (size_t i = from; i < w.gfx.calls.size(); ++i) {
        const GfxCall& c = w.gfx.calls[i];
        if (c.op == GfxOp::DrawTexture && c.handle == w.state.font.atlas.id && c.texture_draw.source == source) return true;
    }
    return false;
}

// The texts of the last frame, each on its own line, and whether every one lies inside the window.
std::string page_drawn(const test::FrameWindow& w, bool& inside) {
    const Vec2 room = ui_screen_size(w.state.ui);
    std::string page;
    inside = true;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font)) {
        inside = inside && t.y >= 0.0f && t.y + 8.0f * t.scale <= room.y &&
                 t.x + 6.0f * t.scale * static_cast<float>(code_point_count(t.text)) <= room.x;
        page += t.text + "\n";
    }
    return page;
}

TEST(HelpScroll, ATestPlayWithNineGoalsScrollsItsHelpAndKeepsItsWayBack) {
    select_language("en");
    test::HeldDialog dialog;
    test::FrameWindow w(test::DataFolder::English);
    w.state.settings.language = "el";
    w.state.settings_changed = true;
    w.step();
    ASSERT_EQ(current_language(), "el");
    w.input.window_size = w.input.screen_size = {800.0f, 500.0f};
    w.step();
    // A random map with waves, the gate, a fort and a rival: every one of the nine goals stays.
    CampaignDoc doc = test::full_campaign();
    MissionDoc& mission = doc.missions[0];
    mission.map = MapDoc{};
    mission.waves = true;
    mission.gen = GenDoc{.rivers = 1, .forts = 1, .rivals = 1};
    test::open_campaign_in_editor(w, dialog, doc);
    test::press_text(w, tr("ed.play"));
    ASSERT_TRUE(w.state.test_play);
    // Past the story page, the help opened with its key.
    for (int i = 0; i < 5 && w.state.menu.screen; ++i) w.click(MenuItemTag::Resume);
    w.steps(2);
    ASSERT_FALSE(w.state.menu.screen.has_value());
    const uint16_t help_key = key_for_action(w.state.settings.keys, command_action(KeyCommand::Help));
    if (!w.state.hud.help_shown) w.key(help_key);
    w.step();
    ASSERT_TRUE(w.state.hud.help_shown);
    ASSERT_GE(w.state.game.mission->goals.size(), 8u);
    ASSERT_GT(w.state.hud.help_scroll_last, 0) << "the page fits: no fixture for a scroll ";

    const std::string back = wrap_text(tr(w.state.game.time > 0.0f ? "help.back" : "help.start"), 40).front();
    const std::string last_goal = goal_text(w.state.game.mission->goals.back());
    const std::string last_line = wrap_text(tr("help.s5"), 40).back();
    const Cam view = w.state.cam;
    bool inside = false;
    std::string page = page_drawn(w, inside);
    EXPECT_TRUE(inside) << page;
    EXPECT_NE(page.find(back), std::string::npos) << page;
    EXPECT_TRUE(drew_glyph(w, 0x25BC)) << "no mark of the lines below";
    EXPECT_FALSE(drew_glyph(w, 0x25B2));
    EXPECT_EQ(page.find(last_line), std::string::npos) << "the last line shows before any scroll";

    // The wheel turned towards the player, a notch a frame, to the end.
    for (int i = 0; i < 60 && w.state.hud.help_scroll < w.state.hud.help_scroll_last; ++i) {
        w.input.wheel = {0.0f, -1.0f};
        w.step();
    }
    w.step();
    ASSERT_TRUE(w.state.hud.help_shown) << "the wheel closed the help";
    page = page_drawn(w, inside);
    EXPECT_TRUE(inside) << page;
    EXPECT_NE(page.find(last_line), std::string::npos) << page;
    EXPECT_NE(page.find(back), std::string::npos) << page;
    EXPECT_TRUE(drew_glyph(w, 0x25B2)) << "no mark of the lines above";
    EXPECT_FALSE(drew_glyph(w, 0x25BC));
    EXPECT_EQ(w.state.cam.zoom, view.zoom) << "the wheel zoomed the view under the help";

    // Page Up a page at a time back to the top, where the goals stand again.
    for (int i = 0; i < 10 && w.state.hud.help_scroll > 0; ++i) w.key(key_page_up);
    w.step();
    page = page_drawn(w, inside);
    EXPECT_EQ(w.state.hud.help_scroll, 0);
    EXPECT_NE(page.find(last_goal), std::string::npos) << page;
    w.key(key_page_down);
    EXPECT_GT(w.state.hud.help_scroll, 1) << "Page Down moved less than a page";

    // A click closes it; opened again with H it starts at its top.
    w.press_at({400.0f, 250.0f});
    ASSERT_FALSE(w.state.hud.help_shown);
    w.key(help_key);
    w.step();
    ASSERT_TRUE(w.state.hud.help_shown);
    EXPECT_EQ(w.state.hud.help_scroll, 0);

    // In touch mode a finger drawn over the page is taken by it, as the wheel is, and leaves it
    // open (the touch page, shorter, fits here); a tap then closes it.
    w.state.settings.touch_ui = 1;
    const float f = interface_factor(w.state.ui);
    const float row = 32.0f * static_cast<float>(ui_scale(w.state.ui)) / f;
    Vec2 at{400.0f, 400.0f};
    const auto finger = [&](TouchPhase phase) {
        w.input.touches = {Touch{1, at, phase}};
        w.step();
    };
    w.step();
    ASSERT_TRUE(w.state.ui.touch_mode);
    finger(TouchPhase::Started);
    for (int i = 0; i < 6; ++i) {
        at.y -= row;
        finger(TouchPhase::Moved);
    }
    finger(TouchPhase::Ended);
    w.step();
    EXPECT_TRUE(w.state.hud.help_shown) << "the finger's drag closed the help";
    finger(TouchPhase::Started);
    finger(TouchPhase::Ended);
    w.steps(2);
    EXPECT_FALSE(w.state.hud.help_shown) << "a tap leaves the help open";
    select_language("en");
}

}  // namespace
}  // namespace bm
