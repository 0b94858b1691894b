// main_loop: the main routine and the order of a frame.
#include "shell/main_loop.h"

#include <algorithm>
#include <cmath>

#include "base/file_dialog.h"
#include "gfx/pixel_presentation.h"
#include "gfx/bitmap_font.h"
#include "scene/scene_frame.h"
#include "shell/saved_games.h"
#include "scene/season.h"
#include "shell/account_step.h"
#include "shell/camera_control.h"
#include "shell/campaign_editor.h"
#include "shell/campaign_screen_actions.h"
#include "shell/game_advance.h"
#include "shell/match_start.h"
#include "shell/mission_end.h"
#include "shell/script_camera.h"
#include "shell/menu_actions.h"
#include "shell/menu_keys.h"
#include "shell/online_screens.h"
#include "shell/settings_change.h"
#include "shell/player_input.h"
#include "shell/profile_upkeep.h"
#include "shell/screen_drawing.h"
#include "shell/speech_blips.h"
#include "shell/start_up.h"
#include "shell/touch_input.h"
#include "ui/key_bindings.h"

namespace bm {

namespace {

// Reads the clock and this frame's time; the clamp comes after the editor hand-off would open
// the editor and before anything uses the time.
void start_frame(AppState& state, const FrameInput& input) {
    state.now = input.now;
    float dt = static_cast<float>(input.frame_time);
    if (!(dt >= 0.0f)) dt = 0.0f;
    state.dt = std::min(dt, max_frame_time);
}

// The chat line, the help, the language grid or a menu takes the input; the title demo is
// always under the title menu.
bool ui_blocks(const AppState& state) {
    return state.hud.chat_open || state.hud.help_shown || state.hud.language_select || state.menu.screen.has_value();
}

bool touch_mode(const AppState& state) {
    const uint8_t touch_ui = state.settings.touch_ui;
    return touch_ui == 1 || (touch_ui != 2 && state.touch_active);
}

// In touch mode the pointer is the newest finger point of the frame, the finger still down,
// or far off the screen (interface pixels).
Vec2 touch_pointer(const AppState& state) {
    for (auto it = state.pointer_events.rbegin(); it != state.pointer_events.rend(); ++it) {
        switch (it->kind) {
            case PointerKind::Down:
            case PointerKind::Tap:
            case PointerKind::DoubleTap:
            case PointerKind::LongPress:
            case PointerKind::Up:
                return Vec2{it->v[0], it->v[1]};
            default:
                break;
        }
    }
    if (state.touch.state == TouchState::OneFinger) return state.touch.current;
    return Vec2{-100000.0f, -100000.0f};
}

// Touches act as the mouse exactly when touch controls are off; otherwise the recogniser turns
// them into the frame's pointer events, and any touch puts automatic mode into touch mode.
void read_touch_gestures(AppState& state, const FrameInput& input) {
    const uint8_t touch_ui = state.settings.touch_ui;
    state.touches_as_mouse = touch_ui == 2;
    state.pointer_events.clear();
    if (touch_ui != 2) {
        TouchFrame frame;
        frame.now = state.now;
        frame.touches = input.touches;
        frame.factor = interface_factor(state.ui);
        frame.dpi_scale = input.dpi_scale;
        // Double taps belong to the hand tool with no menu; neither shows yet.
        frame.double_tap_allowed = false;
        state.pointer_events = recognise_touches(state.touch, frame);
    }
    if (!input.touches.empty())
        state.touch_active = true;
    else if (input.left.pressed || input.right.pressed)
        state.touch_active = false;
    state.ui.touch_mode = touch_mode(state);
    if (state.ui.touch_mode) state.ui.last_touch = touch_pointer(state);
}

CamFrame camera_frame(const AppState& state, const FrameInput& input) {
    CamFrame frame;
    frame.dt = state.dt;
    frame.now = state.now;
    frame.touch_mode = touch_mode(state);
    frame.mouse = input.mouse;
    if (frame.touch_mode) {
        const float factor = interface_factor(state.ui);
        const Vec2 p = ui_mouse(state.ui);
        frame.mouse = factor > 0.0f ? Vec2{p.x / factor, p.y / factor} : p;
    }
    frame.window_size = input.window_size;
    frame.screen = ScreenMetrics{input.screen_size.x, input.screen_size.y, input.dpi_scale};
    frame.ui_scale = interface_factor(state.ui);
    frame.ui_blocks = ui_blocks(state);
    frame.middle = input.middle;
    frame.right = input.right;
    frame.wheel = state.wheel_taken ? 0.0f : input.wheel.y;
    // The bound camera keys join the arrows when the key bindings land.
    frame.keys.forward = is_key_down(input, key_up);
    frame.keys.back = is_key_down(input, key_down);
    frame.keys.left = is_key_down(input, key_left);
    frame.keys.right = is_key_down(input, key_right);
    frame.events = state.pointer_events;
    return frame;
}

// Returns whether the right button was let go without panning: a right click.
bool control_camera(AppState& state, const FrameInput& input) {
    return steer_camera(state.cam, state.cam_follow, state.cam_pointer, camera_frame(state, input), state.settings);
}

// After the clicks: the minimap drag, the map's bounds and the eased follow point.
void settle_view(AppState& state, const FrameInput& input) {
    const bool press_held = input.left.down || (touch_mode(state) && state.touch.state == TouchState::OneFinger);
    settle_camera(state.cam, state.cam_follow, state.cam_pointer, camera_frame(state, input), press_held, {});
}

// The picked file waits in the dialog's slot; a file dropped on the window with contents
// replaces it, the last one winning.
void take_loaded_file(AppState& state, const FrameInput& input) {
    state.file_text = take_picked_file();
    for (const DroppedFile& file : input.dropped)
        if (file.contents) state.file_text = file.contents;
}

// A taken text is read as a campaign when the campaign screen asked for one, else as a save.
void load_file_text(AppState& state) {
    if (!state.file_text) return;
    std::string text = std::move(*state.file_text);
    state.file_text.reset();
    if (state.menu.campaign_file_requested) {
        state.menu.campaign_file_requested = false;
        take_campaign_file(state, text);
        return;
    }
    load_save(state, text);
}

Vec2 frame_pointer(const AppState& state, const FrameInput& input);

// The menus' text fields and the scrolled lists take their keys and wheel first.
void feed_menu_input(AppState& state, const FrameInput& input) {
    feed_menu_text(state.menu, input);
    submit_online_form(state, input);
    const Vec2 p = frame_pointer(state, input);
    const float f = interface_factor(state.ui);
    state.wheel_taken = scroll_menu_lists(state, input, Vec2{p.x * f, p.y * f});
}

// The key-capture screen with an action to bind; an index out of range lets the frame run on.
const KeyCaptureScreen* key_capture_screen(const AppState& state) {
    const KeyCaptureScreen* capture = state.menu.screen ? std::get_if<KeyCaptureScreen>(&*state.menu.screen) : nullptr;
    if (!capture || capture->action >= bindable_actions().size()) return nullptr;
    return capture;
}
bool key_capture_shown(const AppState& state) { return key_capture_screen(state) != nullptr; }

// The frame's pointer in logical window pixels: the mouse, or the finger in touch mode.
Vec2 frame_pointer(const AppState& state, const FrameInput& input) {
    if (!touch_mode(state)) return input.mouse;
    const float factor = interface_factor(state.ui);
    const Vec2 p = ui_mouse(state.ui);
    return factor > 0.0f ? Vec2{p.x / factor, p.y / factor} : p;
}

void draw_frame(AppState& state, const FrameInput& input, Gfx& gfx);

// Escape goes back to the keys tab; a named key is bound (its old holder takes the rebound
// action's key). Only the drawing follows: no step of the match runs in this frame.
void run_key_capture(AppState& state, const FrameInput& input, Gfx& gfx) {
    const KeyCaptureScreen capture = *key_capture_screen(state);
    const MenuScreen keys_tab = SettingsScreen{capture.from_title, 5};
    if (is_key_pressed(input, key_escape)) {
        state.menu.screen = keys_tab;
    } else if (!input.keys_pressed.empty()) {
        const uint16_t key = input.keys_pressed.back();
        const std::string name = key_name(key);
        if (name != "?" && name != "-") {
            rebind_key(state.settings, bindable_actions()[capture.action], key);
            settings_changed(state);
            if (key_capture_shown(state)) state.menu.screen = keys_tab;
        }
    }
    draw_frame(state, input, gfx);
}

// The Escape chain and the chat line, then the hotkeys.
void handle_hotkeys_and_commands(AppState& state, const FrameInput& input) {
    if (is_key_pressed(input, key_escape)) {
        handle_escape(state);
    } else {
        handle_chat_line(state, input, input_frame(state, input, frame_pointer(state, input)));
    }
    handle_hotkeys(state, input, input_frame(state, input, frame_pointer(state, input)));
}

// Clicks and touches on the menu, the HUD and the world, after the camera moved.
void handle_clicks_and_touches(AppState& state, const FrameInput& input, bool right_click) {
    handle_clicks(state, input, input_frame(state, input, frame_pointer(state, input)), right_click);
    settle_player_input(state);
}

// The menu's copies of the running match.
void run_menu_action(AppState& state, const FrameInput&) { refresh_menu_from_match(state); }
// The autosave timers write the match while it runs locally.
void run_autosave(AppState& state) {
    autosave_step(state, process_store(), ui_blocks(state) ? MatchCovered::Yes : MatchCovered::No);
}
void exchange_coop_turns(AppState& state) {}

void advance_game(AppState& state) {
    const AdvanceKind advanced =
        advance_game_by_frame(state.game, state.cam, state.dt, ui_blocks(state), state.settings.game_speed);
    ease_drawn_positions(state.game, state.dt);
    add_snow(state.game, state.cam, current_season(), state.snow_rng);
    if (advanced == AdvanceKind::Local && state.game.state == 0 && !state.coop_match && !state.test_play)
        run_autosave(state);
    if (advanced == AdvanceKind::Network && state.coop_match) exchange_coop_turns(state);
}
void play_match_sounds(AppState& state) {
    play_frame_sounds(state.sound_pacing, state.audio, state.game, state.cam, state.cam_follow, state.now);
}
void choose_music(AppState& state) {
    choose_music_track(state.music, state.audio, state.menu.screen, state.game, state.cam_follow,
                       state.settings.music_track);
}
MenuView menu_view(const MenuState& menu) {
    if (!menu.screen) return {};
    MenuView view;
    // The screen kinds follow the menu's screens in tag order.
    view.screen = static_cast<MenuScreenKind>(menu.screen->index());
    std::visit(
        [&view](const auto& screen) {
            using S = std::decay_t<decltype(screen)>;
            if constexpr (std::is_same_v<S, BriefingScreen>)
                view.flag = screen.from_pause ? 1 : 0;
            else if constexpr (requires { screen.from_title; })
                view.flag = screen.from_title ? 1 : 0;
        },
        *menu.screen);
    return view;
}

// The whole screen: the 3D view under the HUD, menus and overlays, then nothing else draws.
void draw_frame(AppState& state, const FrameInput& input, Gfx& gfx) {
    state.hud.end_role = 2;
    state.hud.coop_has_next = false;
    state.hud.coop_next_requested = false;
    const bool touch = touch_mode(state);
    ScreenContext ctx;
    ctx.game = &state.game;
    ctx.font = &state.font;
    ctx.hud = &state.hud;
    ctx.settings = &state.settings;
    ctx.cells = &state.ui;
    ctx.menu = menu_view(state.menu);
    ctx.menu_state = &state.menu;
    ctx.cam = state.cam;
    ctx.cam_follow = state.cam_follow;
    ctx.screen = ScreenMetrics{input.screen_size.x, input.screen_size.y, input.dpi_scale};
    ctx.pointer = frame_pointer(state, input);
    ctx.now = state.now;
    ctx.pointer_state.touch_active = state.touch.state == TouchState::OneFinger;
    ctx.pointer_state.touch_point = ctx.pointer;
    ctx.pointer_state.dragging = state.drag.set;
    ctx.pointer_state.drag_start = {state.drag.x, state.drag.y};
    ctx.touch_mode = touch;
    ctx.toast = &state.toast;
    ctx.toast_time = state.toast_time;
    ctx.test_play = state.test_play;
    ctx.debug.frame_rate = state.frame_times.smoothed_fps;
    ctx.debug.frame_time = state.frame_times.smoothed_ms;
    ctx.debug.frame_ring = state.frame_times.ring;
    ctx.debug.ring_index = state.frame_times.next;
    ctx.world_atlas = state.world_atlas;
    ctx.badge_atlas = state.badge_atlas;
    ctx.sprite_atlas = state.sprite_atlas;
    ctx.cursor_textures = CursorTextures{state.sprite_atlas, state.cursor_strip, state.world_atlas};
    ctx.draw_world = [&state](Gfx& g, const SceneCursor& cursor, double time) {
        draw_world_3d(g, state.scene, state.game, state.font, SceneTextures{state.sprite_atlas, state.world_atlas},
                      state.cam, state.cam_follow, cursor, time, state.ui);
    };
    ctx.draw_online_screen = [&state](Gfx& g) { draw_online_screen(g, state); };
    if (account_button_shown(state.cloud)) ctx.account_user = state.cloud.session->name;
    gfx.set_default_camera();
    draw_screen(gfx, ctx);
}

// The picture height follows the settings and the window; touch mode is set again once the
// frame has read its touches.
void set_interface_cells(AppState& state, const FrameInput& input) {
    update_interface_cells(state.ui, input, state.settings.pixel_rows, state.settings.ui_factor);
    state.ui.touch_mode = false;
}

ResumePoint run_one_frame(AppState& state, const FrameInput& input, Gfx& gfx) {
    top_up_audio(state.audio_output, state.audio);
    start_frame(state, input);
    set_interface_cells(state, input);
    hand_over_to_editor(state);
    show_pending_story(state);
    if (editor_frame_due(state)) {
        campaign_editor_frame(state, gfx, input);
        present_frame(gfx, state.ui);
        return ResumePoint::AfterEditorFrame;
    }
    record_frame_time(state.frame_times, input.frame_time);
    read_touch_gestures(state, input);
    take_loaded_file(state, input);
    load_file_text(state);
    settle_account_outcome(state);
    feed_menu_input(state, input);
    if (key_capture_shown(state)) {
        run_key_capture(state, input, gfx);
        present_frame(gfx, state.ui);
        return ResumePoint::AfterKeyCapture;
    }
    handle_hotkeys_and_commands(state, input);
    const bool right_click = control_camera(state, input);
    handle_clicks_and_touches(state, input, right_click);
    settle_view(state, input);
    run_menu_action(state, input);
    advance_game(state);
    take_camera_request(state.game, state.cam);
    play_match_sounds(state);
    settle_mission_end(state, process_store());
    choose_music(state);
    update_achievements(state);
    play_speech_blips(state);
    draw_frame(state, input, gfx);
    present_frame(gfx, state.ui);
    return ResumePoint::AfterFrame;
}

}  // namespace

void run_frame(AppState& state, const FrameInput& input, Gfx& gfx) {
    switch (state.resume_point) {
        case ResumePoint::StartUp:
            if (Status started = run_start_up(state, gfx); !started) {
                // No frame runs without its assets; the entry closes the window and reports.
                state.stop_message = started.error();
                state.waiting = true;
                return;
            }
            break;
        case ResumePoint::AfterEditorFrame:
        case ResumePoint::AfterKeyCapture:
        case ResumePoint::AfterFrame:
            break;
    }
    state.waiting = false;
    state.resume_point = run_one_frame(state, input, gfx);
    state.waiting = true;
}

}  // namespace bm
