// Tests of the frame's input routing through the real frame: every key binding, every HUD click
// kind, every command-bar category and every item of every menu screen reaches what it acts on.
#include "shell/input_router.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "base/assets.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "gfx/recording_gfx.h"
#include "menu/settings.h"
#include "rules/commands.h"
#include "rules/hash.h"
#include "scene/screen_camera.h"
#include "model/units.h"
#include "world/masters.h"
#include "shell/main_loop.h"
#include "shell/match_start.h"
#include "shell/menu_keys.h"
#include "shell/player_input.h"
#include "ui/key_bindings.h"
#include "ui/tools.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/ui/drawn_text.h"
#include "ui/overlays.h"

namespace bm {
namespace {

// A window of 1280 x 800 at 20 frames a second, with one data folder for the whole test.
struct Rig : test::FrameWindow {
    explicit Rig(bool fresh = false) : FrameWindow(fresh ? test::DataFolder::Fresh : test::DataFolder::English) {}
    void frame() { step(); }
    void frames(int n) { steps(n); }
    // A free game with its help closed and the HUD drawn.
    void free_game() {
        state.new_game_seed = 4321;
        start_free_game(state);
        state.hud.help_shown = false;
        frames(3);
    }
};

Vec2 middle(const HudRect& r) { return Vec2{r.x + r.w / 2, r.y + r.h / 2}; }
Vec2 middle(const MenuHit& h) { return Vec2{h.x + h.w / 2, h.y + h.h / 2}; }

// The message reached the feed after `since`, on the view's clock the feed is marked by.
bool said(const AppState& s, std::string_view key, double since) {
    return std::any_of(s.hud.feed.begin(), s.hud.feed.end(),
                       [&](const FeedEntry& e) { return e.msg_key == key && e.arrived > since; });
}

// Everything a press may change that a player or the match can see.
struct Seen {
    std::optional<MenuScreen> screen;
    std::string selected;
    std::optional<MenuRect> dropdown;
    uint64_t dropdown_scroll = 0;
    uint64_t scroll = 0;
    uint64_t focus = 0;
    std::string save_name;
    std::array<std::string, 4> fields;
    std::optional<std::string> account_message;
    uint64_t campaign_missions = 0;
    uint64_t selected_mission = 0;
    bool campaign_file_requested = false;
    bool coop_doc = false;
    uint64_t coop_builtin_mission = 0;
    uint64_t coop_custom_mission = 0;
    bool coop_from_doc = false;
    bool coop_use_league = false;
    uint64_t gold_target = 0;
    bool hall_toggle = false;
    std::string settings;
    std::optional<std::string> toast;
    bool editor = false;
    bool demo = false;
    uint64_t game_hash = 0;
    size_t commands = 0;
    size_t log = 0;
    bool paused = false;
    std::string hud;
    std::string cam;
    std::string lobby;
    std::string cloud;
    bool operator==(const Seen&) const = default;
};

std::string selected_text(const std::optional<MenuItem>& item) {
    if (!item) return "-";
    return std::to_string(static_cast<uint32_t>(item->tag)) + "/" + std::to_string(item->arg) + "/" +
           std::to_string(item->index);
}

Seen seen(const AppState& s) {
    Seen out;
    const MenuState& m = s.menu;
    out.screen = m.screen;
    out.selected = selected_text(m.selected);
    out.dropdown = m.dropdown;
    out.dropdown_scroll = m.dropdown_scroll;
    out.scroll = m.scroll;
    out.focus = m.focus;
    out.save_name = m.save_name;
    out.fields = m.fields;
    out.account_message = m.account_message;
    out.campaign_missions = m.campaign.missions.size();
    out.selected_mission = m.selected_mission;
    out.campaign_file_requested = m.campaign_file_requested;
    out.coop_doc = m.coop_doc.has_value();
    out.coop_builtin_mission = m.coop_builtin_mission;
    out.coop_custom_mission = m.coop_custom_mission;
    out.coop_from_doc = m.coop_from_doc;
    out.coop_use_league = m.coop_use_league;
    out.gold_target = m.gold_target;
    out.hall_toggle = m.hall_toggle;
    out.settings = settings_text(s.settings);
    out.toast = s.toasts.text;
    out.editor = s.editor.has_value();
    out.demo = s.game.demo.has_value();
    out.game_hash = game_state_hash(s.game);
    out.commands = s.game.commands.size();
    out.log = s.hud.feed.size();
    out.paused = s.game.paused;
    const HudState& h = s.hud;
    std::ostringstream hud;
    hud << tool_id(h.current_tool) << ' ' << h.help_shown << h.language_select << h.chat_open << h.chat_team
        << h.overview_open << h.talents_open << h.overview_hall << h.category_open << ' ' << h.open_category << ' '
        << h.list_scroll << ' ' << h.gift_target << ' ' << h.language_scroll << ' ' << s.drag.set;
    out.hud = hud.str();
    std::ostringstream cam;
    cam << s.cam.tx << ' ' << s.cam.tz << ' ' << s.cam.yaw << ' ' << s.cam.pitch << ' ' << s.cam.zoom;
    out.cam = cam.str();
    std::ostringstream lobby;
    lobby << s.lobby.outbox.size() << ' ' << s.lobby.connected << ' ' << s.lobby.room.has_value() << ' '
          << s.lobby.join_code.value_or("-") << ' ' << s.lobby.error.value_or("-") << ' ' << s.coop_match;
    out.lobby = lobby.str();
    std::ostringstream cloud;
    cloud << (s.cloud.pending ? static_cast<int>(*s.cloud.pending) : -1) << ' ' << s.cloud.session.has_value() << ' '
          << s.cloud.editor_status.value_or("-") << ' ' << s.online_menu.selected.has_value();
    out.cloud = cloud.str();
    return out;
}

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

// ---- HUD clicks ----

struct HudCase {
    const char* name;
    std::function<void(Rig&)> setup;                          // then a frame draws the HUD
    std::function<std::optional<Vec2>(const AppState&)> where;  // interface point to press
    std::function<bool(const AppState& before, const AppState& after)> acted;
};

std::optional<Vec2> button_of(const AppState& s, uint8_t kind, std::function<bool(const HudButton&)> fits = {}) {
    for (const HudButton& b : s.hud.buttons)
        if (b.kind == kind && (!fits || fits(b))) return middle(b.rect);
    return std::nullopt;
}

std::optional<Vec2> end_button(const AppState& s, uint8_t kind) {
    for (const auto& [rect, k] : s.hud.end_buttons)
        if (k == kind) return middle(rect);
    return std::nullopt;
}

// A networked match with an allied master beside the player's.
void team_game(Rig& rig) {
    Game& game = rig.state.game;
    if (master_sides(game).size() < 2) add_master(game, 2, game.map.core.x + 8, game.map.core.y + 8);
    game.session_mode = 0;
    game.all_allied = true;
}

// The first built-in mission running, its story and briefing put away.
void mission(Rig& r) {
    start_builtin_campaign_mission(r.state, 0);
    r.state.pending_story.reset();
    r.state.menu.screen.reset();
    r.state.hud.help_shown = false;
}

// The tutorial as a player starts it from the title, its story page put away.
void tutorial(Rig& r) {
    r.state.menu.screen = TitleScreen{};
    r.frame();
    r.click(MenuItemTag::Tutorial);
    if (r.state.menu.screen == std::optional<MenuScreen>{StoryPageScreen{}}) r.click(MenuItemTag::Resume);
}

std::optional<Vec2> goals_panel(const AppState& s) {
    if (!(s.hud.goals_rect.w > 0.0f)) return std::nullopt;
    return middle(s.hud.goals_rect);
}

std::optional<Vec2> menu_hit(const AppState& s, MenuItemTag tag) {
    for (const MenuHit& hit : s.menu.hits)
        if (hit.item.tag == tag) return middle(hit);
    return std::nullopt;
}

// The interface point of a tile near the player's core, well inside the view, that fits; the tile's
// top at `height`.
std::optional<Vec2> tile_near_core(const AppState& s, float height, const std::function<bool(const Tile&)>& fits) {
    const ScreenMetrics screen{1280.0f, 800.0f, 1.0f};
    const Map& map = s.game.map;
    for (int32_t r = 2; r < 10; ++r)
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx) {
                const int32_t x = map.core.x + 1 + dx, y = map.core.y + 1 + dy;
                if (x < 0 || y < 0 || x >= static_cast<int32_t>(map.w) || y >= static_cast<int32_t>(map.h)) continue;
                if (!fits(map.t[static_cast<size_t>(y) * map.w + static_cast<size_t>(x)])) continue;
                const Vec2 p = project_to_screen(screen_matrix(s.cam, s.cam_follow, screen),
                                                 Vec3{x + 0.5f, height, y + 0.5f}, screen);
                if (p.x < 300 || p.y < 200 || p.x > 980 || p.y > 600) continue;
                const float f = interface_factor(s.ui);
                return Vec2{p.x * f, p.y * f};
            }
    return std::nullopt;
}

// The number the top bar's army row shows in the last frame; none when the row was not drawn.
std::optional<int64_t> drawn_army(const AppState& s, const RecordingGfx& gfx) {
    const std::string label = tr("hud.army") + " ";
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(gfx.calls, s.font)) {
        const size_t at = t.text.find(label);
        if (at != std::string::npos) return std::stoll(t.text.substr(at + label.size()));
    }
    return std::nullopt;
}

TEST(InputRouting, EveryHudClickKindActsThroughTheFrame) {
    Rig rig;
    const std::vector<HudCase> cases = {
        {"world: the dig tool on earth",
         [](Rig& r) {
             r.state.game.session_mode = 0;  // the queue stays for the test to read
             r.state.hud.current_tool = Tool{ToolTag::Dig};
         },
         [](const AppState& s) {
             return tile_near_core(s, 1.0f, [](const Tile& t) { return t.k == TileKind::Earth && !t.m; });
         },
         [](const AppState& b, const AppState& a) {
             return a.game.commands.size() > b.game.commands.size() && a.game.commands.back().act.tag == CommandTag::Dig;
         }},
        {"tool chosen", [](Rig&) {}, [](const AppState& s) { return button_of(s, 0, [](const HudButton& b) { return b.slot == 1; }); },
         [](const AppState&, const AppState& a) { return a.hud.current_tool.tag == ToolTag::Hand; }},
        {"tool refused",
         [](Rig& r) {
             r.state.game.known.assign(tool_table_size, 1);
             r.state.game.known[1] = 0;
         },
         [](const AppState& s) { return button_of(s, 0, [](const HudButton& b) { return b.slot == 1; }); },
         [](const AppState& b, const AppState& a) { return said(a, "msg.tool_locked_named", b.view_clock.time); }},
        {"palette tool", [](Rig& r) { r.state.hud.category_open = true; r.state.hud.open_category = 2; },
         [](const AppState& s) { return button_of(s, 1); },
         [](const AppState& b, const AppState& a) {
             return !(a.hud.current_tool == b.hud.current_tool) || said(a, "msg.tool_locked_named", b.view_clock.time) ||
                    said(a, "msg.tool_research_named", b.view_clock.time);
         }},
        {"world: a tower on claimed floor, which is no army",
         [](Rig& r) {
             r.click_ui(*button_of(r.state, 0, [](const HudButton& b) { return b.slot == 3; }));
             r.click_ui(*button_of(r.state, 1, [](const HudButton& b) { return b.slot == 14; }));
         },
         [](const AppState& s) {
             return tile_near_core(s, 0.0f, [](const Tile& t) { return t.k == TileKind::Floor && t.o == Side::Player; });
         },
         [&rig](const AppState& b, const AppState& a) {
             return a.game.towers.size() == b.game.towers.size() + 1 && drawn_army(a, rig.gfx) == 0;
         }},
        {"minimap", [](Rig&) {}, [](const AppState& s) { return std::optional<Vec2>(Vec2{s.hud.minimap_rect.x + 3, s.hud.minimap_rect.y + 3}); },
         [](const AppState& b, const AppState& a) { return a.cam.tx < b.cam.tx && a.cam.tz < b.cam.tz; }},
        {"pause", [](Rig&) {}, [](const AppState& s) { return button_of(s, 2); },
         [](const AppState&, const AppState& a) { return a.menu.screen && std::holds_alternative<PauseScreen>(*a.menu.screen); }},
        {"overview", [](Rig&) {}, [](const AppState& s) { return button_of(s, 3); },
         [](const AppState&, const AppState& a) { return a.hud.overview_open; }},
        {"talents", [](Rig&) {}, [](const AppState& s) { return button_of(s, 4); },
         [](const AppState&, const AppState& a) { return a.hud.talents_open; }},
        {"talent",
         [](Rig& r) {
             r.state.hud.talents_open = true;
             r.state.game.session_mode = 0;
             r.state.game.talents.xp = 1.0e6f;
         },
         [](const AppState& s) { return button_of(s, 5); },
         [](const AppState& b, const AppState& a) {
             return a.game.commands.size() > b.game.commands.size() && a.game.commands.back().act.tag == CommandTag::Talent;
         }},
        {"creature row",
         [](Rig& r) {
             const Map& map = r.state.game.map;
             spawn_unit(r.state.game, UnitKind::Kobold, false, 1, map.core.x + 2.5f, map.core.y + 2.5f);
             r.state.hud.overview_open = true;
         },
         [](const AppState& s) { return button_of(s, 6); },
         [](const AppState& b, const AppState& a) { return a.cam.tx != b.cam.tx || a.cam.tz != b.cam.tz; }},
        {"scroll arrow",
         [](Rig& r) {
             r.state.game.hall.assign(40, Fallen{});
             r.state.hud.overview_open = r.state.hud.overview_hall = true;
             r.state.hud.list_scroll = 1;
         },
         [](const AppState& s) { return button_of(s, 7); },
         [](const AppState& b, const AppState& a) { return a.hud.list_scroll != b.hud.list_scroll; }},
        {"overview tab", [](Rig& r) { r.state.hud.overview_open = true; },
         [](const AppState& s) { return button_of(s, 8); },
         [](const AppState&, const AppState& a) { return a.hud.overview_hall; }},
        {"gift target", [](Rig& r) { team_game(r); r.state.hud.overview_open = true; },
         [](const AppState& s) { return button_of(s, 9); },
         [](const AppState& b, const AppState& a) { return a.hud.gift_target == b.hud.gift_target + 1; }},
        {"gift of all the gold", [](Rig& r) { team_game(r); r.state.hud.overview_open = true; },
         [](const AppState& s) { return button_of(s, 10, [](const HudButton& b) { return b.id == -1; }); },
         [](const AppState& b, const AppState& a) {
             if (a.game.commands.size() <= b.game.commands.size()) return false;
             const CommandAct& act = a.game.commands.back().act;
             return act.tag == CommandTag::SendGold && act_amount(act) == 0xFFFFFFFFu;
         }},
        {"help closed", [](Rig& r) { r.state.hud.help_shown = true; },
         [](const AppState&) { return std::optional<Vec2>(Vec2{50, 50}); },
         [](const AppState&, const AppState& a) { return !a.hud.help_shown; }},
        {"chat channel", [](Rig& r) { team_game(r); r.state.hud.chat_open = true; },
         [](const AppState& s) { return std::optional<Vec2>(middle(s.hud.chat_team_rect)); },
         [](const AppState&, const AppState& a) { return a.hud.chat_team; }},
        {"chat send",
         [](Rig& r) {
             team_game(r);
             r.state.lobby.connected = true;
             r.state.hud.chat_open = true;
             r.state.hud.chat_input = "to all";
         },
         [](const AppState& s) { return std::optional<Vec2>(middle(s.hud.chat_send_rect)); },
         [](const AppState&, const AppState& a) { return !a.hud.chat_open && a.hud.chat_input.empty(); }},
        {"goals panel", [](Rig& r) { mission(r); }, goals_panel,
         [](const AppState&, const AppState& a) {
             const BriefingScreen* b = a.menu.screen ? std::get_if<BriefingScreen>(&*a.menu.screen) : nullptr;
             return b && b->from_pause && b->over_match;
         }},
        {"goals panel's briefing: Back returns to the match",
         [](Rig& r) {
             mission(r);
             r.frames(2);
             r.click_ui(*goals_panel(r.state));
         },
         [](const AppState& s) { return menu_hit(s, MenuItemTag::Back); },
         [](const AppState&, const AppState& a) { return !a.menu.screen.has_value(); }},
        {"pause menu's goals: Back returns to the pause menu",
         [](Rig& r) {
             mission(r);
             r.key(key_escape);
             r.click(MenuItemTag::Briefing);
         },
         [](const AppState& s) { return menu_hit(s, MenuItemTag::Back); },
         [](const AppState&, const AppState& a) { return a.menu.screen == std::optional<MenuScreen>{PauseScreen{}}; }},
        {"tutorial's goals panel: its briefing has no empty goals heading", tutorial, goals_panel,
         [&rig](const AppState&, const AppState& a) {
             if (!a.menu.screen || !std::holds_alternative<BriefingScreen>(*a.menu.screen)) return false;
             // The goals panel's own title stays drawn above the briefing's story.
             const std::string first = a.played_campaign->missions[0].story.substr(0, 12);
             const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(rig.gfx.calls, a.font);
             const auto story = std::find_if(texts.begin(), texts.end(),
                                             [&](const hud_test::DrawnText& t) { return t.text.starts_with(first); });
             if (story == texts.end()) return false;
             return std::none_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& t) {
                 return t.text == tr("camp.goals") && t.y > story->y;
             });
         }},
        {"multiplayer: a league mission played alone shows its goals before Start",
         [](Rig& r) {
             r.key(key_escape);
             r.click(MenuItemTag::Multiplayer);
             r.click(MenuItemTag::CoopSource);
         },
         [](const AppState& s) { return menu_hit(s, MenuItemTag::CoopSolo); },
         [&rig](const AppState&, const AppState& a) {
             // Its first mission's goal is won by its script: the panel has only the objective.
             if (a.menu.screen != std::optional<MenuScreen>{StoryPageScreen{}} || !a.game.mission ||
                 a.game.mission->index != 0)
                 return false;
             const std::string goal = tr("coop.m01.goal");
             const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(rig.gfx.calls, a.font);
             return std::any_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& t) {
                 return t.y < a.hud.goals_rect.y + a.hud.goals_rect.h && t.text.size() >= 10 && goal.starts_with(t.text);
             });
         }},
        {"multiplayer: another mission clears the refusal of Play alone",
         [](Rig& r) {
             r.key(key_escape);
             r.click(MenuItemTag::Multiplayer);
             r.click(MenuItemTag::CoopSolo);
             EXPECT_TRUE(r.state.menu.account_message.has_value()) << "Play alone was not refused";
         },
         [](const AppState& s) { return menu_hit(s, MenuItemTag::CoopMissionNext); },
         [](const AppState& b, const AppState& a) { return b.menu.account_message && !a.menu.account_message; }},
        {"end screen: new game", [](Rig& r) { r.state.game.state = 2; },
         [](const AppState& s) { return end_button(s, 0); },
         [](const AppState& b, const AppState& a) { return a.game.state == 0 && a.new_game_seed != b.new_game_seed; }},
        {"end screen: back",
         [](Rig& r) {
             mission(r);
             r.state.game.state = 2;
         },
         [](const AppState& s) { return end_button(s, 2); },
         [](const AppState& b, const AppState& a) { return seen(a) != seen(b) && a.menu.screen.has_value(); }},
        {"end screen: continue",
         [](Rig& r) {
             mission(r);
             r.state.game.state = 1;
         },
         [](const AppState& s) { return end_button(s, 1); },
         [](const AppState& b, const AppState& a) { return seen(a) != seen(b); }},
    };
    rig.free_game();
    const AppState base = rig.state;
    for (const HudCase& c : cases) {
        rig.state = base;
        c.setup(rig);
        rig.frames(2);
        const std::optional<Vec2> at = c.where(rig.state);
        if (!at) {
            ADD_FAILURE() << c.name << ": nothing to press was drawn";
            continue;
        }
        const AppState before = rig.state;
        rig.click_ui(*at);
        EXPECT_TRUE(c.acted(before, rig.state)) << c.name << ": the click did nothing";
    }
}

TEST(InputRouting, EveryCommandBarCategoryOpensOrChooses) {
    Rig rig;
    rig.free_game();
    const AppState base = rig.state;
    for (uint64_t g = 0; g < tool_category_count; ++g) {
        rig.state = base;
        rig.state.hud.current_tool = Tool{};
        rig.state.hud.current_tool.tag = ToolTag::Flag;
        const std::optional<Vec2> at = button_of(rig.state, 0, [g](const HudButton& b) { return b.slot == g; });
        if (!at) {
            ADD_FAILURE() << "category " << g << " has no button";
            continue;
        }
        rig.click_ui(*at);
        const HudState& hud = rig.state.hud;
        if (g <= 1)
            EXPECT_EQ(hud.current_tool, tool_at_slot(tool_category(g).slots[0])) << g;
        else
            EXPECT_TRUE(hud.category_open && hud.open_category == g) << g;
    }
}

TEST(InputRouting, DraggingOnTheMinimapMovesTheView) {
    Rig rig;
    rig.free_game();
    const HudRect r = rig.state.hud.minimap_rect;
    ASSERT_GT(r.w, 0.0f);
    const float f = interface_factor(rig.state.ui);
    rig.input.mouse = Vec2{(r.x + r.w * 0.25f) / f, (r.y + r.h * 0.25f) / f};
    rig.input.left = {true, true, false};
    rig.frame();
    const float x0 = rig.state.cam.tx, z0 = rig.state.cam.tz;
    rig.input.mouse = Vec2{(r.x + r.w * 0.75f) / f, (r.y + r.h * 0.75f) / f};
    rig.input.left = {false, true, false};
    rig.frame();
    EXPECT_GT(rig.state.cam.tx, x0 + 10.0f);
    EXPECT_GT(rig.state.cam.tz, z0 + 10.0f);
    // Let go, the pointer moves on without the view.
    rig.frame();
    const float x1 = rig.state.cam.tx;
    rig.input.mouse = Vec2{(r.x + r.w * 0.1f) / f, (r.y + r.h * 0.1f) / f};
    rig.frame();
    EXPECT_EQ(rig.state.cam.tx, x1);
}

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

// ---- Menus ----

// Every screen as a player reaches it: over the title or over a running match.
std::vector<std::pair<const char*, MenuScreen>> menu_screens() {
    return {
        {"title", TitleScreen{}},
        {"pause", PauseScreen{}},
        {"settings from the title", SettingsScreen{true, 0}},
        {"settings: camera", SettingsScreen{true, 1}},
        {"settings: graphics", SettingsScreen{true, 2}},
        {"settings: game", SettingsScreen{true, 3}},
        {"settings: debug", SettingsScreen{true, 4}},
        {"settings: keys", SettingsScreen{true, 5}},
        {"new game", NewGameScreen{}},
        {"saves: load", SavesScreen{false, true}},
        {"saves: save", SavesScreen{true, false}},
        {"campaign chooser", CampaignChooserScreen{}},
        {"briefing", BriefingScreen{false, 0}},
        {"story page", StoryPageScreen{}},
        {"login", LoginScreen{}},
        {"account", AccountScreen{}},
        {"lobby", LobbyScreen{true}},
        {"bestiary", BestiaryScreen{true, 1, 0, 1}},
        {"hall", HallScreen{true}},
    };
}

// The state in which an item that changed nothing acts: another tab than the one shown, a field
// without the focus, a list or a level that can go back, a key binding to reset, a map size that
// can shrink. False when there is none.
bool set_up_for(AppState& s, const MenuItem& item) {
    MenuState& m = s.menu;
    switch (item.tag) {
        case MenuItemTag::SettingsTab:
            if (auto* settings = std::get_if<SettingsScreen>(&*m.screen)) settings->tab = (item.index + 1) % 6;
            return true;
        case MenuItemTag::ResetKeys: rebind_key(s.settings, tool_action(0), 'K'); return true;
        case MenuItemTag::MapWidthStep:
        case MenuItemTag::MapHeightStep: s.settings.map_w = s.settings.map_h = 96; return true;
        case MenuItemTag::ScrollList: m.scroll = 1; return true;
        case MenuItemTag::TextField: m.focus = item.index == 0 ? 1 : 0; return true;
        case MenuItemTag::BestiaryEntry:
            if (auto* b = std::get_if<BestiaryScreen>(&*m.screen)) b->entry = item.index == 0 ? 1 : 0;
            return true;
        case MenuItemTag::BestiaryLevel:
            if (auto* b = std::get_if<BestiaryScreen>(&*m.screen)) b->level = 2;
            return true;
        default: return false;
    }
}

bool set_up_for(AppState& s, const OnlineItem& item) {
    if (item.kind != OnlineItemKind::TextField) return false;
    s.menu.focus = item.index == 0 ? 1 : 0;
    return true;
}

// A save is written in the background and says how it went a frame after the write ends.
void settle_writes(Rig& rig) {
    wait_for_writes(process_writer());
    rig.frame();
}

// Whether a press at the interface point changes what the same frames without it leave.
bool press_acts(Rig& rig, const AppState& from, Vec2 at) {
    rig.state = from;
    const float f = interface_factor(rig.state.ui);
    rig.input.mouse = Vec2{at.x / f, at.y / f};
    rig.frames(2);
    settle_writes(rig);
    const Seen without = seen(rig.state);
    rig.state = from;
    rig.click_ui(at);
    settle_writes(rig);
    return seen(rig.state) != without;
}

TEST(InputRouting, EveryItemOfEveryMenuScreenActs) {
    // Load game, on the menus and on the saves screen, opens the dialog.
    test::HeldDialog dialog;
    Rig rig;
    rig.free_game();
    const AppState match = rig.state;
    for (const auto& [name, screen] : menu_screens()) {
        rig.state = match;
        rig.state.menu.screen = screen;
        rig.frames(2);
        const AppState shown = rig.state;
        ASSERT_TRUE(shown.menu.screen.has_value()) << name;
        size_t items = 0;
        for (const MenuHit& hit : shown.menu.hits) {
            ++items;
            if (press_acts(rig, shown, middle(hit))) continue;
            AppState set_up = shown;
            if (set_up_for(set_up, hit.item) && press_acts(rig, set_up, middle(hit))) continue;
            ADD_FAILURE() << name << ": item " << selected_text(hit.item) << " did nothing";
        }
        for (const OnlineHit& hit : shown.online_menu.hits) {
            ++items;
            // The name field takes typing whether it was pressed or not.
            if (hit.item.kind == OnlineItemKind::SaveNamePrompt) continue;
            const Vec2 at{hit.rect.x + hit.rect.w / 2, hit.rect.y + hit.rect.h / 2};
            if (press_acts(rig, shown, at)) continue;
            AppState set_up = shown;
            if (set_up_for(set_up, hit.item) && press_acts(rig, set_up, at)) continue;
            ADD_FAILURE() << name << ": online item " << static_cast<int>(hit.item.kind) << "/" << hit.item.step << "/"
                          << hit.item.index << " did nothing";
        }
        EXPECT_GT(items, 0u) << name << ": no item drawn";
    }
    // The campaign files screen has no items of its own: shown, it hands the window to the
    // campaign editor, whose pages have their own tests.
    Rig title;
    title.state.menu.screen = CampaignFilesScreen{};
    title.frames(2);
    EXPECT_TRUE(title.state.editor) << "campaign files: the editor did not open";
}

}  // namespace
}  // namespace bm
