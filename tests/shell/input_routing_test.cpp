// The frame's input routing by key and typed line, through the real frame: every key binding, the
// camera keys, Escape innermost first, a refused tool key, the key capture screen and the minus
// key, the language screen's scrolling, the chat line and the lobby's Enter, and the first run.
#include "shell/input_router.h"

#include <gtest/gtest.h>

#include "tests/support/routing_rig.h"

namespace bm {
namespace {

using namespace test;

// ---- Keys ----

// A key no default binding holds, for the tools that have none.
constexpr KeyCode spare_key = key_f1 + 5;  // F6

TEST(InputRouting, EveryKeyBindingActsThroughTheFrame) {
    Rig rig;
    rig.free_game();
    rig.state.settings.volume = 0.5f;
    const AppState base = rig.state;
    for (const KeyAction& action : bindable_actions()) {
        const std::string name = key_action_name(action);
        rig.state = base;
        AppState& s = rig.state;
        KeyCode key = key_for_action(s.settings.keys, action);
        if (key == no_key) {
            // Tools past the defaults have no key: the test binds them one.
            rebind_key(s.settings, action, spare_key);
            key = spare_key;
        }
        // Another tool in the hand, so that choosing this one shows.
        s.hud.current_tool = tool_at_slot(action.tag == 0 && action.index == 1 ? 0 : 1);
        const AppState before = s;
        rig.key(key);
        const AppState& after = rig.state;
        bool acted = false;
        switch (action.tag) {
            case 0:
                // Chosen, or refused with the palette's message.
                acted = after.hud.current_tool == tool_at_slot(action.index) ||
                        said(after, "msg.tool_research_named", before.view_clock.time) ||
                        said(after, "msg.tool_locked_named", before.view_clock.time);
                break;
            case 1: case 2: case 3: case 4:
                acted = after.cam.tx != before.cam.tx || after.cam.tz != before.cam.tz;
                break;
            case 5: case 6: acted = after.cam.yaw != before.cam.yaw; break;
            case 7: case 8: acted = after.cam.pitch != before.cam.pitch; break;
            case 9: acted = after.game.paused != before.game.paused; break;
            case 10: acted = after.settings.muted != before.settings.muted; break;
            case 11: acted = after.settings.volume > before.settings.volume; break;
            case 12: acted = after.settings.volume < before.settings.volume; break;
            case 13: acted = after.settings.outlines != before.settings.outlines; break;
            case 14: acted = after.hud.help_shown; break;
        }
        EXPECT_TRUE(acted) << "the key " << key_name(key) << " of " << name << " did nothing";
    }
}

TEST(InputRouting, TheCameraKeysFollowTheirBindings) {
    Rig rig;
    rig.free_game();
    rebind_key(rig.state.settings, command_action(KeyCommand::CamForward), 'I');
    rebind_key(rig.state.settings, command_action(KeyCommand::RotateLeft), 'Z');
    rebind_key(rig.state.settings, command_action(KeyCommand::TiltDown), 'L');
    const AppState base = rig.state;
    struct Case {
        KeyCode key;
        bool moves, turns, tilts;
    };
    const Case cases[] = {
        {'I', true, false, false}, {'W', false, false, false}, {'Z', false, true, false},
        {'Q', false, false, false}, {'L', false, false, true}, {'F', false, false, false},
        {key_up, true, false, false},
    };
    for (const Case& c : cases) {
        rig.state = base;
        rig.key(c.key);
        const AppState& s = rig.state;
        EXPECT_EQ(s.cam.tx != base.cam.tx || s.cam.tz != base.cam.tz, c.moves) << key_name(c.key);
        EXPECT_EQ(s.cam.yaw != base.cam.yaw, c.turns) << key_name(c.key);
        EXPECT_EQ(s.cam.pitch != base.cam.pitch, c.tilts) << key_name(c.key);
    }
}

// Escape closes the innermost thing open over the match, one a press; only then the pause menu.
TEST(InputRouting, EscapeClosesWhatIsOpenInnermostFirst) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> open;  // as a player opens it
        std::function<bool(const AppState&)> closed;
    };
    const auto rooms_button = [](const AppState& s) {
        for (const HudButton& b : s.hud.buttons)
            if (b.kind == 0 && b.slot == 2) return middle(b.rect);
        return Vec2{-1.0f, -1.0f};
    };
    const Case cases[] = {
        {"the rooms palette", [&](Rig& r) { r.click_ui(rooms_button(r.state)); },
         [](const AppState& s) { return !s.hud.category_open && !s.menu.screen; }},
        {"the palette over a chosen tool",
         [&](Rig& r) {
             r.key(key_for_action(r.state.settings.keys, tool_action(1)));
             r.click_ui(rooms_button(r.state));
         },
         // The hand stays chosen: Escape closes, it does not undo.
         [](const AppState& s) { return !s.hud.category_open && !s.menu.screen && s.hud.current_tool.tag == ToolTag::Hand; }},
        {"the help", [](Rig& r) { r.key(key_for_action(r.state.settings.keys, command_action(KeyCommand::Help))); },
         [](const AppState& s) { return !s.hud.help_shown && !s.menu.screen; }},
        {"the settings over the pause menu",
         [](Rig& r) {
             r.key(key_escape);
             r.click(MenuItemTag::Settings);
         },
         [](const AppState& s) { return s.menu.screen == std::optional<MenuScreen>{PauseScreen{}}; }},
        {"the pause menu", [](Rig& r) { r.key(key_escape); }, [](const AppState& s) { return !s.menu.screen; }},
        {"nothing", [](Rig&) {}, [](const AppState& s) { return s.menu.screen == std::optional<MenuScreen>{PauseScreen{}}; }},
    };
    Rig rig;
    rig.free_game();
    const AppState base = rig.state;
    for (const Case& c : cases) {
        rig.state = base;
        c.open(rig);
        rig.frame();
        ASSERT_NE(seen(rig.state), seen(base)) << c.name << ": nothing was opened";
        rig.key(key_escape);
        EXPECT_TRUE(c.closed(rig.state)) << c.name;
    }
}

// Away from the palette the refusal names the tool it refuses, once a press.
TEST(InputRouting, AToolKeyRefusedSaysWhyAsThePaletteDoesNamingTheTool) {
    Rig rig;
    rig.free_game();
    Game& game = rig.state.game;
    // Slot 5 unknown but researchable, slot 6 unknown and locked.
    game.known.assign(tool_table_size, 1);
    game.researchable.assign(tool_table_size, 0);
    game.known[5] = game.known[6] = 0;
    game.researchable[5] = 1;
    const AppState base = rig.state;
    struct Case {
        uint32_t slot;
        const char* message;
        const char* name;
        const char* shown;
    };
    for (const Case& c : {Case{5, "msg.tool_research_named", "@room.training",
                               "Your library has to research Training Hall first."},
                          Case{6, "msg.tool_locked_named", "@room.library", "Library is not available yet."}}) {
        SCOPED_TRACE(c.slot);
        rig.state = base;
        rig.key(key_for_action(rig.state.settings.keys, tool_action(c.slot)));
        EXPECT_EQ(rig.state.hud.current_tool, base.hud.current_tool);
        std::vector<const FeedEntry*> lines;
        for (const FeedEntry& e : rig.state.hud.feed)
            if (e.arrived > base.view_clock.time) lines.push_back(&e);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->msg_key, c.message);
        EXPECT_EQ(lines[0]->msg_args, std::vector<std::string>{c.name});
        EXPECT_EQ(tr_args(lines[0]->msg_key, lines[0]->msg_args), c.shown);
    }
}

TEST(InputRouting, TheKeyCaptureScreenTakesTheMinusKey) {
    Rig rig;
    const size_t help = bindable_actions().size() - 1;
    struct Case {
        KeyCode key;
        bool bound;
    };
    for (const Case c : {Case{'-', true}, Case{key_f1 + 4, false}, Case{'K', true}}) {
        rig.state.settings.keys.clear();
        rig.state.menu.screen = KeyCaptureScreen{true, help};
        rig.key(c.key);
        EXPECT_EQ(key_for_action(rig.state.settings.keys, bindable_actions()[help]) == c.key, c.bound) << c.key;
        EXPECT_EQ(std::holds_alternative<SettingsScreen>(*rig.state.menu.screen), c.bound) << c.key;
    }
}

// The minus key and a missing key used to read alike ("[-]"); bound through the capture screen,
// minus reads as the minus key on the keys tab, in the Dig button's corner and in its tooltip,
// and an action without a key says so in words.
TEST(InputRouting, AKeyBoundToMinusReadsApartFromNoKey) {
    Rig rig;
    auto texts = [&] { return hud_test::drawn_texts(rig.gfx.calls, rig.state.font); };
    auto shows = [&](const std::string& text) {
        for (const hud_test::DrawnText& t : texts())
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    };
    rig.state.settings.keys.clear();
    rig.state.menu.screen = KeyCaptureScreen{true, 0};  // the Dig tool
    rig.key('-');
    ASSERT_EQ(key_for_action(rig.state.settings.keys, tool_action(0)), '-');
    rig.frame();
    EXPECT_TRUE(shows("[Minus]"));
    // Tool 21 has no key by default.
    ASSERT_EQ(key_for_action(rig.state.settings.keys, tool_action(21)), no_key);
    EXPECT_TRUE(shows("[" + tr("ui.no_key") + "]"));
    EXPECT_FALSE(shows("[-]"));

    rig.state.menu.screen.reset();
    rig.free_game();
    const HudButton* dig = nullptr;
    for (const HudButton& b : rig.state.hud.buttons)
        if (b.kind == 0 && b.slot == 0 && !dig) dig = &b;
    ASSERT_NE(dig, nullptr);
    const float f = interface_factor(rig.state.ui);
    rig.input.mouse = {(dig->rect.x + dig->rect.w / 2) / f, (dig->rect.y + dig->rect.h / 2) / f};
    rig.frames(2);
    EXPECT_TRUE(shows(tr_args("ui.key", {"Minus"})));
    const std::vector<hud_test::DrawnText> drawn = texts();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const hud_test::DrawnText& t) {
        return t.text == "Minus" && t.x >= dig->rect.x && t.x < dig->rect.x + dig->rect.w;
    })) << "the Dig button's corner names its key";
}

// At 800 x 500 the first-run screen holds 16 of the 18 languages: arrows beside the grid say
// that it scrolls, and a click on the lower one brings the last row in.
TEST(InputRouting, TheLanguageScreenShowsThatItScrollsAndScrollsOnItsArrow) {
    Rig rig(true);
    rig.input.window_size = rig.input.screen_size = {800.0f, 500.0f};
    rig.frame();
    ASSERT_TRUE(rig.state.hud.language_select);
    ASSERT_LT(rig.state.hud.language_buttons.size(), language_list().size());
    ASSERT_EQ(rig.state.hud.language_arrows.size(), 2u);
    const auto [down, step] = rig.state.hud.language_arrows[1];
    ASSERT_EQ(step, 1);
    const std::string last = language_list().back().first;
    auto shown = [&](const std::string& code) {
        for (const auto& [rect, c] : rig.state.hud.language_buttons)
            if (c == code) return true;
        return false;
    };
    EXPECT_FALSE(shown(last));
    rig.click_rect(down.x, down.y, down.w, down.h);
    EXPECT_EQ(rig.state.hud.language_scroll, 1u);
    EXPECT_TRUE(rig.state.hud.language_select) << "the arrow chose no language";
    EXPECT_TRUE(shown(last));
    // At the end the lower arrow holds the list where it is.
    rig.click_rect(down.x, down.y, down.w, down.h);
    EXPECT_EQ(rig.state.hud.language_scroll, 1u);
}

// ---- Chat and the lobby's Enter ----

TEST(InputRouting, EnterSendsTheChatLineOnceAndLetsNoHotkeyThrough) {
    Rig rig;
    rig.free_game();
    rig.state.game.session_mode = 0;
    rig.key(key_enter);
    ASSERT_TRUE(rig.state.hud.chat_open);
    rig.input.typed = U"hello";
    rig.key(key_enter);
    EXPECT_FALSE(rig.state.hud.chat_open) << "Enter sent the line and opened it again";
    EXPECT_EQ(rig.state.hud.chat_input, "");
    // Keys typed into the line are no hotkeys.
    rig.key(key_enter);
    const Tool tool = rig.state.hud.current_tool;
    rig.input.typed = U"2h";
    rig.input.keys_pressed = {'2', 'H'};
    rig.frame();
    EXPECT_FALSE(rig.state.hud.help_shown);
    EXPECT_EQ(rig.state.hud.current_tool, tool);
    EXPECT_EQ(rig.state.hud.chat_input, "2h");
}

// Sending needs an open relay link, which the frame's account step closes in this build: the
// lines are checked at the handlers with the link held open.
TEST(InputRouting, TheChatLineAndTheLobbysEnterReachTheLobby) {
    AppState s;
    s.menu.screen.reset();
    s.lobby.connected = true;
    s.hud.chat_open = true;
    s.hud.chat_team = true;
    FrameInput input;
    input.typed = U"hello";
    input.keys_pressed = {key_enter};
    handle_chat_line(s, input, input_frame(s, input, {}));
    ASSERT_EQ(s.lobby.outbox.size(), 1u);
    EXPECT_NE(s.lobby.outbox[0].find("\"hello\""), std::string::npos);
    EXPECT_NE(s.lobby.outbox[0].find("\"team\""), std::string::npos);
    EXPECT_FALSE(s.hud.chat_open);

    s.menu.screen = LobbyScreen{true};
    s.menu.focus = 1;
    s.menu.fields[1] = "hi all";
    submit_lobby_form(s, input);
    ASSERT_EQ(s.lobby.outbox.size(), 2u);
    EXPECT_NE(s.lobby.outbox[1].find("\"hi all\""), std::string::npos);
    EXPECT_EQ(s.menu.fields[1], "");
    s.menu.focus = 0;
    s.menu.fields[0] = " abc123 ";
    input.keys_pressed = {key_kp_enter};
    submit_lobby_form(s, input);
    ASSERT_EQ(s.lobby.outbox.size(), 3u);
    EXPECT_NE(s.lobby.outbox[2].find("\"ABC123\""), std::string::npos);
}

TEST(InputRouting, EnterOnTheLobbysChatFieldSendsAndEmptiesIt) {
    Rig rig;
    rig.state.menu.screen = LobbyScreen{true};
    rig.frame();
    rig.state.menu.focus = 1;
    rig.state.menu.fields[1] = "hi all";
    rig.key(key_enter);
    EXPECT_EQ(rig.state.menu.fields[1], "");
    EXPECT_TRUE((rig.state.menu.screen == MenuScreen{LobbyScreen{true}}));
}

// ---- First run ----

TEST(InputRouting, AFreshDataFolderOpensOnTheLanguageScreen) {
    Rig rig(true);
    ASSERT_TRUE(rig.state.hud.language_select);
    rig.frame();
    ASSERT_FALSE(rig.state.hud.language_buttons.empty());
    // Escape does not leave it.
    rig.key(key_escape);
    EXPECT_TRUE(rig.state.hud.language_select);
    rig.frame();
    const auto& [rect, code] = rig.state.hud.language_buttons.front();
    const std::string chosen = code;
    rig.click_ui(middle(rect));
    EXPECT_FALSE(rig.state.hud.language_select);
    EXPECT_EQ(rig.state.settings.language, chosen);
    // The game then speaks the chosen language, its file read only now.
    rig.frame();
    const TextMap file = parse_language_text(*find_asset("lang/" + chosen + ".txt"));
    EXPECT_EQ(tr("menu.main"), file.at("menu.main"));
    select_language("en");
}

}  // namespace
}  // namespace bm
