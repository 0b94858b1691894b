// frame_window: the real frame at 1280 x 800 with frames 50 ms apart, every step they count run,
// no sound, its own data folder when asked, and the menus and end buttons clicked where the last
// frame drew them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "campaign/campaign_reading.h"
#include "save/save_reading.h"
#include "gfx/recording_gfx.h"
#include "menu/menu_click.h"
#include "shell/main_loop.h"
#include "shell/toasts.h"
#include "tests/support/data_dir.h"
#include "tests/support/raised_toast.h"

namespace bm::test {

// Given: the test made the data folder itself. English: a folder in which English was chosen.
// Fresh: an empty folder, as on the first run.
enum class DataFolder { Given, English, Fresh };

// The clock a frame's steps are stopped by, standing still: every step a frame's time counts
// runs, however slow or busy the machine.
inline std::chrono::steady_clock::time_point still_step_clock() { return {}; }

struct FrameWindow {
    // Made before the first frame, which reads the settings from it.
    std::optional<ScopedDataDir> data;
    AppState state;
    RecordingGfx gfx;
    FrameInput input;
    double now = 0.0;
    // Called after every frame while set: a test that looks at each frame drawn.
    std::function<void()> after_step;

    explicit FrameWindow(DataFolder folder = DataFolder::Given) {
        if (folder != DataFolder::Given) data.emplace(folder == DataFolder::Fresh);
        state.hooks.start_audio_output = []() -> std::optional<AudioOutput> { return std::nullopt; };
        state.hooks.step_clock = still_step_clock;
        input.window_size = input.screen_size = {1280.0f, 800.0f};
        input.dpi_scale = 1.0f;
        input.frame_time = 0.05;
        step();
    }
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    // One frame; the recorded calls are that frame's, and what was pressed in it is let go.
    void step() {
        input.now = now;
        gfx.calls.clear();
        run_frame(state, input, gfx);
        now += 0.05;
        input.keys_pressed.clear();
        input.keys_down.clear();
        input.typed.clear();
        input.wheel = {};
        input.left = input.right = input.middle = {};
        input.touches.clear();
        input.dropped.clear();
        if (after_step) after_step();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // The key pressed and held for one frame.
    void key(KeyCode k) {
        input.keys_pressed = {k};
        input.keys_down = {k};
        step();
    }
    // A file dropped on the window with its bytes. A saved game is read off the frame's thread:
    // the frames run on until it is installed (or refused). A campaign the campaign screen asked
    // for is left to settle_campaign.
    void drop(std::string text) {
        input.dropped = {DroppedFile{std::nullopt, std::move(text)}};
        step();
        settle_save();
    }
    // Waits for the saved game being read off the frame's thread, if any, then runs the frame
    // that installs it.
    void settle_save() {
        if (!save_reading_under_way(state.save_reading)) return;
        wait_save_reading(state.save_reading);
        step();
    }
    // Waits for the campaign file being read off the frame's thread, then runs the frame that
    // applies what was read.
    void settle_campaign() {
        wait_campaign_reading(state.campaign_reading);
        step();
    }
    // A campaign file dropped, and the frames until it is applied.
    void drop_campaign(std::string text) {
        drop(std::move(text));
        settle_campaign();
    }
    // A press and a release of the left button at a window point.
    void press_at(Vec2 window) {
        input.mouse = window;
        input.left = {true, true, false};
        step();
        input.left = {false, false, true};
        step();
    }
    // The left button pressed at one window point, held while the pointer moves to another, and
    // let go there.
    void drag(Vec2 from, Vec2 to) {
        input.mouse = from;
        input.left = {true, true, false};
        step();
        input.mouse = to;
        input.left = {false, true, false};
        step();
        input.left = {false, false, true};
        step();
    }
    // The same at a point in interface pixels.
    void click_ui(Vec2 ui) {
        const float f = interface_factor(state.ui);
        press_at(Vec2{ui.x / f, ui.y / f});
    }
    void click_rect(float x, float y, float w, float h) { click_ui(Vec2{x + w / 2, y + h / 2}); }

    const MenuHit* hit_of(MenuItemTag tag) const {
        for (const MenuHit& hit : state.menu.hits)
            if (hit.item.tag == tag) return &hit;
        return nullptr;
    }
    const MenuHit* hit_of(const MenuItem& item) const {
        for (const MenuHit& hit : state.menu.hits)
            if (menu_item_eq(hit.item, item)) return &hit;
        return nullptr;
    }
    bool shows(MenuItemTag tag) const { return hit_of(tag) != nullptr; }
    // Presses the centre of the last drawn rectangle of the first item of that kind.
    void click(MenuItemTag tag) { click_hit(hit_of(tag), tag); }
    // ...of exactly that item.
    void click(MenuItemTag tag, int32_t arg, uint64_t index = 0) { click_hit(hit_of(menu_item(tag, arg, index)), tag); }
    // Presses the end screen's button of that kind (1 "continue", 2 "back") as the last frame drew it.
    void click_end(uint8_t kind) {
        for (const auto& [rect, k] : state.hud.end_buttons) {
            if (k != kind) continue;
            click_rect(rect.x, rect.y, rect.w, rect.h);
            return;
        }
        ADD_FAILURE() << "no end button " << static_cast<int>(kind) << " drawn";
    }
    // Steps until the match has ended and its end screen is drawn.
    void until_end_screen() {
        for (int i = 0; i < 400 && (state.game.state == 0 || state.hud.end_buttons.empty()); ++i) step();
        ASSERT_NE(state.game.state, 0);
        ASSERT_FALSE(state.hud.end_buttons.empty());
    }
    // The toast raised last, shown or waiting its turn; what is on screen is in the drawing.
    std::string toast() const { return newest_toast(state.toasts); }
    // Frames until `text` is the toast shown, those raised before it having had their time.
    void until_shown(const std::string& text, int frames = 400) {
        for (int i = 0; i < frames && state.toasts.text != text; ++i) step();
        EXPECT_EQ(state.toasts.text, text);
    }
    // A click on the toast where the last frame drew it, as a player closes one that stays until
    // closed (a file not written or left as it was); the next waiting one follows.
    void close_toast() {
        const Rect box = state.toasts.drawn.box;
        if (!(box.w > 0.0f)) {
            ADD_FAILURE() << "no toast drawn to close";
            return;
        }
        click_ui(Vec2{box.x + box.w / 2, box.y + box.h / 2});
    }
    // Frames until no toast stands or waits, each toast that stays closed once it has stood
    // `read_for` seconds, as a player reads and closes it; at most `frames` frames.
    void until_toasts_told(double read_for = 1.0, int frames = 2000) {
        for (int i = 0; i < frames && (state.toasts.text || !state.toasts.waiting.empty()); ++i) {
            if (state.toasts.text && toast_stays(state.toasts.kind) && now - state.toasts.time >= read_for) close_toast();
            else step();
        }
    }

private:
    void click_hit(const MenuHit* hit, MenuItemTag tag) {
        if (hit == nullptr) {
            ADD_FAILURE() << "no menu item " << static_cast<int>(tag) << " drawn";
            return;
        }
        click_rect(hit->x, hit->y, hit->w, hit->h);
    }
};

}  // namespace bm::test
