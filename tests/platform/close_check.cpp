// close_check: a continued match of ten thousand workers digging and claiming (forty thousand when
// BM_CLOSE_UNITS says so), and the game is closed while it runs, by its window or by SIGTERM (also
// while one frame is held for longer than the check waits, as a step of a far larger match can
// hold it): the process ends with exit code 0 and the autosave it was continued from is still
// there and reads whole. And the same close once frames have gone on while Continue reads the
// autosave of forty thousand (or, on a machine fast enough to have read it by then, in the match):
// a dropped read writes nothing. What is judged is what happened and in what order, never how
// long it took: the ending benchmark times the endings.
#include "close_check.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <SDL.h>

#include "base/data_folder.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "bench/bench_games.h"
#include "bounded_wait.h"
#include "ending_figures.h"
#include "injected_input.h"
#include "platform/termination_watch.h"
#include "platform/window.h"
#include "save/save_file.h"
#include "save/save_reading.h"
#include "shell/main_loop.h"
#include "shell/saved_games.h"

namespace {

using namespace bm;
using bm::test::BoundedRead;
using bm::test::ChildEnd;
using bm::test::EndingFigures;
using bm::test::read_some_within;
using bm::test::wait_child_end;
using bm::test::wall_seconds;
using bm::test::note_figure;

// A game that has not ended this long after the close hangs: it is ended by force, and fails.
constexpr double hang_seconds = 30.0;
// A game that has not told this long after its start that the close is due hangs too. Longer
// than the close's bound: the start loads a match of up to forty thousand units first, which
// takes some seconds on a busy machine.
constexpr double start_seconds = 90.0;
// The frames presented while Continue reads before the close comes.
constexpr int frames_during_read = 5;

// The units of the saved match: `given`, else `otherwise` or what BM_CLOSE_UNITS asks for.
size_t match_units(size_t given, size_t otherwise) {
    if (given > 0) return given;
    const char* asked = std::getenv("BM_CLOSE_UNITS");
    const long units = asked != nullptr ? std::atol(asked) : 0;
    return units > 0 ? static_cast<size_t>(units) : otherwise;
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
            // The frame held for twice as long as the check waits, the signal sent meanwhile: only
            // the watch can end the game.
            if (by == CloseBy::SignalWhileHeld) std::this_thread::sleep_for(std::chrono::seconds{60});
        }
        return FrameReply{true, state.touches_as_mouse, frame_is_still(state)};
    });
    end_game();
    if (!ran || !state.stop_message.empty()) return 1;
    return 0;
}

// The game as its main routine runs it: Continue on the title and, on the fifth frame presented
// while the autosave is read (or as soon as the read has ended, when it ends sooner), the close,
// told to `ready` as "loading" (or "loaded" when the match was installed by then) and the frames
// presented while the autosave was read. Returns the exit code.
int run_game_closed_while_loading(CloseBy by, int ready) {
    KeyValueStore& store = process_store();
    store.writer = &process_writer();
    start_writer(process_writer());
    watch_termination(std::chrono::milliseconds{600});
    AppState state;
    int frames = 0, loading_frames = 0;
    uint64_t matches = 0;
    bool asked = false, pressed = false, told = false;
    WindowConfig config;
    config.title = "BryndleMarch";
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        if (!asked && frames >= 3 && frames % 2 == 0) {
            asked = push_menu_click(state, MenuItemTag::Continue);
            matches = state.installed_matches;
        }
        const bool loading = save_reading_under_way(state.save_reading);
        // The frame that takes the press begins the read, or (loaded within it) installs the match.
        if (asked && (loading || state.installed_matches != matches)) pressed = true;
        if (pressed && !told) {
            if (loading) ++loading_frames;
            // The close comes once the frames have gone on during the read; a machine that has read
            // the whole autosave sooner closes the match.
            if (!loading || loading_frames >= frames_during_read) {
                told = true;
                if (by == CloseBy::Window) push_window_close();
                char line[48];
                const int n = std::snprintf(line, sizeof line, "%s %d\n", loading ? "loading" : "loaded", loading_frames);
                (void)!write(ready, line, static_cast<size_t>(n));
            }
        }
        return FrameReply{true, state.touches_as_mouse, frame_is_still(state)};
    });
    end_game();
    if (!ran || !state.stop_message.empty()) return 1;
    return 0;
}

// Whether anything but the autosave itself is kept under its name in the store: a copy set aside
// or a write's temporary file.
bool autosave_kept_aside(const std::filesystem::path& store) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(store, ec)) {
        const std::string name = entry.path().filename().string();
        if (name != std::string(autosave_key) && name.starts_with(std::string(autosave_key))) return true;
    }
    return false;
}

// A data folder whose store holds an autosave of `units` digging workers (and English chosen).
struct SavedFolder {
    std::filesystem::path store;
    std::filesystem::path autosave;
    std::string text;
};

SavedFolder write_saved_folder(const CheckDataFolder& data, size_t units) {
    SavedFolder folder;
    folder.store = std::filesystem::path(data.path()) / "store";
    std::filesystem::create_directories(folder.store);
    std::ofstream(folder.store / "bm.lang") << "en";
    folder.autosave = folder.store / file_name_for_key(autosave_key);
    folder.text = bench::repeated_diggers_save(units);
    std::ofstream(folder.autosave, std::ios::binary) << folder.text;
    return folder;
}

// The game in a process of its own, running `game` with the write end of a pipe on which it says
// when the close is due. The read end, or -1 when the process could not be made.
struct GameProcess {
    pid_t pid = -1;
    int told = -1;
};

template <typename Game>
GameProcess start_game_process(Game game) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(pipe_ends[0]);
        _exit(game(pipe_ends[1]));
    }
    close(pipe_ends[1]);
    return {child, pipe_ends[0]};
}

// How the game's process ended, `took` seconds after `asked`.
struct Ended {
    bool in_time = false;  // within hang_seconds: a game that hangs fails, never passes
    int status = 0;
    double took = 0.0;
};

Ended wait_for_end(pid_t child, double asked) {
    const ChildEnd end = wait_child_end(child, asked, hang_seconds);
    return Ended{end.ended, end.status, end.seconds};
}

// What is wrong with how the game ended, or nothing.
std::string ending_fault(const Ended& ended) {
    if (!ended.in_time) return "the game did not end within " + std::to_string(static_cast<int>(hang_seconds)) + " s";
    if (!WIFEXITED(ended.status) || WEXITSTATUS(ended.status) != 0) return "the game did not end with exit code 0";
    return "";
}

// Says why the game never told that the close was due, once it is gone: it ended, or it told
// nothing within the bound and was ended.
void report_no_word(const char* what, pid_t child, const BoundedRead& got, const char* awaited) {
    const ChildEnd end = wait_child_end(child, wall_seconds(), got.timed_out ? 0.0 : hang_seconds);
    if (got.timed_out)
        std::printf("%s failed: waited %d s for %s; the game was ended then\n", what, static_cast<int>(start_seconds),
                    awaited);
    else if (!end.ended)
        std::printf("%s failed: the game stopped telling before %s and did not end; it was ended\n", what, awaited);
    else
        std::printf("%s failed: the game ended (status %d) before %s\n", what, end.status, awaited);
}

const char* ended_by(const Ended& ended) { return WIFEXITED(ended.status) ? "exit code" : "signal"; }

int ended_code(const Ended& ended) {
    return WIFEXITED(ended.status) ? WEXITSTATUS(ended.status) : WTERMSIG(ended.status);
}

}  // namespace

int run_close_during_continue(CloseBy by, EndingFigures* figures) {
    const char* what = by == CloseBy::Window ? "close-window-during-continue" : "close-sigterm-during-continue";
    const CheckDataFolder data("continue");
    if (data.path() == nullptr) {
        std::printf("%s failed: no temporary data folder\n", what);
        return 1;
    }
    const size_t units = match_units(0, 40000);
    const SavedFolder saved = write_saved_folder(data, units);
    const GameProcess game = start_game_process([by](int ready) { return run_game_closed_while_loading(by, ready); });
    if (game.pid < 0) return 1;
    const pid_t child = game.pid;
    char line[48] = {};
    const BoundedRead got = read_some_within(game.told, line, sizeof line - 1, start_seconds);
    close(game.told);
    const double asked = wall_seconds();
    char state[16] = {};
    int frames = 0;
    if (got.bytes == 0 || std::sscanf(line, "%15s %d", state, &frames) != 2) {
        report_no_word(what, child, got, "Continue to be pressed and its read to run");
        return 1;
    }
    const bool during_load = std::string(state) == "loading";
    if (by != CloseBy::Window) kill(child, SIGTERM);
    const Ended ended = wait_for_end(child, asked);
    std::printf("%s: %d frames presented while the autosave of %zu units was read; the close came %s; the game "
                "ended %.3f s after it, %s %d\n",
                what, frames, units, during_load ? "during the load" : "after it, in the match", ended.took,
                ended_by(ended), ended_code(ended));
    note_figure(figures, std::string(what) + (during_load ? " (during the read)" : " (after the read)"), ended.took);
    std::string fault = ending_fault(ended);
    if (fault.empty() && frames < 2) fault = "the frames stood still while the autosave was read";
    std::ifstream kept(saved.autosave, std::ios::binary);
    const std::string kept_text{std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()};
    if (fault.empty() && kept_text != saved.text) fault = "the autosave is no longer byte for byte what it was";
    if (fault.empty() && autosave_kept_aside(saved.store)) fault = "something was kept or written beside the autosave";
    if (!fault.empty()) {
        std::printf("%s failed: %s\n", what, fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}

int run_close_large_match(CloseBy by, size_t units_asked, EndingFigures* figures) {
    const char* what = by == CloseBy::Window ? "close-window"
                       : by == CloseBy::Signal ? "close-sigterm"
                                               : "close-sigterm-held";
    const CheckDataFolder data("close");
    if (data.path() == nullptr) {
        std::printf("%s failed: no temporary data folder\n", what);
        return 1;
    }
    const size_t units = match_units(units_asked, 10000);
    const SavedFolder saved = write_saved_folder(data, units);
    const GameProcess game = start_game_process([by, units](int ready) { return run_game(by, ready, units); });
    if (game.pid < 0) return 1;
    const pid_t child = game.pid;
    // The load and the first frames may take long on a busy machine: their wait is bounded only
    // against a hang, and only the close is timed.
    char line[8] = {};
    const BoundedRead got = read_some_within(game.told, line, sizeof line - 1, start_seconds);
    close(game.told);
    const double asked = wall_seconds();
    if (got.bytes == 0) {
        report_no_word(what, child, got, "the continued match to run");
        return 1;
    }
    if (by != CloseBy::Window) kill(child, SIGTERM);
    const Ended ended = wait_for_end(child, asked);
    std::printf("%s: a match of %zu units ended %.3f s after the close, %s %d\n", what, units, ended.took,
                ended_by(ended), ended_code(ended));
    note_figure(figures, std::string(what) + " (" + std::to_string(units) + " units)", ended.took);
    std::string fault = ending_fault(ended);
    std::ifstream kept(saved.autosave, std::ios::binary);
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
