// window_place_check: the window's place on the screen through the real window layer and the
// X server's own view of it.
#include "window_place_check.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <SDL.h>

#include "injected_input.h"
#include "picture_file.h"
#include "platform/window.h"
#include "shell/main_loop.h"

// Last: Xlib's macros would shadow the game's names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#undef Status
#undef None

namespace {

using namespace bm;

std::string describe(const WindowPlace& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) + " at (" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + ")";
}

std::string check_fit_table() {
    struct Case {
        int32_t width, height;
        WindowPlace usable;
        WindowPlace want;
    };
    const Case cases[] = {
        {1280, 800, {0, 0, 800, 500}, {0, 0, 800, 500}},         // shrunk to the whole small screen
        {1280, 800, {0, 0, 1920, 1080}, {320, 140, 1280, 800}},  // centred
        {1280, 800, {0, 0, 1280, 800}, {0, 0, 1280, 800}},       // exactly fits
        {1280, 800, {0, 32, 1920, 1048}, {320, 156, 1280, 800}},  // below a panel at the top
        {1280, 800, {64, 0, 1024, 768}, {64, 0, 1024, 768}},     // beside a panel on the left
        {1280, 800, {1920, 0, 1366, 768}, {1963, 0, 1280, 768}},  // a second screen on the right
        {1280, 800, {0, 0, 1281, 801}, {0, 0, 1280, 800}},       // odd room rounds down
        {0, -5, {0, 0, 800, 500}, {399, 249, 1, 1}},             // never smaller than one pixel
        {1280, 800, {0, 0, 0, 0}, {0, 0, 1280, 800}},            // no area known: as asked
    };
    for (const Case& c : cases) {
        const WindowPlace got = fit_window(c.width, c.height, c.usable);
        if (got.x != c.want.x || got.y != c.want.y || got.width != c.want.width || got.height != c.want.height)
            return std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + describe(c.usable) +
                   " gave " + describe(got) + ", not " + describe(c.want);
    }
    return {};
}

// The window as the X server has it: its size, and its place on the root window.
std::optional<WindowPlace> x_window_place(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return std::nullopt;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &x, &y, &child);
    return WindowPlace{x, y, attributes.width, attributes.height};
}

}  // namespace

int run_window_place() {
    if (std::string fault = check_fit_table(); !fault.empty()) {
        std::printf("window place failed: %s\n", fault.c_str());
        return 1;
    }
    WindowConfig config;
    config.title = "BryndleMarch";
    config.width = 1280;
    config.height = 800;
    AppState state;
    std::string fault;
    int frames = 0;
    WindowPlace screen, sdl_place;
    std::optional<WindowPlace> x_place;
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        if (++frames < 3) return FrameReply{};
        SDL_Window* window = only_window();
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(0, &bounds);
        screen = {bounds.x, bounds.y, bounds.w, bounds.h};
        SDL_GetWindowPosition(window, &sdl_place.x, &sdl_place.y);
        SDL_GetWindowSize(window, &sdl_place.width, &sdl_place.height);
        x_place = x_window_place(window);
        // With BM_SMOKE_PICTURE set, the first start's picture is kept there for a person to see.
        if (const char* path = std::getenv("BM_SMOKE_PICTURE"); path != nullptr && *path != '\0')
            write_picture_png(gfx.read_window_pixels(), path);
        if (input.window_size.x != static_cast<float>(sdl_place.width) ||
            input.window_size.y != static_cast<float>(sdl_place.height))
            fault = "the frame was not told the window's size";
        return FrameReply{false, false};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("window place failed: the window or the start-up failed\n");
        return 1;
    }
    std::printf("window place: screen %s, window %s (SDL), %s (X)\n", describe(screen).c_str(),
                describe(sdl_place).c_str(), x_place ? describe(*x_place).c_str() : "unknown");
    if (fault.empty() && (screen.width != 800 || screen.height != 500))
        fault = "the screen is not 800x500 (run it with BM_SMOKE_SCREEN=800x500x24)";
    const auto inside = [&](const WindowPlace& p) {
        return p.x >= screen.x && p.y >= screen.y && p.width > 0 && p.height > 0 &&
               p.x + p.width <= screen.x + screen.width && p.y + p.height <= screen.y + screen.height;
    };
    if (fault.empty() && !inside(sdl_place)) fault = "the window is not inside the screen by SDL's account";
    if (fault.empty() && !x_place) fault = "the X server does not say where the window is";
    if (fault.empty() && !inside(*x_place)) fault = "the window is not inside the screen by the X server's account";
    if (!fault.empty()) {
        std::printf("window place failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
