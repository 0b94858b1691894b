// window_minimum_check: the window's minimum through the real window layer and the X server's
// own view of it, and a window made smaller all the same.
#include "window_minimum_check.h"

#include <algorithm>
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
#include <X11/Xutil.h>
#undef Status
#undef None

namespace {

using namespace bm;

// Runs the game in a real window and judges its size from inside the frame callback, where a phase
// variable moves from Starting through AskedSmaller and ResizedBehind to Done. The order matters:
// the size hints are read first, then SDL is asked for 640x400, and only then is the X window
// resized directly. A resize may take some frames to arrive, so the later phases count
// phase_frames before they judge. The first fault ends the check, and run_window_minimum returns 1
// for it, as it does for a run that stopped before Done.
struct XWindow {
    Display* display = nullptr;
    ::Window window = 0;
};

// Gives nothing for a null window or one that is not on X11. The display belongs to SDL, so
// callers use it but must not close it.
std::optional<XWindow> x_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller was built with, so it
    // has to be set before the query.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return XWindow{info.info.x11.display, info.info.x11.window};
}

// The smallest size the window asks the window manager to keep it at, if it asks for one.
std::optional<std::pair<int, int>> asked_minimum(const XWindow& x) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return std::nullopt;
    long supplied = 0;
    std::optional<std::pair<int, int>> out;
    // The min_width and min_height fields mean something only when PMinSize is set, so a window
    // with other hints but no minimum still gives nothing.
    if (XGetWMNormalHints(x.display, x.window, hints, &supplied) != 0 && (hints->flags & PMinSize) != 0)
        out = std::pair{hints->min_width, hints->min_height};
    XFree(hints);
    return out;
}

std::pair<int, int> x_size(const XWindow& x) {
    XWindowAttributes attributes{};
    // A failed query reads as 0x0, which is below 800x500 and so fails the AskedSmaller phase
    // instead of passing unnoticed.
    if (XGetWindowAttributes(x.display, x.window, &attributes) == 0) return {0, 0};
    return {attributes.width, attributes.height};
}

std::string size_text(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

int run_window_minimum() {
    CheckDataFolder data("minimum");
    WindowConfig config;
    config.title = "BryndleMarch";
    config.width = 1280;
    config.height = 800;
    AppState state;
    std::string fault;
    std::string seen;
    enum class Phase { Starting, AskedSmaller, ResizedBehind, Done } phase = Phase::Starting;
    int frames = 0;
    int phase_frames = 0;
    // Replies just as a finished check does; only the text left in fault tells a failure from a
    // pass.
    const auto fail = [&](std::string why) {
        fault = std::move(why);
        return FrameReply{false, false};
    };
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        ++phase_frames;
        const std::optional<XWindow> x = x_window(only_window());
        if (!x) return fail("the X server does not know the window");
        switch (phase) {
            case Phase::Starting: {
                if (frames < 3) return FrameReply{};
                const std::optional<std::pair<int, int>> minimum = asked_minimum(*x);
                if (!minimum) return fail("the window asks the window manager for no minimum size");
                if (minimum->first != 800 || minimum->second != 500)
                    return fail("the window's minimum is " + size_text(minimum->first, minimum->second) +
                                ", not 800x500");
                // As a player dragging its corner would ask, past the minimum.
                SDL_SetWindowSize(only_window(), 640, 400);
                phase = Phase::AskedSmaller;
                phase_frames = 0;
                return FrameReply{};
            }
            case Phase::AskedSmaller: {
                // The counter was reset when the resize was requested and goes up before the
                // switch, so nine frames pass and the tenth is judged.
                if (phase_frames < 10) return FrameReply{};
                const auto [xw, xh] = x_size(*x);
                seen = "asked for 640x400: the X server has " + size_text(xw, xh) + ", the frame " +
                       size_text(static_cast<int>(input.window_size.x), static_cast<int>(input.window_size.y));
                // Both views must hold: the X server's size and the size the frame was told, since
                // either could lag behind or disagree.
                if (xw < 800 || xh < 500 || input.window_size.x < 800.0f || input.window_size.y < 500.0f)
                    return fail("the window went below its minimum: " + seen);
                // A window manager that ignores the minimum: the X window made smaller directly.
                XResizeWindow(x->display, x->window, 640, 400);
                // Waits until the server has handled the resize. False keeps the queued events, so
                // SDL can still read the one that reports the new size.
                XSync(x->display, False);
                phase = Phase::ResizedBehind;
                phase_frames = 0;
                return FrameReply{};
            }
            case Phase::ResizedBehind: {
                const bool small = input.window_size.x == 640.0f && input.window_size.y == 400.0f;
                if (!small) {
                    if (phase_frames > 300) return fail("the frame never saw the window at 640x400");
                    return FrameReply{};
                }
                // The frame that saw the new size drew with it; one more settles the pointer.
                if (phase_frames < 400 && state.menu.hits.empty()) return FrameReply{};
                const Vec2 room = ui_screen_size(state.ui);
                const float f = interface_factor(state.ui);
                seen += "; made 640x400: laid out at " + size_text(static_cast<int>(room.x), static_cast<int>(room.y)) +
                        " scale " + std::to_string(ui_scale(state.ui));
                if (room.x < 800.0f || room.y < 500.0f)
                    return fail("the layouts got less than 800x500: " + seen);
                if (!state.menu.screen || !std::holds_alternative<TitleScreen>(*state.menu.screen))
                    return fail("the title screen is not shown");
                // Empty hits get this far only from phase frame 400 on, because the wait above
                // returns on earlier frames.
                if (state.menu.hits.empty()) return fail("the title recorded no buttons");
                for (const MenuHit& hit : state.menu.hits) {
                    // Dividing by the interface factor takes a button from layout units to window
                    // pixels: at a factor of 1.25, an edge at 800 lands on 640. The half pixel of
                    // slack below absorbs rounding.
                    const float x0 = hit.x / f, y0 = hit.y / f, x1 = (hit.x + hit.w) / f, y1 = (hit.y + hit.h) / f;
                    if (x0 < -0.5f || y0 < -0.5f || x1 > 640.5f || y1 > 400.5f)
                        return fail("a title button lies outside the 640x400 window at (" + std::to_string(x0) + "," +
                                    std::to_string(y0) + ")-(" + std::to_string(x1) + "," + std::to_string(y1) + ")");
                }
                const Image shown = gfx.read_window_pixels();
                keep_in("BM_SMOKE_LAYOUT", shown, "window_minimum_640x400");
                if (shown.width != 640 || shown.height != 400)
                    return fail("the window's picture is " + size_text(static_cast<int>(shown.width),
                                                                       static_cast<int>(shown.height)));
                phase = Phase::Done;
                return FrameReply{false, false};
            }
            case Phase::Done: break;
        }
        return FrameReply{false, false};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("window minimum failed: the window or the start-up failed\n");
        return 1;
    }
    // A window closed early leaves no fault text, so the phase is what shows that the later checks
    // never ran.
    if (fault.empty() && phase != Phase::Done) fault = "the check ended early";
    if (!fault.empty()) {
        std::printf("window minimum failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("window minimum: %s\n1 passed, 0 failed\n", seen.c_str());
    return 0;
}
