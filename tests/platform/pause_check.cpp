// pause_check: the frames a held match draws against a running one, counted through the real
// window loop.
#include "pause_check.h"

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>

#include "base/lang.h"
#include "injected_input.h"
#include "platform/window.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

// Monotonic, so setting the system clock cannot disturb a wait. Only differences between two
// readings mean anything; 5 s and 500000000 ns give 5.5.
double wall_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What one stretch of frames did.
struct Stretch {
    int shown = 0;
    int dropped = 0;
    uint64_t draws = 0;  // draws and clears issued to GL
};

}  // namespace

int run_pause_frames() {
    const CheckDataFolder data("pause");
    if (data.path() == nullptr) {
        std::printf("pause failed: no temporary data folder\n");
        return 1;
    }
    // The folder has to exist first, as opening a file stream creates no directories. The
    // temporary stream closes at the end of its statement, so the language is on disk before the
    // window loop starts.
    std::filesystem::create_directories(std::filesystem::path(data.path()) / "store");
    std::ofstream(std::filesystem::path(data.path()) / "store" / "bm.lang") << "en";
    select_language("en");

    // Frames, not seconds: a busy machine draws fewer frames a second, not other ones.
    constexpr int settle_frames = 10;
    constexpr int counted_frames = 60;
    // The phases run strictly in this order, and only Running and Paused are counted. The settle
    // phases keep the opening of the match and of the pause menu out of the figures.
    enum class Phase { Starting, RunSettle, Running, PauseSettle, Paused, Done };
    Phase phase = Phase::Starting;
    AppState state;
    std::string fault;
    int frames = 0;
    int in_phase = 0;
    int step = 0;
    double paused_at = 0.0;
    Stretch running, paused;
    // Links the two callbacks: the frame function points it at the stretch the current frame
    // belongs to, and the sent function adds to that stretch. Null means the frame is not counted.
    Stretch* counting = nullptr;
    // The frame counter goes up before the switch, so the first frame handled in a new phase sees
    // 1.
    const auto begin_phase = [&](Phase next) {
        phase = next;
        in_phase = 0;
    };

    WindowConfig config;
    config.title = "BryndleMarch";
    const auto frame_fn = [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        ++in_phase;
        switch (phase) {
            case Phase::Starting:
                // Title, New game, Start, away with the help: one step every second frame.
                if (frames < 3 || frames % 2 != 0) break;
                // The step goes up only at the end of the case, so one action runs per visit:
                // frames 4, 6, 8 and 10 take steps 0 to 3. The frames between let each click or
                // key take effect.
                if (step == 0 && !push_menu_click(state, MenuItemTag::NewGame)) fault = "the title shows no new-game button";
                if (step == 1 && !push_menu_click(state, MenuItemTag::StartNewGame))
                    fault = "the new-game screen shows no start button";
                if (step == 2) push_key(SDLK_ESCAPE);  // the help
                if (step == 3) {
                    if (state.menu.screen) fault = "the free game did not start running";
                    begin_phase(Phase::RunSettle);
                }
                ++step;
                break;
            case Phase::RunSettle:
                if (in_phase >= settle_frames) begin_phase(Phase::Running);
                break;
            case Phase::Running:
                if (in_phase < counted_frames) break;
                if (state.menu.screen) fault = "a menu came up while the match ran";
                // Escape is pushed on the frame that leaves Running, so the pause it causes falls
                // into the uncounted settle phase.
                push_key(SDLK_ESCAPE);
                paused_at = wall_seconds();
                begin_phase(Phase::PauseSettle);
                break;
            case Phase::PauseSettle:
                // The menu's own opening moves on the real clock: the counted stretch begins once
                // it has had time to come to rest (a wait, never a measure).
                if (in_phase >= settle_frames && wall_seconds() - paused_at >= 1.5) {
                    // Checked after the wait, so the counted stretch cannot start over anything
                    // but the pause screen without a fault.
                    if (!menu_screen_eq(state.menu.screen, PauseScreen{})) fault = "Escape did not pause the match";
                    begin_phase(Phase::Paused);
                }
                break;
            case Phase::Paused:
                if (in_phase >= counted_frames) phase = Phase::Done;
                break;
            case Phase::Done: break;
        }
        // Chosen after the switch, so the frame that enters Running is already counted and the one
        // that leaves it is not: 1 + 59 makes the 60 expected below. Paused works the same way.
        counting = phase == Phase::Running ? &running : phase == Phase::Paused ? &paused : nullptr;
        if (!fault.empty() || phase == Phase::Done) return FrameReply{false, false};
        return FrameReply{true, state.touches_as_mouse, frame_is_still(state)};
    };
    // The GL counter is a running total, so each frame's share is the difference from the previous
    // reading: 900 then 950 adds 50. It is updated on uncounted frames too, or the first counted
    // frame would take in all the draws before it.
    uint64_t draws_before = 0;
    const auto sent_fn = [&](GlGfx& gfx, bool shown) {
        const uint64_t draws = gfx.sent_draws();
        if (counting != nullptr) {
            ++(shown ? counting->shown : counting->dropped);
            counting->draws += draws - draws_before;
        }
        draws_before = draws;
    };
    const Status ran = run_window(config, frame_fn, sent_fn);
    if (!ran || !state.stop_message.empty()) {
        std::printf("pause failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("pause failed: %s\n", fault.c_str());
        return 1;
    }
    // Printed before the verdict, so the figures are there for a failed run as well.
    std::printf("pause: running %d frames shown, %d dropped, %llu draws; held %d shown, %d dropped, %llu draws\n",
                running.shown, running.dropped, static_cast<unsigned long long>(running.draws), paused.shown,
                paused.dropped, static_cast<unsigned long long>(paused.draws));
    // Whole stretches are tested first, since the later comparisons rest on 60 frames each; this
    // also catches a loop that ended early. The tenths are multiplied out to stay in integers: 6
    // held frames shown give 60 and pass, 7 give 70 and fail.
    if (running.shown + running.dropped != counted_frames || paused.shown + paused.dropped != counted_frames)
        fault = "the stretches were not counted whole";
    else if (running.dropped != 0)
        fault = "a frame of the running match was dropped";
    else if (running.draws < static_cast<uint64_t>(counted_frames))
        fault = "the running match issued fewer draws than frames";
    // Nothing over a held match moves, so once the menu is at rest every frame is the last one
    // again.
    else if (paused.shown * 10 > counted_frames)
        fault = "more than a tenth of the held match's frames were drawn";
    else if (paused.draws * 10 > running.draws)
        fault = "the held match issued more than a tenth of the running match's draws";
    if (!fault.empty()) {
        std::printf("pause failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
