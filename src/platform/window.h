// window: the SDL2 window with its GL ES 2 context, the event loop and the frame's input snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "gfx/frame_input.h"
#include "gfx/gfx.h"
#include "gfx/image.h"
#include "platform/gl_gfx.h"

namespace bm {

struct WindowConfig {
    std::string title;
    int32_t width = 1280;  // logical pixels
    int32_t height = 800;
    bool high_dpi = true;
    bool fullscreen = false;
    bool resizable = true;
    int32_t samples = 1;  // 1: no multisampling
    std::vector<Image> icons;
    uint32_t batch_vertices = batch_max_vertices;
    uint32_t batch_indices = batch_max_indices;
};

// What a frame asks of the window layer for the frames that follow.
struct FrameReply {
    bool keep_running = true;      // false closes the window
    bool touches_as_mouse = false;  // touches also move the pointer and press the left button
    // Nothing on screen moves by itself: the next frame may wait for input, up to a short while
    // (short enough to keep the sound fed).
    bool still = false;
};

// Called once per displayed frame on the main thread.
using FrameFunction = std::function<FrameReply(const FrameInput& input, GlGfx& gfx)>;

// Opens the window and runs the event loop until the window is closed or the frame function
// asks to stop. Fails, without running a frame, when no window or GL context can be made. While the
// window is hidden or minimised no frame runs and the loop sleeps until the next event.
Status run_window(const WindowConfig& config, const FrameFunction& frame);

// The window layer's key code for an SDL key; 511 for keys it cannot name.
KeyCode key_code_for(int32_t sdl_key);

}  // namespace bm
