// lobby_check: the offline lobby screen through the real window and frame loop.
#include "lobby_check.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "base/lang.h"
#include "base/utf8.h"
#include "gfx/image.h"
#include "menu/lobby_screen.h"
#include "injected_input.h"
#include "picture_file.h"
#include "platform/window.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

// Pixels of exactly this colour inside the rectangle.
int count_colour(const Image& shown, int32_t x, int32_t y, int32_t w, int32_t h, Color colour) {
    int n = 0;
    // The right and bottom edges are clipped to the picture, so a box that runs past them counts
    // fewer pixels. The left and top are not clipped, so x and y must not be negative.
    for (int32_t j = y; j < y + h && j < static_cast<int32_t>(shown.height); ++j)
        for (int32_t i = x; i < x + w && i < static_cast<int32_t>(shown.width); ++i) {
            const Color c = pixel_at(shown, i, j);
            // Alpha is left out of the comparison.
            if (c.r == colour.r && c.g == colour.g && c.b == colour.b) ++n;
        }
    return n;
}

bool on_lobby(const AppState& state) {
    return state.menu.screen && std::holds_alternative<LobbyScreen>(*state.menu.screen);
}

}  // namespace

int run_lobby() {
    const CheckDataFolder data("lobby");
    if (data.path() == nullptr) {
        std::printf("lobby failed: no temporary data folder\n");
        return 1;
    }

    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    int frames = 0;
    std::string fault;
    const Color gold = unit_color(1.0f, 0.84f, 0.25f);
    // Each step runs after a frame has been drawn and sees the result of the click pushed by the
    // step before it, so their order matters. They report through the shared fault string, where
    // empty means all well so far.
    std::vector<std::function<void(GlGfx&)>> steps = {
        [&](GlGfx&) {
            if (!push_menu_click(state, MenuItemTag::Multiplayer)) fault = "the title offers no Multiplayer button";
        },
        [&](GlGfx& gfx) {
            const Image shown = gfx.read_window_pixels();
            // The picture is written before the checks, so a failing run leaves one to look at
            // too.
            if (const char* path = std::getenv("BM_SMOKE_LOBBY"); path && *path) write_picture_png(shown, path);
            if (!on_lobby(state)) {
                fault = "Multiplayer did not open the lobby screen";
                return;
            }
            const LobbyView& v = state.menu.lobby_view;
            if (v.phase != 0 || v.connected || v.name != "Guest") fault = "the lobby view is not the offline one";
            if (state.menu.account_message != tr("net.status_offline"))
                fault = "the failed connection left no offline message line";
            // Panel 72 x 38 cells at (204, 96); the status line at (240, 121.6) in normal text.
            const int32_t chars = static_cast<int32_t>(code_point_count(tr("net.status_offline")));
            // For a text of 10 characters the box is 120 x 20 pixels and must hold at least 40 of
            // exact gold.
            if (fault.empty() && count_colour(shown, 240, 120, chars * 12, 20, gold) < 4 * chars)
                fault = "no gold status line at the panel's top";
            // The search starts one empty cell after the text: with 10 characters, columns 372 to
            // 671 must hold no gold.
            if (fault.empty() && count_colour(shown, 240 + chars * 12 + 12, 120, 300, 20, gold) != 0)
                fault = "the status line runs on past its text";
            if (fault.empty() && !push_menu_click(state, MenuItemTag::Back)) fault = "the lobby offers no Back button";
        },
        [&](GlGfx&) {
            if (!state.menu.screen || !std::holds_alternative<TitleScreen>(*state.menu.screen))
                fault = "Back did not return to the title";
        },
    };
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        // The first frames settle the window; then one step every other frame.
        const int at = frames - 3;
        // Frames 3, 5 and 7 run steps 0, 1 and 2, and frame 9 finds none left and ends the loop.
        // The frame between lets a pushed click take effect.
        if (at >= 0 && at % 2 == 0) {
            const size_t step = static_cast<size_t>(at / 2);
            if (step >= steps.size() || !fault.empty()) return FrameReply{false, false};
            steps[step](gfx);
        }
        return FrameReply{};
    });
    // Tested before the fault string, which stays empty when the program stops before a step could
    // fail and would otherwise read as a pass.
    if (!ran || !state.stop_message.empty()) {
        std::printf("lobby failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("lobby failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("lobby: the offline lobby shown from the title and left again\n1 passed, 0 failed\n");
    return 0;
}
