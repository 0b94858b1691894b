// Tests of the player's input on a match: drags and presses becoming commands, tool keys, the
// switches and the Escape chain.
#include "shell/player_input.h"

#include <gtest/gtest.h>

#include <string>

#include "model/thread_state.h"
#include "scene/screen_camera.h"
#include "ui/key_bindings.h"

namespace bm {
namespace {

// Screen and window share this size at a dpi scale of 1, so a point projected to the screen can be
// used as a mouse position without conversion.
constexpr float window_w = 800.0f;
constexpr float window_h = 600.0f;

// A 32 x 32 open floor seen from above its middle, nothing of the HUD drawn yet.
struct Fixture {
    // Declared first, so it is constructed before the state and destroyed after it.
    ScopedMapSize size{32, 32};
    AppState state;
    FrameInput input;

    Fixture() {
        // With no menu screen open, clicks and keys go to the match, and the Escape test starts
        // from a closed menu.
        state.menu.screen.reset();
        state.game.map.w = 32;
        state.game.map.h = 32;
        // One tile for each cell of w by h; the three lines must change together with the size
        // above if the map is resized.
        state.game.map.t.assign(32 * 32, Tile{TileKind::Floor});
        // The camera and its follow anchor both sit at (16, 16), the middle of the map. Every
        // projected point below depends on the two, so moving one of them moves the pixels that
        // the tests click.
        state.cam = Cam{16.0f, 16.0f, 0.785f, 0.6155f, 30.0f};
        state.cam_follow = CamAnchor{16.0f, 16.0f};
        input.window_size = input.screen_size = {window_w, window_h};
        input.dpi_scale = 1.0f;
    }
    ScreenMetrics screen() const { return ScreenMetrics{window_w, window_h, 1.0f}; }
    // Projects a floor point with the state's own camera, so a test names map coordinates and the
    // code under test has to turn the pixel back into them.
    Vec2 window_of(float x, float z) const {
        return project_to_screen(screen_matrix(state.cam, state.cam_follow, screen()), Vec3{x, 0.0f, z}, screen());
    }
    // Units are picked at their drawn point, a little above the floor.
    Vec2 unit_point(float x, float z) const {
        return project_to_screen(screen_matrix(state.cam, state.cam_follow, screen()), Vec3{x, 0.3f, z}, screen());
    }
    // Aims at the tile's centre, so tile (10, 4) becomes floor point (10.5, 4.5) and a small
    // rounding error in the projection cannot land on a neighbour.
    Vec2 tile_point(int32_t x, int32_t y) const { return window_of(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f); }
    // Built from the input as it stands at the call, so set the mouse and keys first.
    InputFrame frame() { return input_frame(state, input, input.mouse); }
    // One frame's clicks with the mouse at p.
    void click(Vec2 p, bool press, bool release, bool right = false) {
        // The mouse stays at p afterwards, while the left button is cleared below. Press and
        // release may both be true, which is a whole click within one frame; a drag takes two
        // calls, one for each.
        input.mouse = p;
        input.left = MouseButton{press, press, release};
        handle_clicks(state, input, frame(), right);
        // Without this, a later direct call of handle_clicks would see the same press or release
        // again.
        input.left = {};
    }
    // Gives the keys to a single frame. Keys in keys_down are left alone, so a held modifier has
    // to be set and cleared by the test.
    void keys(std::vector<KeyCode> pressed) {
        input.keys_pressed = std::move(pressed);
        handle_hotkeys(state, input, frame());
        input.keys_pressed.clear();
    }
};

// The press only starts the drag, and the command is queued on release. The rectangle keeps the
// drag's direction: from (10, 4) to (7, 9) it stays 10, 4, 7, 9, with the larger x first, and is
// not sorted.
TEST(PlayerInput, TheDigDragQueuesItsRectangleFromStartToEnd) {
    Fixture f;
    f.state.hud.current_tool = tool_at_slot(0);
    f.click(f.tile_point(10, 4), true, false);
    EXPECT_TRUE(f.state.drag.set);
    EXPECT_TRUE(f.state.game.commands.empty());
    f.click(f.tile_point(7, 9), false, true);
    ASSERT_EQ(f.state.game.commands.size(), 1u);
    EXPECT_EQ(f.state.game.commands[0].act, act_with_rect(CommandTag::Dig, TileRect{10, 4, 7, 9}));
    EXPECT_FALSE(f.state.drag.set);
}

TEST(PlayerInput, ARoomDragCarriesItsKindAndARightClickCancelsAPendingDrag) {
    Fixture f;
    f.state.hud.current_tool = tool_at_slot(3);  // the lair
    f.click(f.tile_point(3, 3), true, false);
    f.click(f.tile_point(5, 6), false, true);
    ASSERT_EQ(f.state.game.commands.size(), 1u);
    // The trailing 1 is the room kind that slot 3 stands for.
    EXPECT_EQ(f.state.game.commands[0].act, act_with_rect(CommandTag::Room, TileRect{3, 3, 5, 6}, 1));

    f.click(f.tile_point(3, 3), true, false);
    ASSERT_TRUE(f.state.drag.set);
    f.input.mouse = f.tile_point(4, 4);
    // The right click is used up by the pending drag: the count below stays at 1, so no unmark or
    // drop is queued besides.
    handle_clicks(f.state, f.input, f.frame(), true);
    EXPECT_FALSE(f.state.drag.set);
    EXPECT_EQ(f.state.game.commands.size(), 1u);
}

// What the hand holds decides between the two: empty, the right click unmarks; holding unit 5, it
// drops at the point under the mouse.
TEST(PlayerInput, ARightClickDropsOrUnmarks) {
    Fixture f;
    f.state.hud.current_tool = tool_at_slot(8);  // the flag
    // Deliberately off the tile's centre: a drop snapped to tile (6, 7) would report x as 6.5 and
    // fail the check for 6.25.
    f.input.mouse = f.window_of(6.25f, 7.5f);
    handle_clicks(f.state, f.input, f.frame(), true);
    f.state.game.hand = {5};
    handle_clicks(f.state, f.input, f.frame(), true);
    ASSERT_EQ(f.state.game.commands.size(), 2u);
    EXPECT_EQ(f.state.game.commands[0].act.tag, CommandTag::Unmark);
    EXPECT_EQ(f.state.game.commands[1].act.tag, CommandTag::Drop);
    const MapPoint p = act_point(f.state.game.commands[1].act);
    EXPECT_NEAR(p.x, 6.25f, 0.01f);
    EXPECT_NEAR(p.y, 7.5f, 0.01f);
}

TEST(PlayerInput, TheHandPicksUpOrWithShiftSlapsAndLeavesNeutralCreatures) {
    Fixture f;
    f.state.hud.current_tool = tool_at_slot(1);
    Ent own;
    // The position and the drawn position are set alike, so the unit is found where unit_point
    // aims.
    own.id = 41;
    own.x = own.draw_x = 12.5f;
    own.y = own.draw_y = 12.5f;
    own.hp = own.max_hp = 10.0f;
    // A copy of the own unit, so only the id, the x and the side differ.
    Ent wild = own;
    wild.id = 42;
    wild.x = wild.draw_x = 20.5f;
    wild.side = neutral_side;
    f.state.game.ents = {own, wild};
    f.state.now = 3.0;

    f.click(f.unit_point(12.5f, 12.5f), true, true);
    // Shift stays held for both clicks that follow, since click() does not touch keys_down.
    f.input.keys_down = {key_left_shift};
    f.click(f.unit_point(12.5f, 12.5f), true, true);
    f.click(f.unit_point(20.5f, 12.5f), true, true);
    // Three clicks but two commands: the one on the neutral creature queues nothing.
    ASSERT_EQ(f.state.game.commands.size(), 2u);
    EXPECT_EQ(f.state.game.commands[0].act, act_with_unit(CommandTag::Pickup, 41));
    EXPECT_EQ(f.state.game.commands[1].act, act_with_unit(CommandTag::Slap, 41));
    ASSERT_TRUE(f.state.hud.slap_flash.has_value());
    EXPECT_EQ(f.state.hud.slap_flash->kind, 1);
    // The flash is stamped with the state's clock, set to 3.0 above.
    EXPECT_EQ(f.state.hud.slap_flash->time, 3.0);
}

// In touch mode the commands come from pointer events, with the left button never pressed. The tap
// picks up at once, without waiting to see whether a second follows, and the double tap then adds
// a slap of the same unit.
TEST(PlayerInput, ADoubleTapWithTheHandSlapsAndASingleTapPicksUp) {
    Fixture f;
    f.state.hud.current_tool = tool_at_slot(1);
    Ent own;
    own.id = 7;
    own.x = own.draw_x = 12.5f;
    own.y = own.draw_y = 12.5f;
    own.hp = own.max_hp = 10.0f;
    f.state.game.ents = {own};
    f.state.ui.touch_mode = true;
    const Vec2 p = f.unit_point(12.5f, 12.5f);
    for (PointerKind kind : {PointerKind::Tap, PointerKind::DoubleTap}) {
        PointerEvent e;
        e.kind = kind;
        e.v[0] = p.x;
        e.v[1] = p.y;
        // Replaces the list, so each frame sees just its own event.
        f.state.pointer_events = {e};
        handle_clicks(f.state, f.input, f.frame(), false);
    }
    ASSERT_EQ(f.state.game.commands.size(), 2u);
    EXPECT_EQ(f.state.game.commands[0].act, act_with_unit(CommandTag::Pickup, 7));
    EXPECT_EQ(f.state.game.commands[1].act, act_with_unit(CommandTag::Slap, 7));
}

TEST(PlayerInput, PressesAndSpellsOutsideTheMapAndOverTheEnd) {
    Fixture f;
    // The tower needs a tile; the lightning only a floor point.
    f.state.hud.current_tool = tool_at_slot(14);
    // x = -3 lies left of the map, where there is a floor point but no tile.
    f.click(f.window_of(-3.0f, 5.0f), true, true);
    EXPECT_TRUE(f.state.game.commands.empty());
    f.click(f.tile_point(5, 5), true, true);
    f.state.hud.current_tool = tool_at_slot(9);
    f.click(f.window_of(-3.0f, 5.0f), true, true);
    ASSERT_EQ(f.state.game.commands.size(), 2u);
    EXPECT_EQ(f.state.game.commands[0].act, act_with_tile(CommandTag::Tower, TilePoint{5, 5}, 0));
    EXPECT_EQ(f.state.game.commands[1].act.tag, CommandTag::Lightning);
    // A nonzero state means the match has ended; the same click that built a tower above now
    // queues nothing.
    f.state.game.state = 1;
    f.click(f.tile_point(5, 5), true, true);
    EXPECT_EQ(f.state.game.commands.size(), 2u);
}

// Each row starts with the flag chosen and a drag pending, then presses its keys in one frame.
TEST(PlayerInput, ToolKeys) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        std::vector<bool> known;
        uint32_t rune_free;
        uint64_t expected_slot;  // the tool chosen; slot 8 (the flag) stands for "unchanged"
    };
    // An empty known list hides no slot, and a slot beyond the list's end counts as known: slot 30
    // passes with two entries. Only an entry that is false refuses, as for key 3, which is slot 2
    // and meets the third entry.
    const Case cases[] = {
        {"3 and 5 together: the later slot", {'3', '5'}, {}, 0, 4},
        {"the rune key without a rune", {'N'}, {}, 0, 8},
        {"the rune key with a free rune", {'N'}, {}, 1, 20},
        {"a slot past the known list", {'K'}, {true, true}, 0, 30},
        {"an unknown slot", {'3'}, {true, true, false}, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Slot 30 gets the key K in every row, though only one row presses it.
        rebind_key(f.state.settings, tool_action(30), 'K');
        f.state.game.known = c.known;
        f.state.game.rune_free = c.rune_free;
        f.state.hud.current_tool = tool_at_slot(8);
        f.state.drag = DragRect{true, 1, 1};
        f.keys(c.keys);
        EXPECT_TRUE(f.state.hud.current_tool == tool_at_slot(c.expected_slot));
        // Choosing another tool drops the pending drag; a refused key must leave both the tool and
        // the drag as they were.
        EXPECT_EQ(f.state.drag.set, c.expected_slot == 8);
    }
}

// While the match runs, N leaves the seed and the map alone. After the end it draws a new seed,
// returns the state to 0 and opens the help.
TEST(PlayerInput, NStartsANewGameOnlyAfterTheEnd) {
    Fixture f;
    f.state.new_game_seed = 9;
    f.keys({'N'});
    EXPECT_EQ(f.state.new_game_seed, 9u);
    EXPECT_EQ(f.state.game.map.w, 32u);
    f.state.game.state = 2;
    f.keys({'N'});
    EXPECT_NE(f.state.new_game_seed, 9u);
    EXPECT_EQ(f.state.game.state, 0);
    EXPECT_TRUE(f.state.hud.help_shown);
}

// N does what the end screen's New Game does, and only on an end screen that offers it: the
// ends of missions, the tutorial, co-op runs and test plays keep their match.
TEST(PlayerInput, NStartsANewGameOnlyWhereTheEndScreenOffersOne) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*set)(AppState&);
        bool starts;
    };
    // The co-op row sets no mission, so its flag alone has to keep the match; the tutorial and the
    // test play set a mission as well as their flags.
    const Case cases[] = {
        {"a free game", [](AppState&) {}, true},
        {"a mission", [](AppState& s) { s.game.mission = MissionState{}; }, false},
        {"the tutorial",
         [](AppState& s) {
             s.game.mission = MissionState{};
             s.tutorial_run = true;
         },
         false},
        {"a co-op run", [](AppState& s) { s.coop_campaign_run = true; }, false},
        {"a test play",
         [](AppState& s) {
             s.game.mission = MissionState{};
             s.test_play = true;
             s.single_mission = true;
         },
         false},
    };
    for (const Case& c : cases) {
        for (const uint8_t end : {uint8_t{1}, uint8_t{2}}) {
            SCOPED_TRACE(std::string(c.name) + (end == 1 ? " won" : " lost"));
            Fixture f;
            f.state.new_game_seed = 9;
            c.set(f.state);
            f.state.game.state = end;
            f.keys({'N'});
            // Both the state and the seed are compared with the expectation, so a refused N must
            // change neither.
            EXPECT_EQ(f.state.game.state == 0, c.starts);
            EXPECT_EQ(f.state.new_game_seed != 9u, c.starts);
            if (c.starts)
                EXPECT_FALSE(f.state.game.mission.has_value());
            else
                EXPECT_EQ(f.state.game.map.w, 32u);
        }
    }
}

TEST(PlayerInput, SwitchKeys) {
    Fixture f;
    f.state.settings.volume = 0.7f;
    // Steps of 0.1 from 0.7 reach 1.0 on the third press; the other two show that the volume stops
    // there.
    for (int i = 0; i < 5; ++i) f.keys({'='});
    EXPECT_FLOAT_EQ(f.state.settings.volume, 1.0f);
    f.keys({key_kp_subtract});
    EXPECT_NEAR(f.state.settings.volume, 0.9f, 1e-6f);
    f.keys({'P'});
    EXPECT_TRUE(f.state.game.paused);
    // Two switches pressed in the same frame both take effect.
    f.keys({'M', 'G'});
    EXPECT_TRUE(f.state.settings.muted);
    EXPECT_FALSE(f.state.settings.outlines);
    f.keys({'H'});
    EXPECT_TRUE(f.state.hud.help_shown);
    // The help blocks the match's keys, not the sound's.
    f.keys({'P', 'M'});
    EXPECT_TRUE(f.state.game.paused);
    EXPECT_TRUE(f.state.settings.muted);
}

// Each Escape undoes one thing: first the chat, whose unsent text is discarded, then with nothing
// open it brings up the pause screen, and the next closes that.
TEST(PlayerInput, EscapeWithTheChatOpenClosesOnlyTheChat) {
    Fixture f;
    f.state.hud.chat_open = true;
    f.state.hud.chat_input = "hello";
    handle_escape(f.state);
    EXPECT_FALSE(f.state.hud.chat_open);
    EXPECT_TRUE(f.state.hud.chat_input.empty());
    EXPECT_FALSE(f.state.menu.screen.has_value());
    handle_escape(f.state);
    ASSERT_TRUE(f.state.menu.screen.has_value());
    EXPECT_TRUE(std::holds_alternative<PauseScreen>(*f.state.menu.screen));
    handle_escape(f.state);
    EXPECT_FALSE(f.state.menu.screen.has_value());

    // A pending drag comes before the pause screen: this Escape cancels the drag and opens
    // nothing.
    f.state.drag = DragRect{true, 2, 3};
    handle_escape(f.state);
    EXPECT_FALSE(f.state.drag.set);
    EXPECT_FALSE(f.state.menu.screen.has_value());
}

TEST(PlayerInput, TheChatLineTakesTypingUpToEightyCharacters) {
    Fixture f;
    f.state.hud.chat_open = true;
    f.input.typed = std::u32string(85, U'a') + U"\u0001\u0085";
    handle_chat_line(f.state, f.input, f.frame());
    EXPECT_EQ(f.state.hud.chat_input, std::string(80, 'a'));
    // The last character takes two bytes in UTF-8, so a single backspace has to remove both,
    // leaving three bytes of five.
    f.state.hud.chat_input = "caf\xc3\xa9";
    // The test calls the handler directly and the input persists between calls, so the earlier
    // typing would be added again if it were kept.
    f.input.typed.clear();
    f.input.keys_pressed = {key_backspace};
    handle_chat_line(f.state, f.input, f.frame());
    EXPECT_EQ(f.state.hud.chat_input, "caf");
    f.input.keys_pressed = {key_enter};
    handle_chat_line(f.state, f.input, f.frame());
    EXPECT_FALSE(f.state.hud.chat_open);
    EXPECT_TRUE(f.state.hud.chat_input.empty());
}

}  // namespace
}  // namespace bm
