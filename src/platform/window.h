// window: the SDL2 window with its GL ES 2 context and render thread, the event loop and the frame's
// input snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "gfx/frame_input.h"
#include "gfx/gfx.h"
#include "gfx/image.h"
#include "gfx/pixel_presentation.h"
#include "platform/gl_gfx.h"

namespace bm {

// What a window did, counted as it closes: for the window checks.
struct WindowCounts {
    uint64_t frames_run = 0;    // calls of the frame function
    uint64_t frames_shown = 0;  // pictures the render thread had the window show
    uint64_t sent_draws = 0;    // draws and clears that reached GL
};

struct WindowConfig {
    std::string title;
    int32_t width = 1280;  // logical pixels
    int32_t height = 800;
    bool high_dpi = true;
    bool fullscreen = false;
    bool resizable = true;
    // The smallest size the player can make a resizable window, logical pixels: the least room
    // the layouts are made for. A smaller window is made this large as it opens.
    int32_t min_width = static_cast<int32_t>(smallest_layout.x);
    int32_t min_height = static_cast<int32_t>(smallest_layout.y);
    int32_t samples = 1;  // 1: no multisampling
    std::vector<Image> icons;
    uint32_t batch_vertices = batch_max_vertices;
    uint32_t batch_indices = batch_max_indices;
    // Filled as the window closes, once the render thread has drawn and shown everything and
    // ended.
    WindowCounts* counts = nullptr;
};

// What a frame asks of the window layer for the frames that follow.
struct FrameReply {
    bool keep_running = true;      // false closes the window
    bool touches_as_mouse = false;  // touches also move the pointer and press the left button
    // Nothing on screen moves by itself: the next frame may wait for input, up to a short while
    // (short enough to keep the sound fed).
    bool still = false;
};

// A window's place on the desktop, in the display's pixels.
struct WindowPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Where a window of the asked size opens in a display's usable area (the screen less the
// desktop's panels): no larger than the area, centred in it, never beyond its top left corner.
// An empty area leaves the asked size at the area's corner.
WindowPlace fit_window(int32_t width, int32_t height, WindowPlace usable);

// Called once per displayed frame on the main thread, which holds no GL context: the drawing
// layer hands the frame's GL calls to a render thread of the window's own when the frame is done,
// and the next frame runs while they are drawn and shown.
using FrameFunction = std::function<FrameReply(const FrameInput& input, GlGfx& gfx)>;

// Called after each frame's drawing is done, before it is handed over to be shown: `shown` is
// false for a frame that drew what the window already shows, which is not shown again. For checks
// that read back what each frame drew (which waits for the render thread).
using FrameSent = std::function<void(GlGfx& gfx, bool shown)>;

// Opens the window and runs the event loop until the window is closed or the frame function
// asks to stop. Fails, without running a frame, when no window or GL context can be made. While the
// window is hidden or minimised no frame runs and the loop sleeps until the next event.
Status run_window(const WindowConfig& config, const FrameFunction& frame, const FrameSent& sent = nullptr);

// The window layer's key code for an SDL key; 511 for keys it cannot name.
KeyCode key_code_for(int32_t sdl_key);

}  // namespace bm
