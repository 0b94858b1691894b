// resize_redraw_check: a resized window is drawn at its new size by the next frame.
#include "resize_redraw_check.h"

#include <cstdio>
#include <optional>
#include <string>

#include <SDL.h>

#include "injected_input.h"
#include "platform/window.h"
#include "shell/main_loop.h"

// Last: Xlib's macros would shadow the game's names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#undef Status
#undef None

namespace {

using namespace bm;

// Both sides differ from the 1280 x 800 the window opens with, so a width or a height left at its
// old value is caught.
constexpr int resized_w = 1024;
constexpr int resized_h = 700;

struct XWindow {
    Display* display = nullptr;
    ::Window window = 0;
};

// Gives nothing unless SDL runs on X11, since the x11 part of the info holds real handles only
// there. The version has to be filled in first: SDL refuses a struct whose version it does not
// know.
std::optional<XWindow> x_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return XWindow{info.info.x11.display, info.info.x11.window};
}

std::string size_text(float w, float h) {
    return std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
}

}  // namespace

// A small state machine stepped once a frame: the resize is asked for in the fifth frame, the
// sixth must already be laid out for it, and the seventh checks that the sixth was drawn and reads
// the picture back.
int run_resize_redraw() {
    CheckDataFolder data("resize", true);
    WindowConfig config;
    config.title = "BryndleMarch";
    config.width = 1280;
    config.height = 800;
    config.resizable = true;
    AppState state;
    std::string fault;
    enum class Phase { Settling, Resized, Shown, Done } phase = Phase::Settling;
    int frames = 0;
    uint64_t sent = 0;
    // Keeps the reason and closes the window in one step, so a phase can fail with a single
    // return.
    const auto fail = [&](std::string why) {
        fault = std::move(why);
        return FrameReply{false, false};
    };
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        const FrameReply go_on{true, false, frame_is_still(state)};
        ++frames;
        switch (phase) {
            case Phase::Settling: {
                if (!state.hud.language_select) return fail("the first run shows no language screen");
                // The count was raised before the switch, so the first four frames only run and
                // the fifth sends the resize.
                if (frames < 5) return go_on;
                const std::optional<XWindow> x = x_window(only_window());
                if (!x) return fail("the X server does not know the window");
                // As a window manager resizes it: SDL learns of it only from the event.
                XResizeWindow(x->display, x->window, resized_w, resized_h);
                // Sends the request and waits until the server has handled it; without this it
                // could sit in Xlib's buffer past the next frame. False leaves the queued events
                // alone, as SDL still has to read the resize from them.
                XSync(x->display, False);
                phase = Phase::Resized;
                return go_on;
            }
            case Phase::Resized:
                if (input.window_size.x != resized_w || input.window_size.y != resized_h)
                    return fail("the first frame after the resize was laid out for " +
                                size_text(input.window_size.x, input.window_size.y) + ", not " +
                                size_text(resized_w, resized_h));
                // The count to compare with: the next frame only asks that it has changed, not by
                // how much.
                sent = gfx.sent_draws();
                phase = Phase::Shown;
                return go_on;
            case Phase::Shown: {
                // The frame before this one (the first at the new size) has been drawn by now.
                if (gfx.sent_draws() == sent) return fail("the first frame at the new size was not drawn");
                const Image shown = gfx.read_window_pixels();
                keep_in("BM_SMOKE_LAYOUT", shown, "resize_redraw");
                if (shown.width != resized_w || shown.height != resized_h)
                    return fail("the picture read back is " + size_text(shown.width, shown.height));
                phase = Phase::Done;
                return FrameReply{false, false};
            }
            case Phase::Done: break;
        }
        return FrameReply{false, false};
    });
    // Checked before the fault, because a stopped start-up also ends the loop and leaves the phase
    // short of Done.
    if (!ran || !state.stop_message.empty()) {
        std::printf("resize redraw failed: the window or the start-up failed\n");
        return 1;
    }
    // Done is reached only after every comparison has held, so a window that closes for another
    // reason cannot count as a pass.
    if (fault.empty() && phase != Phase::Done) fault = "the check ended early";
    if (!fault.empty()) {
        std::printf("resize redraw failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("resize redraw: drawn at %s in the first frame after the resize\n1 passed, 0 failed\n",
                size_text(resized_w, resized_h).c_str());
    return 0;
}
