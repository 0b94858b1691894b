// The frame's input routing by finger, wheel and pause, through the real frame: a double tap and a
// single tap with the hand, a finger scrolling a menu list, the wheel on a menu, the autosave timers
// under the pause key and the menu, and a click the pause drops.
#include "shell/input_router.h"

#include <gtest/gtest.h>

#include "tests/support/routing_rig.h"

namespace bm {
namespace {

using namespace test;

// ---- Touch, wheel and autosave ----

void finger(Rig& rig, Vec2 at, TouchPhase phase) {
    rig.input.touches = {Touch{1, at, phase}};
    rig.frame();
}

TEST(InputRouting, ADoubleTapWithTheHandSlapsWhereASingleTapPicksUp) {
    Rig rig;
    rig.free_game();
    AppState& s = rig.state;
    s.settings.touch_ui = 1;
    s.game.session_mode = 0;  // the queue stays for the test to read
    s.hud.current_tool = tool_at_slot(1);
    rig.frame();
    const ScreenMetrics screen{1280.0f, 800.0f, 1.0f};
    std::optional<Vec2> at;
    uint32_t id = 0;
    for (const Ent& e : s.game.ents) {
        if (e.side != 0 || e.hero || !e.alive || e.held) continue;
        const Vec2 p = project_to_screen(screen_matrix(s.cam, s.cam_follow, screen), Vec3{e.draw_x, 0.3f, e.draw_y}, screen);
        if (p.x < 200 || p.y < 200 || p.x > 1080 || p.y > 600) continue;
        at = p;
        id = e.id;
        break;
    }
    ASSERT_TRUE(at.has_value());
    const auto queued = [&](CommandTag tag) {
        return std::any_of(s.game.commands.begin(), s.game.commands.end(),
                           [&](const Command& c) { return c.act.tag == tag && act_unit(c.act) == id; });
    };
    finger(rig, *at, TouchPhase::Started);
    finger(rig, *at, TouchPhase::Ended);
    finger(rig, *at, TouchPhase::Started);
    finger(rig, *at, TouchPhase::Ended);
    EXPECT_TRUE(queued(CommandTag::Slap));
    EXPECT_FALSE(queued(CommandTag::Pickup));
    // One tap alone picks up, once the wait for a second one is over.
    s.game.commands.clear();
    finger(rig, *at, TouchPhase::Started);
    finger(rig, *at, TouchPhase::Ended);
    rig.frames(8);
    EXPECT_TRUE(queued(CommandTag::Pickup));
    EXPECT_FALSE(queued(CommandTag::Slap));
}

TEST(InputRouting, AFingerScrollsAMenuListAndItsLiftingIsNoPress) {
    Rig rig;
    rig.state.settings.touch_ui = 1;
    rig.state.menu.screen = SettingsScreen{true, 5};
    rig.frame();
    ASSERT_EQ(rig.state.menu.scroll, 0u);
    const float row = 32.0f * static_cast<float>(ui_scale(rig.state.ui)) / interface_factor(rig.state.ui);
    Vec2 p{640.0f, 600.0f};
    finger(rig, p, TouchPhase::Started);
    for (int i = 0; i < 10; ++i) {
        p.y -= row / 2;
        finger(rig, p, TouchPhase::Moved);
    }
    finger(rig, p, TouchPhase::Ended);
    rig.frame();
    EXPECT_GE(rig.state.menu.scroll, 4u);
    EXPECT_TRUE((rig.state.menu.screen == MenuScreen{SettingsScreen{true, 5}}));
    EXPECT_TRUE(rig.state.settings.keys.empty());
}

TEST(InputRouting, TheWheelMovesAMenuOneStepAFrame) {
    Rig rig;
    rig.state.menu.screen = SettingsScreen{true, 5};
    rig.frame();
    rig.input.wheel = {0.0f, -3.0f};
    rig.frame();
    EXPECT_EQ(rig.state.menu.scroll, 1u);
    rig.input.wheel = {0.0f, 2.0f};
    rig.frame();
    EXPECT_EQ(rig.state.menu.scroll, 0u);
}

TEST(InputRouting, TheAutosaveTimersRunUnderThePauseKeyButNotUnderTheMenu) {
    Rig rig;
    rig.free_game();
    rig.state.autosave_timer = rig.state.autosave_long_timer = 0.0f;
    rig.key('P');
    ASSERT_TRUE(rig.state.game.paused);
    const float t0 = rig.state.autosave_timer;
    rig.frames(10);
    EXPECT_NEAR(rig.state.autosave_timer - t0, 0.5f, 1e-3f);
    rig.key(key_escape);
    ASSERT_TRUE(rig.state.menu.screen.has_value());
    const float t1 = rig.state.autosave_timer;
    rig.frames(10);
    EXPECT_EQ(rig.state.autosave_timer, t1);
}

// A click on the world the pause drops says that the game is paused, once a pause: not again for
// each click dropped while the same pause lasts, and again in the next pause.
TEST(InputRouting, AClickThePauseDropsSaysTheGameIsPausedOnceAPause) {
    struct Click {
        const char* name;
        bool shift;
        CommandTag tag;
    };
    for (const Click& click : {Click{"a slap", true, CommandTag::Slap}, Click{"a pick-up", false, CommandTag::Pickup}}) {
        SCOPED_TRACE(click.name);
        Rig rig;
        rig.free_game();
        AppState& s = rig.state;
        s.game.session_mode = 0;  // the queue stays for the test to read
        s.hud.current_tool = tool_at_slot(1);
        const KeyCode pause = key_for_action(s.settings.keys, command_action(KeyCommand::Pause));
        rig.key(pause);
        ASSERT_TRUE(s.game.paused);
        // One of the player's imps on the screen, clear of the pause box.
        const ScreenMetrics screen{1280.0f, 800.0f, 1.0f};
        const HudRect box = pause_box_rect(s.ui, command_key(s.settings.keys, KeyCommand::Pause));
        // The view is moved by the camera keys where the imps stand under the box.
        const std::vector<KeyAction> actions = bindable_actions();
        const auto forward = std::find_if(actions.begin(), actions.end(), [](const KeyAction& a) { return a.tag == 1; });
        ASSERT_NE(forward, actions.end());
        const KeyCode turn = key_for_action(s.settings.keys, *forward);
        std::optional<Vec2> at;
        for (int turned = 0; turned < 40 && !at; ++turned) {
            for (const Ent& e : s.game.ents) {
                if (e.side != 0 || e.hero || !e.alive || e.held) continue;
                const Vec2 p =
                    project_to_screen(screen_matrix(s.cam, s.cam_follow, screen), Vec3{e.draw_x, 0.3f, e.draw_y}, screen);
                if (p.x < 100 || p.y < 100 || p.x > 1180 || p.y > 620) continue;
                if (p.y > box.y - 20 && p.y < box.y + box.h + 20 && p.x > box.x - 20 && p.x < box.x + box.w + 20) continue;
                at = p;
                break;
            }
            if (!at) rig.key(turn);
        }
        ASSERT_TRUE(at.has_value());
        const auto click_unit = [&] {
            for (const bool down : {true, false}) {
                rig.input.mouse = *at;
                rig.input.left = down ? MouseButton{true, true, false} : MouseButton{false, false, true};
                if (click.shift) rig.input.keys_down = {key_left_shift};
                rig.frame();
            }
        };
        const auto told = [&] {
            return std::count_if(s.hud.feed.begin(), s.hud.feed.end(),
                                 [](const FeedEntry& e) { return e.msg_key == "msg.paused_refused"; });
        };
        click_unit();
        EXPECT_EQ(told(), 1);
        click_unit();
        click_unit();
        EXPECT_EQ(told(), 1) << "told once while the same pause lasts";
        EXPECT_TRUE(s.game.commands.empty()) << "dropped, as the pause drops every order";
        const auto said = std::find_if(s.hud.feed.begin(), s.hud.feed.end(),
                                       [](const FeedEntry& e) { return e.msg_key == "msg.paused_refused"; });
        ASSERT_NE(said, s.hud.feed.end());
        EXPECT_EQ(said->msg_args, std::vector<std::string>{key_name(pause)});

        rig.key(pause);
        ASSERT_FALSE(s.game.paused);
        rig.key(pause);
        click_unit();
        EXPECT_EQ(told(), 2) << "told again in the next pause";
        // Carried on, the same click is an order again, and nothing is said of a pause.
        rig.key(pause);
        click_unit();
        EXPECT_EQ(told(), 2);
        EXPECT_TRUE(std::any_of(s.game.commands.begin(), s.game.commands.end(),
                                [&](const Command& c) { return c.act.tag == click.tag; }));
    }
}

}  // namespace
}  // namespace bm
