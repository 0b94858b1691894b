// pointer_leave_check: the pointer leaving the window through the X server's own crossing events.
#include "pointer_leave_check.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <SDL.h>

#include "injected_input.h"
#include "platform/window.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

// Adds the change along both axes instead of taking the straight distance: 0.3 and 0.4 give 0.7.
// It is exactly zero only when neither coordinate changed.
float moved_since(const Cam& cam, const Cam& before) { return std::fabs(cam.tx - before.tx) + std::fabs(cam.tz - before.tz); }

}  // namespace

int run_pointer_leave() {
    CheckDataFolder data("pointer_leave");
    if (data.path() == nullptr) {
        std::printf("pointer leave failed: no data folder\n");
        return 1;
    }
    WindowConfig config;
    config.title = "BryndleMarch";
    // The size is fixed because the pointer places below depend on it: row 799 is the last one
    // inside, and anything from 800 on lies outside.
    config.width = 1280;
    config.height = 800;
    AppState state;
    std::string fault;
    int frames = 0;
    int stage_frame = 0;
    int stage = 0;  // 0 the match starts, 1 at the edge, 2 gone out, 3 back at the edge
    Cam before;
    float scrolled = 0.0f, stood = 0.0f, again = 0.0f;
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        SDL_Window* window = only_window();
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window, &wx, &wy);
        // Notes the reason and returns the reply that closes the window, so a failed step leaves
        // the callback at once.
        const auto fail = [&](const char* why) {
            fault = why;
            return FrameReply{false, false};
        };
        if (frames == 3 && !push_menu_click(state, MenuItemTag::NewGame)) return fail("the title shows no new-game button");
        if (frames == 4 && !push_menu_click(state, MenuItemTag::StartNewGame))
            return fail("the new-game screen shows no start button");
        if (frames == 5) {
            if (state.game.demo) return fail("Start began no free game");
            push_key(SDLK_ESCAPE);  // the help
            // Rests the pointer in the middle, away from the edges, so the view does not scroll
            // before the measuring starts.
            SDL_WarpMouseInWindow(window, 640, 400);
        }
        if (frames == 8) {
            if (state.menu.screen || state.hud.help_shown) return fail("the match is still covered");
            // The warp goes through the window system, so its events arrive later. Sampling starts
            // two frames on, and each stretch then lasts six frames, which keeps the three results
            // comparable.
            SDL_WarpMouseInWindow(window, 640, 799);
            stage = 1;
            stage_frame = frames + 2;
        }
        if (stage == 1 && frames == stage_frame) before = state.cam;
        if (stage == 1 && frames == stage_frame + 6) {
            scrolled = moved_since(state.cam, before);
            if (!input.pointer_inside) return fail("the window says the pointer left while it rests at the edge");
            // Across the bottom edge, out of the window.
            SDL_WarpMouseGlobal(wx + 640, wy + 800 + 60);
            stage = 2;
            stage_frame = frames + 2;
        }
        if (stage == 2 && frames == stage_frame) {
            if (input.pointer_inside) return fail("the window did not say the pointer left");
            // The last place must still be the edge: then a view that stands still does so because
            // the pointer left, not because its stored place moved inward.
            if (input.mouse.y < 790.0f) return fail("the frame lost the pointer's last place at the edge");
            before = state.cam;
        }
        if (stage == 2 && frames == stage_frame + 6) {
            stood = moved_since(state.cam, before);
            // Returns to the same bottom row as in the first stretch, so scrolling has to start
            // again under the same conditions.
            SDL_WarpMouseGlobal(wx + 640, wy + 799);
            stage = 3;
            stage_frame = frames + 2;
        }
        if (stage == 3 && frames == stage_frame) {
            if (!input.pointer_inside) return fail("the window did not say the pointer came back");
            before = state.cam;
        }
        if (stage == 3 && frames == stage_frame + 6) {
            again = moved_since(state.cam, before);
            return FrameReply{false, false};
        }
        // Bounds the run should the stages stop advancing; the planned steps end well before 200
        // frames.
        if (frames > 200) return fail("the check ran out of frames");
        return FrameReply{};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("pointer leave failed: the window or the start-up failed\n");
        return 1;
    }
    std::printf("pointer leave: view moved %.2f tiles at the edge, %.2f once out, %.2f back at the edge\n", scrolled,
                stood, again);
    // At the edge the view must move more than half a tile, while outside even the smallest
    // movement fails, so a slow drift cannot pass as standing still. A fault noted inside the loop
    // takes precedence over these three.
    if (fault.empty() && !(scrolled > 0.5f)) fault = "the view did not scroll with the pointer at the edge";
    if (fault.empty() && stood != 0.0f) fault = "the view scrolled after the pointer left the window";
    if (fault.empty() && !(again > 0.5f)) fault = "the view did not scroll once the pointer came back";
    if (!fault.empty()) {
        std::printf("pointer leave failed: %s\n", fault.c_str());
        return 1;
    }
    return 0;
}
