// pause_cpu_check: the CPU a paused match takes against a running one, through the real window
// loop, its waits included.
#include "pause_cpu_check.h"

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>

#include "base/lang.h"
#include "injected_input.h"
#include "platform/window.h"
#include "shell/main_loop.h"
#include "ui/message_feed.h"

namespace {

using namespace bm;

// Adds user and system time of the whole process, so work done on the renderer's threads counts
// along with the main loop's. Microseconds become a fraction: 2 s and 500000 us give 2.5. Only the
// difference between two calls is used.
double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The monotonic clock does not jump when the system date is set, so a stretch cannot come out
// negative or inflated. Its zero point is arbitrary, and only differences between two readings
// mean anything.
double wall_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One measured stretch: CPU seconds per wall second from its start to its end.
struct Stretch {
    double cpu = 0.0;
    double wall = 0.0;
    int frames = 0;
    // 1.5 CPU seconds over 6 wall seconds give 0.25; several busy threads can push the figure
    // above 1. A stretch that was never ended has no wall time and yields 0 instead of a division
    // by zero.
    double per_second() const { return wall > 0.0 ? cpu / wall : 0.0; }
};

}  // namespace

int run_pause_cpu() {
    const CheckDataFolder data("pause-cpu");
    if (data.path() == nullptr) {
        std::printf("pause-cpu failed: no temporary data folder\n");
        return 1;
    }
    // The scripted clicks begin at the title and have no step for picking a language, so English
    // is settled in the data folder and in the process before the window opens.
    std::filesystem::create_directories(std::filesystem::path(data.path()) / "store");
    std::ofstream(std::filesystem::path(data.path()) / "store" / "bm.lang") << "en";
    select_language("en");

    // Long enough that a busy machine's stalls even out; the first second of each stretch is
    // left out, as the match or the menu settles.
    constexpr double settle_seconds = 1.0;
    constexpr double measure_seconds = 6.0;
    // Phases advance strictly left to right, one change at most per frame; CPU is measured only in
    // Running and Paused.
    enum class Phase { Starting, RunSettle, Running, PauseSettle, Paused, Done };
    Phase phase = Phase::Starting;
    AppState state;
    // A text here ends the run at the bottom of the same frame's callback, whichever phase set it.
    std::string fault;
    int frames = 0;
    int step = 0;
    double phase_start = 0.0, cpu_start = 0.0;
    Stretch running, paused;
    // Restarts both clocks together, so CPU and wall time cover the same span. The wall start also
    // feeds the time-in-phase tests, which is why each timed phase has to be entered through here.
    const auto begin_phase = [&](Phase next) {
        phase = next;
        phase_start = wall_seconds();
        cpu_start = process_cpu_seconds();
    };
    // Reads the distance from the last phase start, so it must run before the next phase begins
    // and overwrites both starting values.
    const auto end_stretch = [&](Stretch& s) {
        s.cpu = process_cpu_seconds() - cpu_start;
        s.wall = wall_seconds() - phase_start;
    };

    WindowConfig config;
    config.title = "BryndleMarch";
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        // The game handles this frame's input first; events pushed further down wait in SDL's
        // queue for a later frame.
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        const double in_phase = wall_seconds() - phase_start;
        switch (phase) {
            case Phase::Starting:
                // Title, New game, Start, away with the help: one step every second frame.
                if (frames < 3 || frames % 2 != 0) break;
                // With the frame test above, step 0 runs on frame 4, step 1 on frame 6, step 2 on
                // frame 8 and step 3 on frame 10. The gap gives each click or key a frame to take
                // effect before the next step looks at the menu.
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
                if (in_phase >= settle_seconds) begin_phase(Phase::Running);
                break;
            case Phase::Running:
                // Counted before the time test, so the frame that closes the stretch is included.
                ++running.frames;
                if (in_phase < measure_seconds) break;
                end_stretch(running);
                if (state.menu.screen) fault = "a menu came up while the match ran";
                // The pause key goes out only after the stretch has been closed, so handling it
                // costs the running figure nothing.
                push_key(SDLK_ESCAPE);
                begin_phase(Phase::PauseSettle);
                break;
            case Phase::PauseSettle:
                // The feed's lines fade in real time, paused or not: the paused stretch begins
                // once every line from before the pause is gone.
                if (in_phase >= feed_line_life + settle_seconds) {
                    // Checked just before measuring: if Escape had not opened the pause menu, the
                    // second stretch would measure a running match.
                    if (!menu_screen_eq(state.menu.screen, PauseScreen{})) fault = "Escape did not pause the match";
                    begin_phase(Phase::Paused);
                }
                break;
            case Phase::Paused:
                ++paused.frames;
                if (in_phase < measure_seconds) break;
                end_stretch(paused);
                // Set directly, as no later phase needs fresh clocks; the test below the switch
                // then closes the window.
                phase = Phase::Done;
                break;
            case Phase::Done: break;
        }
        if (!fault.empty() || phase == Phase::Done) return FrameReply{false, false};
        // Passes on whether this frame is still, the state in which a paused match is expected to
        // become cheap.
        return FrameReply{true, state.touches_as_mouse, frame_is_still(state)};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("pause-cpu failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("pause-cpu failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("pause-cpu: running %.3f CPU-s/s (%d frames in %.1f s), paused %.3f CPU-s/s (%d frames in %.1f s)\n",
                running.per_second(), running.frames, running.wall, paused.per_second(), paused.frames, paused.wall);
    // Without this test, two readings of zero would pass the comparison below, since 0 is not
    // greater than 0 / 10.
    if (running.per_second() <= 0.0) {
        std::printf("pause-cpu failed: the running match took no CPU time\n");
        return 1;
    }
    // A running match at 0.50 CPU seconds per second allows the paused one up to 0.05.
    if (paused.per_second() > running.per_second() / 10.0) {
        std::printf("pause-cpu failed: paused takes more than a tenth of running\n");
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
