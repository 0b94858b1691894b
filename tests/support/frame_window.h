// frame_window: the real frame at 1280 x 800 with frames 50 ms apart, no sound, and the menus
// clicked where the last frame drew them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gfx/recording_gfx.h"
#include "shell/main_loop.h"

namespace bm::test {

struct FrameWindow {
    AppState state;
    RecordingGfx gfx;
    FrameInput input;
    double now = 0.0;

    FrameWindow() {
        state.hooks.start_audio_output = []() -> std::optional<AudioOutput> { return std::nullopt; };
        input.window_size = input.screen_size = {1280.0f, 800.0f};
        input.dpi_scale = 1.0f;
        input.frame_time = 0.05;
        step();
    }
    void step() {
        input.now = now;
        run_frame(state, input, gfx);
        now += 0.05;
        input.keys_pressed.clear();
        input.left = {};
        input.dropped.clear();
    }
    void key(KeyCode k) {
        input.keys_pressed = {k};
        step();
    }
    bool shows(MenuItemTag tag) const {
        for (const MenuHit& hit : state.menu.hits)
            if (hit.item.tag == tag) return true;
        return false;
    }
    // Presses the centre of the last drawn rectangle of that item.
    void click(MenuItemTag tag) {
        for (const MenuHit& hit : state.menu.hits) {
            if (hit.item.tag != tag) continue;
            const float f = interface_factor(state.ui);
            input.mouse = Vec2{(hit.x + hit.w / 2) / f, (hit.y + hit.h / 2) / f};
            input.left = {true, true, false};
            step();
            input.left = {false, false, true};
            step();
            return;
        }
        ADD_FAILURE() << "no menu item " << static_cast<int>(tag) << " drawn";
    }
    std::string toast() const { return state.toast.value_or(""); }
};

}  // namespace bm::test
