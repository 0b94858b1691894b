// input_router: decides once a frame who takes the frame's keys, text, wheel, clicks and touches
// and hands each to its handler, in that order.
#include "shell/input_router.h"

#include <algorithm>

#include "shell/camera_control.h"
#include "shell/menu_keys.h"
#include "shell/online_screens.h"
#include "shell/player_input.h"
#include "shell/settings_change.h"
#include "shell/touch_input.h"
#include "ui/key_bindings.h"

namespace bm {

namespace {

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

// The key-capture screen with an action to bind; an index out of range lets the frame run on.
const KeyCaptureScreen* key_capture_screen(const AppState& state) {
    const KeyCaptureScreen* capture = state.menu.screen ? std::get_if<KeyCaptureScreen>(&*state.menu.screen) : nullptr;
    if (!capture || capture->action >= bindable_actions().size()) return nullptr;
    return capture;
}

// Escape goes back to the keys tab; a named key is bound (its old holder takes the rebound
// action's key). The minus key is a key like any other: only a key without a name is refused.
void capture_key(AppState& state, const FrameInput& input, const KeyCaptureScreen& capture) {
    const MenuScreen keys_tab = SettingsScreen{capture.from_title, 5};
    if (is_key_pressed(input, key_escape)) {
        state.menu.screen = keys_tab;
        return;
    }
    if (input.keys_pressed.empty()) return;
    const KeyCode key = input.keys_pressed.back();
    if (key == no_key || key_name(key) == "?") return;
    rebind_key(state.settings, bindable_actions()[capture.action], key);
    settings_changed(state);
    state.menu.screen = keys_tab;
}

bool held(const FrameInput& input, const Settings& settings, KeyCommand command) {
    const KeyCode key = key_for_action(settings.keys, command_action(command));
    return key != no_key && is_key_down(input, key);
}

// The camera keys through the key bindings; the arrows pan as well.
CamKeys camera_keys(const FrameInput& input, const Settings& settings) {
    CamKeys keys;
    keys.forward = held(input, settings, KeyCommand::CamForward) || is_key_down(input, key_up);
    keys.back = held(input, settings, KeyCommand::CamBack) || is_key_down(input, key_down);
    keys.left = held(input, settings, KeyCommand::CamLeft) || is_key_down(input, key_left);
    keys.right = held(input, settings, KeyCommand::CamRight) || is_key_down(input, key_right);
    keys.rotate_left = held(input, settings, KeyCommand::RotateLeft);
    keys.rotate_right = held(input, settings, KeyCommand::RotateRight);
    keys.tilt_up = held(input, settings, KeyCommand::TiltUp);
    keys.tilt_down = held(input, settings, KeyCommand::TiltDown);
    return keys;
}

CamFrame camera_frame(const AppState& state, const FrameInput& input, const InputFrame& frame) {
    CamFrame cam;
    cam.dt = state.dt;
    cam.now = state.now;
    cam.touch_mode = frame.touch;
    cam.mouse = frame.pointer;
    cam.pointer_inside = input.pointer_inside;
    cam.window_size = input.window_size;
    cam.screen = frame.screen;
    cam.ui_scale = interface_factor(state.ui);
    cam.over_hud = frame.over_hud;
    cam.ui_blocks = frame.ui_blocks;
    cam.middle = input.middle;
    cam.right = input.right;
    cam.wheel = state.wheel_taken ? 0.0f : input.wheel.y;
    cam.keys = camera_keys(input, state.settings);
    cam.events = state.pointer_events;
    return cam;
}

// The minimap picture the HUD drew last frame, in logical window pixels.
MinimapRect minimap_rect(const AppState& state) {
    const HudRect& r = state.hud.minimap_rect;
    const float f = interface_factor(state.ui);
    if (!(f > 0.0f) || !(r.w > 0.0f) || !(r.h > 0.0f)) return {};
    return MinimapRect{Vec2{r.x / f, r.y / f}, Vec2{r.w / f, r.h / f}, true};
}

// After the clicks: the minimap drag, the map's bounds and the eased follow point.
void settle_view(AppState& state, const FrameInput& input, const InputFrame& frame) {
    const bool press_held = input.left.down || (frame.touch && state.touch.state == TouchState::OneFinger);
    settle_camera(state.cam, state.cam_follow, state.cam_pointer, camera_frame(state, input, frame), press_held,
                  minimap_rect(state));
}

}  // namespace

bool ui_blocks(const AppState& state) {
    return state.hud.chat_open || state.hud.help_shown || state.hud.language_select || state.menu.screen.has_value();
}

bool touch_mode(const AppState& state) {
    const uint8_t touch_ui = state.settings.touch_ui;
    return touch_ui == 1 || (touch_ui != 2 && state.touch_active);
}

Vec2 frame_pointer(const AppState& state, const FrameInput& input) {
    if (!touch_mode(state)) return input.mouse;
    const float factor = interface_factor(state.ui);
    const Vec2 p = ui_mouse(state.ui);
    return factor > 0.0f ? Vec2{p.x / factor, p.y / factor} : p;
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
        frame.double_tap_allowed = state.hud.current_tool.tag == ToolTag::Hand && !state.menu.screen.has_value();
        state.pointer_events = recognise_touches(state.touch, frame);
    }
    if (!input.touches.empty())
        state.touch_active = true;
    else if (input.left.pressed || input.right.pressed)
        state.touch_active = false;
    state.ui.touch_mode = touch_mode(state);
    if (state.ui.touch_mode) state.ui.last_touch = touch_pointer(state);
}

InputTaken route_frame_input(AppState& state, const FrameInput& input) {
    InputFrame frame = input_frame(state, input, frame_pointer(state, input));

    // The menus' text fields, their forms' Enter, and the lists under the wheel and the finger.
    feed_menu_text(state.menu, input);
    submit_online_form(state, input);
    submit_lobby_form(state, input);
    state.wheel_taken = scroll_menu_lists(state, input, frame.ui_point);
    scroll_by_touch(state);
    scroll_menu_pages(state, input);

    // The key-capture screen takes every key of its frame, and nothing else runs.
    if (const KeyCaptureScreen* capture = key_capture_screen(state)) {
        capture_key(state, input, *capture);
        return InputTaken::KeyCapture;
    }

    // Escape, else the open chat line; a chat line open at this point keeps the keys for itself.
    refresh_input_frame(state, frame);
    const bool chat_takes_keys = state.hud.chat_open;
    if (is_key_pressed(input, key_escape)) {
        handle_escape(state);
    } else {
        handle_chat_line(state, input, frame);
    }
    refresh_input_frame(state, frame);
    if (!chat_takes_keys) handle_hotkeys(state, input, frame);

    refresh_input_frame(state, frame);
    const bool right_click =
        steer_camera(state.cam, state.cam_follow, state.cam_pointer, camera_frame(state, input, frame), state.settings);

    refresh_input_frame(state, frame);
    handle_clicks(state, input, frame, right_click);
    settle_player_input(state);
    settle_view(state, input, frame);
    return InputTaken::Frame;
}

}  // namespace bm
