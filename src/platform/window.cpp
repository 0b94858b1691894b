// window: the SDL2 window, its GL ES 2 context (current on the render thread) and the event loop.
#include "platform/window.h"

#include "base/lang.h"
#include "base/told_language.h"
#include "platform/display_watch.h"
#include "platform/render_thread.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib's macros would shadow our names below.
#undef Status
#undef None

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>


namespace bm {

namespace {

// Without a working vertical sync (a virtual display) the loop would spin; no frame is shorter.
constexpr double min_frame_seconds = 1.0 / 120.0;
// A still frame waits this long for input before the next one runs anyway.
constexpr double still_frame_seconds = 0.05;

struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~SdlSession() {
        // The window is ours to destroy now: what that stirs up is no sign of another program.
        watch_window(0);
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

std::u32string decode_utf8(const char* text) {
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        char32_t cp = *p;
        int extra = 0;
        if (cp >= 0xF0) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            extra = 1;
        }
        ++p;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
        out += cp;
    }
    return out;
}

// The window's logical and drawable sizes as SDL knows them now, and the pixels per logical pixel.
void read_window_size(SDL_Window* window, FrameInput& input) {
    int lw = 0, lh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &lw, &lh);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    input.window_size = {static_cast<float>(lw), static_cast<float>(lh)};
    input.screen_size = {static_cast<float>(pw), static_cast<float>(ph)};
    input.dpi_scale = lw > 0 ? static_cast<float>(pw) / static_cast<float>(lw) : 1.0f;
}

bool icon_complete(const Image& icon) {
    return icon.width > 0 && icon.pixels.size() >= static_cast<size_t>(icon.width) * icon.height * 4;
}

// SDL 2 takes one icon; on X11 the window also gets every size, so the desktop picks the best.
void set_icons(SDL_Window* window, const std::vector<Image>& icons) {
    const Image* largest = nullptr;
    for (const Image& icon : icons)
        if (icon_complete(icon) && (largest == nullptr || icon.width > largest->width)) largest = &icon;
    if (largest == nullptr) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(largest->pixels.data()), largest->width, largest->height, 32, largest->width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    // _NET_WM_ICON: width, height, then ARGB pixels, one per long, for each size in turn.
    std::vector<unsigned long> data;
    for (const Image& icon : icons) {
        if (!icon_complete(icon)) continue;
        data.push_back(icon.width);
        data.push_back(icon.height);
        for (size_t i = 0; i < static_cast<size_t>(icon.width) * icon.height; ++i) {
            const uint8_t* p = &icon.pixels[i * 4];
            data.push_back(static_cast<unsigned long>(p[3]) << 24 | static_cast<unsigned long>(p[0]) << 16 |
                           static_cast<unsigned long>(p[1]) << 8 | p[2]);
        }
    }
    Display* display = info.info.x11.display;
    Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, info.info.x11.window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(display);
}

void remove_key(std::vector<KeyCode>& keys, KeyCode key) {
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
}

void add_unique(std::vector<KeyCode>& keys, KeyCode key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

MouseButton* button_for(FrameInput& input, uint8_t sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return &input.left;
        case SDL_BUTTON_RIGHT: return &input.right;
        case SDL_BUTTON_MIDDLE: return &input.middle;
        default: return nullptr;
    }
}

TouchPhase phase_for(uint32_t type) {
    if (type == SDL_FINGERDOWN) return TouchPhase::Started;
    if (type == SDL_FINGERUP) return TouchPhase::Ended;
    return TouchPhase::Moved;
}

// Touches stay reported while a finger is down: Stationary between its moves.
void age_touches(std::vector<Touch>& touches) {
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) {
                                     return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
                                 }),
                  touches.end());
    for (Touch& t : touches) t.phase = TouchPhase::Stationary;
}

void note_touch(std::vector<Touch>& touches, const SDL_TouchFingerEvent& e, uint32_t type, Vec2 screen) {
    Touch t{static_cast<uint64_t>(e.fingerId), {e.x * screen.x, e.y * screen.y}, phase_for(type)};
    for (Touch& known : touches)
        if (known.id == t.id) {
            // A finger that went down and moved in one frame still reports Started.
            if (known.phase == TouchPhase::Started && t.phase == TouchPhase::Moved) t.phase = TouchPhase::Started;
            known = t;
            return;
        }
    touches.push_back(t);
}

// Where the first display's usable area is: the whole display where the desktop names no
// panels; nothing when SDL knows no display.
std::optional<WindowPlace> usable_area() {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0) return std::nullopt;
    return WindowPlace{r.x, r.y, r.w, r.h};
}

// Whether the video drivers asked for (SDL_VIDEODRIVER, else ours) include X11.
bool asks_for_x11() {
    const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (drivers == nullptr) return true;
    const std::string list = drivers;
    size_t begin = 0;
    while (begin <= list.size()) {
        size_t end = list.find(',', begin);
        if (end == std::string::npos) end = list.size();
        if (SDL_strcasecmp(list.substr(begin, end - begin).c_str(), "x11") == 0) return true;
        begin = end + 1;
    }
    return false;
}

// What a start that failed could not open, when it was the display: named by what was asked for
// (DISPLAY, as Xlib reads it), never by opening it again, which may find a display that came up
// just after. SDL says "<drivers asked for> not available" when none of them made a device, and
// its X11 driver makes one unless the display does not open. Empty for any other failure.
std::string unopened_display(const std::string& reason) {
    if (!asks_for_x11()) return "";
    const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (drivers == nullptr || reason != std::string(drivers) + " not available") return "";
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return "cannot open a display: DISPLAY is not set";
    return std::string("cannot open the display \"") + name + "\"";
}

// The X id of the window, for the display watch; 0 when SDL does not run it on X11.
unsigned long x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

}  // namespace

WindowPlace fit_window(int32_t width, int32_t height, WindowPlace usable) {
    WindowPlace place{usable.x, usable.y, std::max(width, 1), std::max(height, 1)};
    if (usable.width <= 0 || usable.height <= 0) return place;
    place.width = std::min(place.width, usable.width);
    place.height = std::min(place.height, usable.height);
    place.x = usable.x + (usable.width - place.width) / 2;
    place.y = usable.y + (usable.height - place.height) / 2;
    return place;
}

KeyCode key_code_for(int32_t key) {
    if (key >= 'a' && key <= 'z') return static_cast<KeyCode>(key - 'a' + 'A');
    if (key >= 32 && key <= 126) return static_cast<KeyCode>(key);
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(key_f1 + (key - SDLK_F1));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<KeyCode>(key_kp_0 + 1 + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_RETURN: return key_enter;
        case SDLK_ESCAPE: return key_escape;
        case SDLK_BACKSPACE: return key_backspace;
        case SDLK_TAB: return key_tab;
        case SDLK_DELETE: return key_delete;
        case SDLK_INSERT: return key_insert;
        case SDLK_HOME: return key_home;
        case SDLK_END: return key_end;
        case SDLK_PAGEUP: return key_page_up;
        case SDLK_PAGEDOWN: return key_page_down;
        case SDLK_LEFT: return key_left;
        case SDLK_RIGHT: return key_right;
        case SDLK_UP: return key_up;
        case SDLK_DOWN: return key_down;
        case SDLK_KP_0: return key_kp_0;
        case SDLK_KP_PLUS: return key_kp_add;
        case SDLK_KP_MINUS: return key_kp_subtract;
        case SDLK_KP_MULTIPLY: return key_kp_multiply;
        case SDLK_KP_DIVIDE: return key_kp_divide;
        case SDLK_KP_ENTER: return key_kp_enter;
        case SDLK_KP_PERIOD: return key_kp_decimal;
        case SDLK_LSHIFT: return key_left_shift;
        case SDLK_RSHIFT: return key_right_shift;
        case SDLK_LCTRL: return key_left_control;
        case SDLK_RCTRL: return key_right_control;
        case SDLK_LALT: return key_left_alt;
        case SDLK_RALT: return key_right_alt;
        case SDLK_LGUI: return key_left_super;
        case SDLK_RGUI: return key_right_super;
        default: return key_none;
    }
}

Status run_window(const WindowConfig& config, const FrameFunction& frame, const FrameSent& sent) {
    // The game runs on X11; without an X server it must stop rather than fall back to another
    // driver. SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Outlives the session: SDL closes the display as the session ends.
    DisplayWatch display_watch;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // The system's reason, then what could not be opened: "x11 not available; cannot open the
        // display ":9"".
        std::string reason = SDL_GetError();
        const std::string display = unopened_display(reason);
        if (!display.empty()) reason += (reason.empty() ? "" : "; ") + display;
        return Error{reason};
    }
    SdlSession session;
    // The window's own X events, for its DestroyNotify: SDL does nothing with it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, config.samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.samples > 1 ? config.samples : 0);

    uint32_t flags = SDL_WINDOW_OPENGL;
    if (config.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A window larger than the screen would open with its edges (and its title bar) off it.
    WindowPlace place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height};
    if (std::optional<WindowPlace> usable = usable_area()) place = fit_window(config.width, config.height, *usable);
    session.window = SDL_CreateWindow(config.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (session.window == nullptr) return Error{SDL_GetError()};
    // Told to the window manager, which keeps the player's resizes from going below it; a window
    // of a fixed size is the size asked.
    if (config.resizable && config.min_width > 0 && config.min_height > 0)
        SDL_SetWindowMinimumSize(session.window, config.min_width, config.min_height);
    session.context = SDL_GL_CreateContext(session.window);
    if (session.context == nullptr) return Error{SDL_GetError()};
    set_icons(session.window, config.icons);
    watch_window(x11_window(session.window));
    SDL_StartTextInput();

    // The context is current on the render thread alone, which makes every GL call and shows
    // the frames; events stay on this thread. The thread ends (and the context is released)
    // before the session goes.
    SDL_GL_MakeCurrent(session.window, nullptr);
    Result<std::unique_ptr<RenderThread>> render = RenderThread::start(session.window, session.context);
    if (!render) return render.take_error();
    auto gfx = std::make_unique<GlGfx>(**render, config.batch_vertices, config.batch_indices);
    uint64_t frames_run = 0;
    FrameInput input;
    // Until the window says the pointer entered, it counts as over the window only when it is.
    input.pointer_inside = SDL_GetMouseFocus() == session.window;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t start = SDL_GetPerformanceCounter();
    double last = 0.0;
    bool running = true;
    bool touches_as_mouse = false;
    // The last frame was still; the window was uncovered, resized or shown since the last frame.
    bool still = false;
    bool exposed = true;

    while (running) {
        input.keys_pressed.clear();
        input.keys_released.clear();
        input.typed.clear();
        input.wheel = {};
        input.dropped.clear();
        for (MouseButton* b : {&input.left, &input.right, &input.middle}) b->pressed = b->released = false;
        age_touches(input.touches);

        read_window_size(session.window, input);

        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    exposed = true;
                    if (e.window.event == SDL_WINDOWEVENT_LEAVE) input.pointer_inside = false;
                    if (e.window.event == SDL_WINDOWEVENT_ENTER) input.pointer_inside = true;
                    break;
                case SDL_KEYDOWN: {
                    KeyCode key = key_code_for(e.key.keysym.sym);
                    if (e.key.repeat == 0) add_unique(input.keys_pressed, key);
                    add_unique(input.keys_down, key);
                    break;
                }
                case SDL_KEYUP: {
                    KeyCode key = key_code_for(e.key.keysym.sym);
                    add_unique(input.keys_released, key);
                    remove_key(input.keys_down, key);
                    break;
                }
                case SDL_TEXTINPUT: input.typed += decode_utf8(e.text.text); break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID && !touches_as_mouse) break;
                    input.mouse = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                    // A drag goes on beyond the window's edge; a point inside it means the pointer is.
                    if (SDL_GetMouseFocus() == session.window) input.pointer_inside = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    // SDL's mouse copies of touches count only when the game asks for them.
                    if (e.button.which == SDL_TOUCH_MOUSEID && !touches_as_mouse) break;
                    MouseButton* b = button_for(input, e.button.button);
                    if (b == nullptr) break;
                    bool down = e.type == SDL_MOUSEBUTTONDOWN;
                    (down ? b->pressed : b->released) = true;
                    b->down = down;
                    break;
                }
                case SDL_MOUSEWHEEL:
                    input.wheel.x += e.wheel.preciseX;
                    input.wheel.y += e.wheel.preciseY;
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: note_touch(input.touches, e.tfinger, e.type, input.screen_size); break;
                case SDL_DROPFILE: {
                    // Only the path: the game reads the file off the frame's thread.
                    DroppedFile file;
                    if (e.drop.file != nullptr) {
                        file.path = e.drop.file;
                        SDL_free(e.drop.file);
                    }
                    input.dropped.push_back(std::move(file));
                    break;
                }
                case SDL_SYSWMEVENT:
                    if (e.syswm.msg != nullptr && e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                        e.syswm.msg->msg.x11.event.type == DestroyNotify)
                        note_window_destroyed(e.syswm.msg->msg.x11.event.xdestroywindow.window);
                    break;
                default: break;
            }
        }
        if (!running) break;
        // Again after the events: a resize they bring is drawn by this frame, not the next.
        read_window_size(session.window, input);
        // Another program destroyed the window: the game ends as its close ends it.
        if (is_window_gone()) break;
        // A hidden or minimised window shows nothing: no frame runs, and the loop sleeps until
        // an event comes (or a quarter second passes). The time asleep is no frame's time.
        if ((SDL_GetWindowFlags(session.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) {
            SDL_WaitEventTimeout(nullptr, 250);
            last = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
            continue;
        }

        double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
        input.now = now;
        input.frame_time = now - last;
        last = now;

        gfx->set_window_size(input.window_size, input.screen_size);
        gfx->start_frame();
        gfx->set_default_camera();
        // After a still frame the next one is kept until it is known to draw something new; one
        // that draws what the window shows is not drawn again, nor shown.
        const bool record = still && !exposed;
        if (record) gfx->begin_recorded_frame();
        FrameReply reply = frame(input, *gfx);
        note_told_language(current_language());
        ++frames_run;
        running = reply.keep_running;
        touches_as_mouse = reply.touches_as_mouse;
        still = reply.still;
        exposed = false;
        bool show = true;
        if (record) show = gfx->finish_recorded_frame();
        else gfx->forget_shown_frame();
        gfx->flush();
        if (sent) sent(*gfx, show);
        gfx->end_frame(show);

        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency) - now;
        if (reply.still && spent < still_frame_seconds)
            SDL_WaitEventTimeout(nullptr, static_cast<int>((still_frame_seconds - spent) * 1000.0) + 1);
        else if (spent < min_frame_seconds)
            std::this_thread::sleep_for(std::chrono::duration<double>(min_frame_seconds - spent));
    }
    // The last frame is drawn and shown, and the thread ended, before the window goes.
    gfx.reset();
    const RenderCounts done = (*render)->finish();
    if (config.counts != nullptr) *config.counts = {frames_run, done.frames_shown, done.sent_draws};
    return ok_status();
}

}  // namespace bm
