// display_watch: the game's Xlib error handlers, and what they found.
#include "platform/display_watch.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/lang.h"
#include "base/told_language.h"
#include "platform/termination_watch.h"

namespace bm {

namespace {

// Handlers run on whichever thread meets the error (the frame's, or the render thread's), with
// the display locked.
std::atomic<unsigned long> watched{0};
std::atomic<bool> window_gone{false};
std::atomic<bool> gone_told{false};
std::atomic<int> errors_told{0};
std::atomic<bool> connection_lost{false};
// Beyond this many, errors go on untold: a fault that repeats every frame would fill the log.
constexpr int errors_to_tell = 8;

XErrorHandler previous_error_handler = nullptr;
XIOErrorHandler previous_io_error_handler = nullptr;

// The lines are told in the language the frame noted, whichever thread tells them.
std::string told(std::string_view key, const std::vector<std::string>& args = {}) {
    select_told_language();
    return tr_args(key, args);
}

void mark_window_gone() {
    window_gone.store(true);
    if (!gone_told.exchange(true))
        std::fprintf(stderr, "BryndleMarch: %s\n", told("display.window_gone").c_str());
}

int on_error(Display* display, XErrorEvent* error) {
    const unsigned long window = watched.load();
    const bool missing = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (missing && window != 0 && error->resourceid == window) {
        // Met inside the drawing library, which would go on drawing into a window that is not
        // there (the software renderer with a size it never got): the game ends here instead.
        mark_window_gone();
        end_game_now();
    }
    // What is left of a window that is gone goes with it.
    if (window_gone.load()) return 0;
    if (errors_told.fetch_add(1) >= errors_to_tell) return 0;
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    char request[32] = {};
    std::snprintf(request, sizeof request, "%d.%d", error->request_code, error->minor_code);
    char resource[32] = {};
    std::snprintf(resource, sizeof resource, "0x%lx", error->resourceid);
    const std::string line = told("display.x_error", {text, request, resource});
    std::fprintf(stderr, "BryndleMarch: %s\n", line.c_str());
    return 0;
}

int on_io_error(Display* display) {
    // Another thread met it first and is ending the game.
    if (connection_lost.exchange(true))
        while (true) pause();
    const std::string line = told("display.lost", {DisplayString(display)});
    std::fprintf(stderr, "BryndleMarch: %s\n", line.c_str());
    end_game_now();
}

}  // namespace

DisplayWatch::DisplayWatch() {
    watched.store(0);
    window_gone.store(false);
    gone_told.store(false);
    errors_told.store(0);
    previous_error_handler = XSetErrorHandler(on_error);
    previous_io_error_handler = XSetIOErrorHandler(on_io_error);
}

DisplayWatch::~DisplayWatch() {
    XSetErrorHandler(previous_error_handler);
    XSetIOErrorHandler(previous_io_error_handler);
    watched.store(0);
}

void watch_window(unsigned long window) { watched.store(window); }

void note_window_destroyed(unsigned long window) {
    if (window != 0 && window == watched.load()) mark_window_gone();
}

bool is_window_gone() { return window_gone.load(); }

}  // namespace bm
