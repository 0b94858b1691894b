// input_router: decides once a frame who takes the frame's keys, text, wheel, clicks and touches
// (key capture, the menus' text fields and lists, the chat line, the menu, the HUD, the camera,
// the world tools) and hands each to its handler, in that order.
#pragma once

#include "gfx/frame_input.h"
#include "shell/app_state.h"

namespace bm {

// The chat line, the help, the language grid or a menu takes the input; the title demo is
// always under the title menu.
bool ui_blocks(const AppState& state);

// Touch controls on, or automatic with a touch seen since the last mouse press.
bool touch_mode(const AppState& state);

// The frame's pointer in logical window pixels: the mouse, or the finger in touch mode.
Vec2 frame_pointer(const AppState& state, const FrameInput& input);

// The touch recogniser, the touch mode of the frame and its pointer; before the loaded files.
void read_touch_gestures(AppState& state, const FrameInput& input);

enum class InputTaken : uint8_t {
    Frame,       // the frame runs on
    KeyCapture,  // the key-capture screen took the frame: only its drawing follows
};

// The frame's input, after the account outcomes and before the game advance: the menus' text
// fields, lists and touch scrolling, the key capture, Escape and the chat line, the hotkeys, the
// camera, the clicks and touches, then the settled camera and settings.
InputTaken route_frame_input(AppState& state, const FrameInput& input);

}  // namespace bm
