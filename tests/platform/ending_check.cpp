// ending_check: the game in a child process, ended while it writes, while its ending is held, and
// while its file dialog is open; and a start that fails. Each game runs as the program's main
// routine runs it: the writer, SIGTERM's watch, the window, and the ending. What is judged is
// what happened and in what order; how long each ending took is for the ending benchmark.
#include "ending_check.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "base/file_dialog.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "ending_figures.h"
#include "injected_input.h"
#include "platform/termination_watch.h"
#include "platform/window.h"
#include "save/save_file.h"
#include "shell/cloud_saves.h"
#include "shell/main_loop.h"
#include "tests/support/processes_seen.h"

// Last: Xlib's macros would shadow the game's names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#undef Status
#undef None

extern char** environ;

namespace {

using namespace bm;
using bm::test::EndingFigures;
using bm::test::note_figure;
using bm::test::processes_seen;
using bm::test::ProcessSeen;
namespace fs = std::filesystem;

// A game that has not ended this long after it was asked to hangs: it is ended by force, and
// fails. A frame held "for longer than the check waits" is held for twice as long.
constexpr double hang_seconds = 30.0;
constexpr auto held_frame = std::chrono::seconds{60};

double wall_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds{ms}); }

// Told by the game once what the check waits for has happened.
void tell_ready(int ready) { (void)!write(ready, "r", 1); }

// The game as the program's main routine runs it, with `after_frame` called after every frame
// (counted from 1); the exit code.
int run_game(const std::function<void(AppState&, int)>& after_frame) {
    KeyValueStore& store = process_store();
    store.writer = &process_writer();
    start_writer(process_writer());
    watch_termination(std::chrono::milliseconds{600});
    AppState state;
    int frames = 0;
    WindowConfig config;
    config.title = "BryndleMarch";
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        after_frame(state, ++frames);
        return FrameReply{true, state.touches_as_mouse, frame_is_still(state)};
    });
    end_game();
    return ran && state.stop_message.empty() ? 0 : 1;
}

size_t writes_waiting() {
    SaveWriter& writer = process_writer();
    std::lock_guard<std::mutex> guard(writer.lock);
    return writer.queue.size();
}

struct Child {
    pid_t pid = -1;
    int ready = -1;  // read end: the game writes one byte when it is ready
};

// Forks the game; `game` gets the write end of the ready pipe and returns the exit code.
Child start_child(const std::function<int(int)>& game) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(ends[0]);
        _exit(game(ends[1]));
    }
    close(ends[1]);
    return Child{pid, ends[0]};
}

// Waits for the game's ready byte (the start may take long on a busy machine: not timed); false
// when the game ended first.
bool wait_ready(Child& child) {
    char byte = 0;
    const bool ready = read(child.ready, &byte, 1) == 1;
    close(child.ready);
    child.ready = -1;
    return ready;
}

struct Ending {
    bool ended = false;
    int status = 0;
    double seconds = 0;  // from `since`
};

// Waits up to `limit` seconds after `since` for the game to end, then ends it by force: a game
// that hangs fails, never passes.
Ending wait_end(pid_t pid, double since, double limit) {
    Ending end;
    pid_t done = 0;
    while ((done = waitpid(pid, &end.status, WNOHANG)) == 0 && wall_seconds() - since < limit) usleep(2000);
    end.seconds = wall_seconds() - since;
    end.ended = done == pid;
    if (!end.ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &end.status, 0);
    }
    return end;
}

std::string status_text(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

int report(const char* what, const std::string& fault) {
    if (!fault.empty()) {
        std::printf("%s failed: %s\n", what, fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}

// What the data folder holds after a game: the fault in its files, if any.
std::string fault_in_files(const fs::path& data, size_t& saves, uintmax_t& bytes) {
    saves = 0;
    bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& path = it->path();
        if (is_temporary_name(path.filename().string())) return "a temporary file was left: " + path.string();
        if (path.extension() != ".bmsave") continue;
        ++saves;
        const std::optional<std::string> text = read_whole_file(path);
        if (!text || !read_save(*text).save) return "a saved game is not whole: " + path.string();
        bytes += text->size();
    }
    return "";
}

}  // namespace

int run_ending_writes(EndingFigures* figures) {
    constexpr int runs = 10;
    std::string fault;
    for (int run = 0; run < runs && fault.empty(); ++run) {
        const CheckDataFolder data("ending");
        if (data.path() == nullptr) return report("ending-writes", "no temporary data folder");
        // Odd runs hold one frame for longer than the check waits, as a step of a huge match can
        // hold it: only the watch can end the game. Even runs keep their frames going, and the main
        // routine ends it.
        const bool held = run % 2 == 1;
        Child child = start_child([held](int ready) {
            return run_game([held, ready](AppState& state, int frame) {
                if (frame < 3) return;
                if (frame == 3) tell_ready(ready);
                // An export every 3 ms, each to a file of its own, as the pause menu's Save makes;
                // while the disk lags, no more than a few wait, as they would for a player.
                const int ticks = held ? static_cast<int>(held_frame / std::chrono::milliseconds{3}) : 4;
                for (int i = 0; i < ticks; ++i) {
                    if (writes_waiting() < 4) export_running_game(state);
                    sleep_ms(3);
                }
            });
        });
        if (child.pid < 0 || !wait_ready(child)) {
            if (child.pid > 0) waitpid(child.pid, nullptr, 0);
            return report("ending-writes", "the game ended before it began to write");
        }
        // The signal falls at a different moment of the writing each time.
        sleep_ms(20 + 17 * run);
        const double sent = wall_seconds();
        kill(child.pid, SIGTERM);
        const Ending end = wait_end(child.pid, sent, hang_seconds);
        note_figure(figures, std::string("ending-writes: ") + (held ? "a frame held" : "frames running"), end.seconds);
        size_t saves = 0;
        uintmax_t bytes = 0;
        const std::string files = fault_in_files(data.path(), saves, bytes);
        std::printf("ending-writes: run %d (%s) ended %.3f s after SIGTERM, %s, %zu exported games of %ju bytes\n",
                    run, held ? "a frame held" : "frames running", end.seconds, status_text(end.status).c_str(), saves,
                    bytes);
        // The held frame queues exports until the check has given up: an ending that waits for
        // the writer to run dry, or for the frame, hangs.
        if (!end.ended) fault = "the game did not end within " + std::to_string(static_cast<int>(hang_seconds)) + " s";
        else if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0)
            fault = "the game ended with " + status_text(end.status);
        else if (!files.empty()) fault = files;
        else if (saves == 0) fault = "no game was exported";
        if (!fault.empty()) fault = "run " + std::to_string(run) + ": " + fault;
    }
    return report("ending-writes", fault);
}

int run_ending_second_signal(EndingFigures* figures) {
    std::string fault;
    for (const bool held : {false, true}) {
        if (!fault.empty()) break;
        const CheckDataFolder data("ending2");
        if (data.path() == nullptr) return report("ending-second-sigterm", "no temporary data folder");
        const fs::path slow = fs::path(data.path()) / "saves" / "slow.bmsave";
        Child child = start_child([held, slow](int ready) {
            return run_game([held, ready, slow](AppState&, int frame) {
                if (frame != 3) return;
                // A write that does not end, as on a disk that hangs: its outcome is heard only
                // after a minute, longer than the check waits, and the writer waits for it.
                QueuedWrite write{slow, "slow"};
                write.done = [](const Status&, const std::filesystem::path&, std::string&) {
                    std::this_thread::sleep_for(std::chrono::seconds{60});
                };
                queue_write(process_writer(), std::move(write));
                tell_ready(ready);
                if (held) std::this_thread::sleep_for(std::chrono::seconds{10});
            });
        });
        const char* how = held ? "the watch's ending" : "the main routine's ending";
        if (child.pid < 0 || !wait_ready(child)) {
            if (child.pid > 0) waitpid(child.pid, nullptr, 0);
            return report("ending-second-sigterm", "the game ended before its slow write");
        }
        kill(child.pid, SIGTERM);
        // Past the watch's grace: whichever ends the game now waits for the slow write.
        sleep_ms(1200);
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) != 0) {
            fault = std::string(how) + ": the game ended before the second signal, with " + status_text(status);
            break;
        }
        const double sent = wall_seconds();
        kill(child.pid, SIGTERM);
        const Ending end = wait_end(child.pid, sent, hang_seconds);
        std::printf("ending-second-sigterm: %s held, the second SIGTERM ended it in %.3f s, %s\n", how, end.seconds,
                    status_text(end.status).c_str());
        note_figure(figures, std::string("ending-second-sigterm: ") + how, end.seconds);
        // Ended by the signal itself: an ending that went on waiting for the slow write would
        // have hung past the check's wait, or ended with exit code 0.
        if (!end.ended)
            fault = std::string(how) + ": the second SIGTERM did not end the game within " +
                    std::to_string(static_cast<int>(hang_seconds)) + " s";
        else if (!WIFSIGNALED(end.status) || WTERMSIG(end.status) != SIGTERM)
            fault = std::string(how) + ": the game ended with " + status_text(end.status);
    }
    return report("ending-second-sigterm", fault);
}

namespace {

// What a dialog run is known by: the stand-in program's file, the argument of the child it starts
// (`sleep <wait>`), and, once the game has started it, the process group it runs in.
struct DialogProcesses {
    std::string stand_in;
    std::string wait;
    pid_t group = 0;

    bool is_child(const ProcessSeen& p) const {
        return p.args.size() == 2 && p.args[0] == "sleep" && p.args[1] == wait;
    }
    bool is_stand_in(const ProcessSeen& p) const {
        return std::find(p.args.begin(), p.args.end(), stand_in) != p.args.end();
    }
    // The processes of the dialog still running (an ended one the system has yet to reap is gone).
    std::vector<ProcessSeen> running() const {
        std::vector<ProcessSeen> left;
        for (ProcessSeen& p : processes_seen())
            if (p.state != 'Z' && ((group > 0 && p.group == group) || is_child(p) || is_stand_in(p)))
                left.push_back(std::move(p));
        return left;
    }
};

// Whether the game's dialog has started the stand-in's child, in the group the dialog names: the
// stand-in has begun to wait, as a player who has not picked yet.
bool dialog_child_waits(const DialogProcesses& dialog) {
    pid_t group = 0;
    {
        FileDialog& file_dialog = process_file_dialog();
        std::lock_guard<std::mutex> guard(file_dialog.lock);
        group = file_dialog.program_group;
    }
    if (group <= 0) return false;
    for (const ProcessSeen& p : processes_seen())
        if (p.state != 'Z' && p.group == group && dialog.is_child(p)) return true;
    return false;
}

enum class DialogEnd { WindowClose, Signal, SignalWhileHeld, WindowDestroyed, ConnectionBroken, Killed };

struct DialogEnding {
    DialogEnd by;
    int signal;  // for the signals
    const char* name;
};

// What the game tells the check once its dialog's child waits.
struct DialogReady {
    int32_t group = 0;
    uint64_t window = 0;  // the game's X window
};

uint64_t game_window() {
    SDL_Window* window = only_window();
    if (window == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// Another X client ends the game's window: destroys it, as `xdotool windowclose` does, or breaks
// the game's connection, as `xkill` does. False when the display cannot be reached.
bool end_window_from_outside(uint64_t window, DialogEnd by) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    if (by == DialogEnd::WindowDestroyed) XDestroyWindow(display, window);
    else XKillClient(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's writes queued before the window goes: the first one's outcome comes late, as from a
// slow disk, so that the second still waits when the game begins to end.
void queue_writes_before_ending(const fs::path& saves) {
    QueuedWrite slow{saves / "queued-first.txt", "first"};
    slow.done = [](const Status&, const std::filesystem::path&, std::string&) { sleep_ms(500); };
    queue_write(process_writer(), std::move(slow));
    queue_write(process_writer(), saves / "queued-second.txt", "second");
}

// One ending of a game whose dialog waits; the fault, if any.
std::string end_game_with_dialog(const DialogEnding& ending, const fs::path& data, const std::string& path,
                                 int run, EndingFigures* figures) {
    const fs::path programs = data / "programs";
    const fs::path saves = data / "saves";
    DialogProcesses dialog{(programs / "zenity").string(), "59." + std::to_string(getpid()) + std::to_string(run)};
    {
        // A dialog program with a child of its own (not handed over by exec): it waits for it,
        // then cancels.
        std::ofstream script(programs / "zenity");
        script << "#!/bin/sh\nsleep " << dialog.wait << "\nexit 1\n";
    }
    chmod((programs / "zenity").c_str(), 0755);
    const fs::path err = data / ("stderr-" + std::to_string(run) + ".txt");
    const DialogEnd by = ending.by;

    Child child = start_child([&](int ready) {
        setenv("PATH", path.c_str(), 1);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
        bool asked = false, told = false;
        return run_game([&](AppState& state, int frame) {
            if (frame < 3 || told) return;
            if (!asked) {
                asked = push_menu_click(state, MenuItemTag::LoadGame);
                return;
            }
            if (!dialog_child_waits(dialog)) return;
            told = true;
            if (by == DialogEnd::WindowDestroyed || by == DialogEnd::ConnectionBroken)
                queue_writes_before_ending(saves);
            if (by == DialogEnd::WindowClose) push_window_close();
            DialogReady message;
            {
                FileDialog& file_dialog = process_file_dialog();
                std::lock_guard<std::mutex> guard(file_dialog.lock);
                message.group = file_dialog.program_group;
            }
            message.window = game_window();
            (void)!write(ready, &message, sizeof message);
            // Held for longer than the check waits: only the watch can end the game.
            if (by == DialogEnd::SignalWhileHeld) std::this_thread::sleep_for(held_frame);
        });
    });
    if (child.pid < 0) return "the game could not be started";
    // The game's start may take long on a busy machine: not timed.
    DialogReady message;
    const bool ready = read(child.ready, &message, sizeof message) == static_cast<ssize_t>(sizeof message);
    close(child.ready);
    if (!ready) {
        waitpid(child.pid, nullptr, 0);
        return "the game ended before its dialog program's child ran";
    }
    dialog.group = message.group;

    const double asked = wall_seconds();
    bool reached = true;
    switch (by) {
        case DialogEnd::WindowClose: break;
        case DialogEnd::Signal:
        case DialogEnd::SignalWhileHeld:
        case DialogEnd::Killed: kill(child.pid, ending.signal); break;
        case DialogEnd::WindowDestroyed:
        case DialogEnd::ConnectionBroken:
            reached = message.window != 0 && end_window_from_outside(message.window, by);
            break;
    }
    if (!reached) kill(child.pid, SIGKILL);
    const Ending end = wait_end(child.pid, asked, hang_seconds);
    // Whatever the ending, the dialog goes with the game: looked for until it has gone, for ten
    // seconds at most (its child, unended, would wait for a minute).
    const double ended = wall_seconds();
    std::vector<ProcessSeen> left = dialog.running();
    while (!left.empty() && wall_seconds() - ended < 10.0) {
        sleep_ms(10);
        left = dialog.running();
    }
    const double gone = wall_seconds() - ended;
    const std::string said = read_text(err);
    std::printf("ending-dialog: %s, the game ended in %.3f s, %s; its dialog %s %.3f s later\n", ending.name,
                end.seconds, status_text(end.status).c_str(), left.empty() ? "had gone" : "was still there", gone);
    if (end.ended && by != DialogEnd::Killed)
        note_figure(figures, std::string("ending-dialog: ") + ending.name + ": the game's end", end.seconds);
    if (left.empty()) note_figure(figures, std::string("ending-dialog: ") + ending.name + ": its dialog gone after", gone);
    for (const ProcessSeen& p : left) {
        std::string args;
        for (const std::string& arg : p.args) args += " " + arg;
        std::printf("ending-dialog:   left: %d (group %d):%s\n", p.pid, p.group, args.c_str());
        kill(p.pid, SIGKILL);
    }
    if (!reached) return "the game's window could not be reached from another X client";
    if (!end.ended) return "the game did not end within " + std::to_string(static_cast<int>(hang_seconds)) + " s";
    if (by == DialogEnd::Killed) {
        if (!WIFSIGNALED(end.status) || WTERMSIG(end.status) != SIGKILL)
            return "the game ended with " + status_text(end.status);
    } else if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0) {
        return "the game ended with " + status_text(end.status) + "; it said: " + said;
    }
    if (!left.empty()) return "the dialog program or its child outlived the game";
    if (by == DialogEnd::WindowDestroyed || by == DialogEnd::ConnectionBroken) {
        const char* why = by == DialogEnd::WindowDestroyed
                              ? "BryndleMarch: the window was destroyed by another program; closing the game\n"
                              : " was lost; closing the game\n";
        if (said.find(why) == std::string::npos) return "the game did not say why it ended; it said: " + said;
        if (said.find("X Error") != std::string::npos || said.find("X error") != std::string::npos)
            return "the game told X errors beside why it ended: " + said;
        if (read_text(saves / "queued-first.txt") != "first" || read_text(saves / "queued-second.txt") != "second")
            return "the writes queued before the ending were not all finished";
    }
    return "";
}

}  // namespace

int run_ending_dialog(EndingFigures* figures) {
    const CheckDataFolder data("dialog");
    if (data.path() == nullptr) return report("ending-dialog", "no temporary data folder");
    // The dialog program the game finds first: a stand-in that waits, as a player who has not
    // picked yet.
    const fs::path programs = fs::path(data.path()) / "programs";
    fs::create_directories(programs);
    const std::string path = programs.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");

    const DialogEnding endings[] = {
        {DialogEnd::WindowClose, 0, "the window closed"},
        {DialogEnd::Signal, SIGTERM, "SIGTERM"},
        {DialogEnd::Signal, SIGINT, "SIGINT"},
        {DialogEnd::Signal, SIGHUP, "SIGHUP"},
        {DialogEnd::SignalWhileHeld, SIGTERM, "SIGTERM while a frame is held"},
        {DialogEnd::SignalWhileHeld, SIGHUP, "SIGHUP while a frame is held"},
        {DialogEnd::WindowDestroyed, 0, "the window destroyed by another X client"},
        {DialogEnd::ConnectionBroken, 0, "the display connection broken by another X client"},
        {DialogEnd::Killed, SIGKILL, "SIGKILL"},
    };
    std::string fault;
    int run = 0;
    for (const DialogEnding& ending : endings) {
        fault = end_game_with_dialog(ending, data.path(), path, run++, figures);
        if (!fault.empty()) {
            fault = std::string(ending.name) + ": " + fault;
            break;
        }
    }
    return report("ending-dialog", fault);
}

namespace {

// The window layer's reason for not opening in the environment as it is, from a process of its
// own.
std::string window_layer_reason() {
    Child child = start_child([](int out) {
        WindowConfig config;
        config.title = "BryndleMarch";
        const Status ran = run_window(config, [](const FrameInput&, GlGfx&) { return FrameReply{false, false}; });
        const std::string reason = ran ? "(opened)" : ran.error();
        (void)!write(out, reason.data(), reason.size());
        return 0;
    });
    std::string reason;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(child.ready, buffer, sizeof buffer)) > 0) reason.append(buffer, static_cast<size_t>(n));
    close(child.ready);
    waitpid(child.pid, nullptr, 0);
    return reason;
}

// Runs the game and returns what it printed on standard error, with its status.
std::string run_game_program(const char* game, int& status) {
    int ends[2];
    if (pipe(ends) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    char* argv[] = {const_cast<char*>(game), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, game, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string err;
    char buffer[512];
    ssize_t n = 0;
    while (spawned == 0 && (n = read(ends[0], buffer, sizeof buffer)) > 0) err.append(buffer, static_cast<size_t>(n));
    close(ends[0]);
    if (spawned != 0) return "";
    const Ending end = wait_end(pid, wall_seconds(), 20.0);
    status = end.status;
    return err;
}

}  // namespace

int run_failed_start(const char* game) {
    const CheckDataFolder data("start");
    if (data.path() == nullptr) return report("failed-start", "no temporary data folder");
    std::string fault;
    // No display at all, as on a machine without X; one named that cannot be opened; and a video
    // driver named that SDL has not, where the display is not what failed.
    const struct {
        const char* name;
        const char* driver;
        const char* display;
        const char* names;  // what the line says of the display; null: nothing
    } starts[] = {{"no display", nullptr, nullptr, "; cannot open a display: DISPLAY is not set\n"},
                  {"a display that cannot be opened", nullptr, ":999", "; cannot open the display \":999\"\n"},
                  {"an unknown video driver", "bm_no_such_driver", nullptr, nullptr}};
    for (const auto& start : starts) {
        if (!fault.empty()) break;
        if (start.driver) setenv("SDL_VIDEODRIVER", start.driver, 1);
        else unsetenv("SDL_VIDEODRIVER");
        if (start.display) setenv("DISPLAY", start.display, 1);
        else unsetenv("DISPLAY");
        const std::string reason = window_layer_reason();
        int status = 0;
        const std::string err = run_game_program(game, status);
        std::string printed = err;
        while (!printed.empty() && printed.back() == '\n') printed.pop_back();
        std::printf("failed-start: %s: the window layer says \"%s\"; the game printed \"%s\", %s\n", start.name,
                    reason.c_str(), printed.c_str(), status_text(status).c_str());
        if (reason.empty() || reason == "(opened)") fault = "the window layer gave no reason to report";
        else if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) fault = "the game ended with " + status_text(status);
        else if (err.find("X11 backend failed: " + reason + "\n") == std::string::npos)
            fault = "the game did not print \"X11 backend failed: " + reason + "\"";
        // After the system's reason, the display, as DISPLAY names it.
        else if (start.names && err.find(start.names) == std::string::npos)
            fault = std::string("the line does not end naming the display: \"") + start.names + "\"";
        else if (!start.names && err.find("cannot open") != std::string::npos)
            fault = "the line blames the display, which is not what failed";
        if (!fault.empty()) fault = std::string(start.name) + ": " + fault;
    }
    return report("failed-start", fault);
}
