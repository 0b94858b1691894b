// frame_input: what the window layer reports once a frame (clock, keys, text, pointer, touches,
// dropped files, window size).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/geometry.h"

namespace bm {

// Key codes are X11 keysyms with letters as uppercase ASCII (65-90), digits 48-57 and printable
// punctuation as its ASCII code. 511 is "no key": keys the layer cannot name report it too.
using KeyCode = uint16_t;
constexpr KeyCode key_none = 511;
constexpr KeyCode key_space = 32;
constexpr KeyCode key_backspace = 65288;
constexpr KeyCode key_tab = 65289;
constexpr KeyCode key_enter = 65293;
constexpr KeyCode key_escape = 65307;
constexpr KeyCode key_home = 65360;
constexpr KeyCode key_left = 65361;
constexpr KeyCode key_up = 65362;
constexpr KeyCode key_right = 65363;
constexpr KeyCode key_down = 65364;
constexpr KeyCode key_page_up = 65365;
constexpr KeyCode key_page_down = 65366;
constexpr KeyCode key_end = 65367;
constexpr KeyCode key_insert = 65379;
constexpr KeyCode key_kp_multiply = 65450;
constexpr KeyCode key_kp_add = 65451;
constexpr KeyCode key_kp_enter = 65421;
constexpr KeyCode key_kp_subtract = 65453;
constexpr KeyCode key_kp_decimal = 65454;
constexpr KeyCode key_kp_divide = 65455;
constexpr KeyCode key_kp_0 = 65456;  // through key_kp_0 + 9
constexpr KeyCode key_f1 = 65470;    // through key_f1 + 11 (F12)
constexpr KeyCode key_left_shift = 65505;
constexpr KeyCode key_right_shift = 65506;
constexpr KeyCode key_left_control = 65507;
constexpr KeyCode key_right_control = 65508;
constexpr KeyCode key_left_alt = 65513;
constexpr KeyCode key_right_alt = 65514;
constexpr KeyCode key_left_super = 65515;
constexpr KeyCode key_right_super = 65516;
constexpr KeyCode key_delete = 65535;

enum class TouchPhase : uint8_t { Started, Stationary, Moved, Ended, Cancelled };

// A touch point as the layer reports it; positions are in physical window pixels.
struct Touch {
    uint64_t id = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Started;
};

// A file dropped on the window. The window passes its path and leaves the reading to the game,
// which reads it off the frame's thread; contents come only from a layer that has them at hand.
struct DroppedFile {
    std::optional<std::string> path;
    std::optional<std::string> contents;
};

struct MouseButton {
    bool pressed = false;   // went down this frame
    bool down = false;      // held at the end of the frame
    bool released = false;  // went up this frame
};

struct FrameInput {
    double now = 0.0;         // seconds since the window layer started
    double frame_time = 0.0;  // duration of the last frame, seconds
    std::vector<KeyCode> keys_pressed;
    std::vector<KeyCode> keys_down;
    std::vector<KeyCode> keys_released;
    std::u32string typed;  // characters typed this frame, in order
    Vec2 mouse;            // logical window pixels
    // Whether the pointer is over the window: false from its leaving the window until it comes
    // back, while `mouse` still holds the last position the window saw.
    bool pointer_inside = true;
    MouseButton left;
    MouseButton right;
    MouseButton middle;
    Vec2 wheel;  // wheel steps this frame; y > 0 away from the user
    std::vector<Touch> touches;
    std::vector<DroppedFile> dropped;
    float dpi_scale = 1.0f;     // physical pixels per logical pixel
    Vec2 window_size;           // logical pixels
    Vec2 screen_size;           // physical pixels
};

inline bool is_key_pressed(const FrameInput& in, KeyCode key) {
    return std::find(in.keys_pressed.begin(), in.keys_pressed.end(), key) != in.keys_pressed.end();
}
inline bool is_key_down(const FrameInput& in, KeyCode key) {
    return std::find(in.keys_down.begin(), in.keys_down.end(), key) != in.keys_down.end();
}
inline bool is_key_released(const FrameInput& in, KeyCode key) {
    return std::find(in.keys_released.begin(), in.keys_released.end(), key) != in.keys_released.end();
}

}  // namespace bm
