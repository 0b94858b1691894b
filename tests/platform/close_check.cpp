// close_check: a continued match of ten thousand workers digging and claiming (forty thousand when
// BM_CLOSE_UNITS says so), and the game is closed while it runs, by its window or by SIGTERM (also
// while one frame is held for seconds, as a step of a far larger match can hold it): the process
// ends within a second with exit code 0 and the autosave it was continued from is still there and
// reads whole.
#include "close_check.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <SDL.h>

#include "base/save_writer.h"
#include "base/store.h"
#include "bench/bench_games.h"
#include "injected_input.h"
#include "platform/termination_watch.h"
#include "platform/window.h"
#include "save/save_file.h"
#include "shell/main_loop.h"
#include "shell/saved_games.h"

namespace {

using namespace bm;

// The units of the saved match: ten thousand, or what BM_CLOSE_UNITS asks for.
size_t match_units() {
    const char* asked = std::getenv("BM_CLOSE_UNITS");
    const long units = asked != nullptr ? std::atol(asked) : 0;
    return units > 0 ? static_cast<size_t>(units) : 10000;
}

double wall_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game as its main routine runs it: Continue on the title, then, a few frames into the
// match, the close. Writes "ready" to `ready` when the close is due; returns the exit code.
int run_game(CloseBy by, int ready, size_t units) {
    KeyValueStore& store = process_store();
    store.writer = &process_writer();
    start_writer(process_writer());
    watch_termination(std::chrono::milliseconds{600});
    AppState state;
    int frames = 0, in_match = 0;
    bool asked = false;
    WindowConfig config;
    config.title = "BryndleMarch";
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        if (!asked && frames >= 3 && frames % 2 == 0) asked = push_menu_click(state, MenuItemTag::Continue);
        if (asked && !state.menu.screen && state.game.ents.size() >= units) ++in_match;
        if (in_match == 4) {
            if (by == CloseBy::Window) push_window_close();
            (void)!write(ready, "ready\n", 6);
            // The frame held far longer than a second, the signal sent meanwhile: only the watch
            // can end the game in time.
            if (by == CloseBy::SignalWhileHeld) std::this_thread::sleep_for(std::chrono::seconds{5});
        }
        return FrameReply{true, state.touches_as_mouse, frame_is_still(state)};
    });
    end_game();
    if (!ran || !state.stop_message.empty()) return 1;
    return 0;
}

}  // namespace

int run_close_large_match(CloseBy by) {
    const char* what = by == CloseBy::Window ? "close-window"
                       : by == CloseBy::Signal ? "close-sigterm"
                                               : "close-sigterm-held";
    const CheckDataFolder data("close");
    if (data.path() == nullptr) {
        std::printf("%s failed: no temporary data folder\n", what);
        return 1;
    }
    const std::filesystem::path store = std::filesystem::path(data.path()) / "store";
    std::filesystem::create_directories(store);
    std::ofstream(store / "bm.lang") << "en";
    const std::filesystem::path autosave = store / file_name_for_key(autosave_key);
    const size_t units = match_units();
    const std::string text = bench::repeated_diggers_save(units);
    std::ofstream(autosave, std::ios::binary) << text;

    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return 1;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        close(pipe_ends[0]);
        _exit(run_game(by, pipe_ends[1], units));
    }
    close(pipe_ends[1]);
    // The load and the first frames may take long on a busy machine: only the close is timed.
    char line[8] = {};
    const ssize_t got = read(pipe_ends[0], line, sizeof line - 1);
    close(pipe_ends[0]);
    const double asked = wall_seconds();
    if (got <= 0) {
        int status = 0;
        waitpid(child, &status, 0);
        std::printf("%s failed: the game ended before the match ran (status %d)\n", what, status);
        return 1;
    }
    if (by != CloseBy::Window) kill(child, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // Waits up to 20 s before it ends the game by force: a game that hangs fails, never passes.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && wall_seconds() - asked < 20.0) usleep(2000);
    const double took = wall_seconds() - asked;
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::printf("%s: a match of %zu units ended %.3f s after the close, %s %d\n", what, units, took,
                WIFEXITED(status) ? "exit code" : "signal", WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    std::string fault;
    if (done == 0) fault = "the game did not end within 20 s";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fault = "the game did not end with exit code 0";
    else if (took >= 1.0) fault = "the game took a second or more to end";
    std::ifstream kept(autosave, std::ios::binary);
    const std::string kept_text{std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()};
    const SaveRead read = read_save(kept_text);
    if (fault.empty() && (!read.save || read.save->game.ents.size() != units))
        fault = "the autosave is gone or no longer reads";
    if (!fault.empty()) {
        std::printf("%s failed: %s\n", what, fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
