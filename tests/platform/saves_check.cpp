// saves_check: saving on a full disk, the autosave's frames, and records too large to read,
// through the real window and frame loop.
#include "saves_check.h"

#include <sys/mount.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "injected_input.h"
#include "platform/window.h"
#include "shell/main_loop.h"
#include "shell/saved_games.h"

namespace {

using namespace bm;
namespace fs = std::filesystem;

// Runs the window with one step every second frame from the third on, until the steps end or
// one of them sets `fault`; `every_frame` runs around each frame. False when the window or the
// start-up failed.
bool run_steps(AppState& state, std::vector<std::function<void()>>& steps, std::string& fault,
               const std::function<void(bool before)>& every_frame = nullptr) {
    WindowConfig config;
    config.title = "BryndleMarch";
    int frames = 0;
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        if (every_frame) every_frame(true);
        run_frame(state, input, gfx);
        if (every_frame) every_frame(false);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        const int at = ++frames - 3;
        if (at >= 0 && at % 2 == 0) {
            const size_t step = static_cast<size_t>(at / 2);
            if (step >= steps.size() || !fault.empty()) return FrameReply{false, false};
            steps[step]();
        }
        return FrameReply{};
    });
    return ran && state.stop_message.empty();
}

// A language chosen before: the first run's language grid would take the clicks.
void choose_language_before(const char* data) {
    fs::create_directories(fs::path(data) / "store");
    std::ofstream(fs::path(data) / "store" / "bm.lang") << "en";
}

// Title, New game, Start, then the help and the pause menu.
std::vector<std::function<void()>> free_game_paused(AppState& state, std::string& fault) {
    return {
        [&] {
            if (!push_menu_click(state, MenuItemTag::NewGame)) fault = "the title shows no new-game button";
        },
        [&] {
            if (!push_menu_click(state, MenuItemTag::StartNewGame)) fault = "the new-game screen shows no start button";
        },
        [&] { push_key(SDLK_ESCAPE); },  // the help
        [&] { push_key(SDLK_ESCAPE); },
    };
}

std::map<std::string, std::string> folder_files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        files[entry.path().filename().string()] = read_whole_file(entry.path()).value_or("<unreadable>");
    return files;
}

// Fills the file system under `folder` until a write fails for want of room.
bool fill_disk(const fs::path& folder) {
    std::FILE* f = std::fopen((folder / "filler").c_str(), "wb");
    if (f == nullptr) return false;
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    const bool full = errno == ENOSPC;
    std::fclose(f);
    return full;
}

double thread_milliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

int report(const char* name, const std::string& fault, bool ran) {
    if (!ran) {
        std::printf("%s failed: the window or the start-up failed\n", name);
        return 1;
    }
    if (!fault.empty()) {
        std::printf("%s failed: %s\n", name, fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}

}  // namespace

int run_saves_full_disk() {
    const CheckDataFolder data("saves");
    if (data.path() == nullptr) {
        std::printf("saves failed: no temporary data folder\n");
        return 1;
    }
    // A small file system of its own, so that it can be filled without touching anything else.
    if (mount("tmpfs", data.path(), "tmpfs", 0, "size=6m,mode=0700") != 0) {
        std::printf("saves skipped: no tmpfs can be mounted here (%s)\n", std::strerror(errno));
        return 77;
    }
    struct Unmount {
        const char* path;
        ~Unmount() { umount2(path, MNT_DETACH); }
    } unmount{data.path()};
    choose_language_before(data.path());
    select_language("en");
    const fs::path saves = fs::path(data.path()) / "saves";
    AppState state;
    std::string fault;
    std::map<std::string, std::string> before;
    std::vector<std::function<void()>> steps = free_game_paused(state, fault);
    const std::vector<std::function<void()>> saving = {
        [&] {
            if (!menu_screen_eq(state.menu.screen, PauseScreen{})) fault = "Escape did not pause the free game";
            else if (!push_menu_click(state, MenuItemTag::SaveGame)) fault = "the pause menu shows no save button";
        },
        [&] {
            wait_for_writes(process_writer());
        },
        [&] {
            before = folder_files(saves);
            if (before.size() != 1) fault = "the first save left " + std::to_string(before.size()) + " files";
            else if (state.toast != tr_args("save.saved", {(saves / before.begin()->first).string()}))
                fault = "the first save showed \"" + state.toast.value_or("") + "\"";
            else if (!fill_disk(data.path())) fault = "the small file system could not be filled";
        },
        [&] {
            state.toast.reset();
            if (!push_menu_click(state, MenuItemTag::SaveGame)) fault = "the pause menu shows no save button";
        },
        [&] { wait_for_writes(process_writer()); },
        [&] {
            // "Could not save {file name}: No space left on device"
            const std::string toast = state.toast.value_or("");
            const std::string reason = std::string(".bmsave: ") + std::strerror(ENOSPC);
            if (toast.rfind("Could not save bryndlemarch_", 0) != 0 || toast.size() < reason.size() ||
                toast.compare(toast.size() - reason.size(), std::string::npos, reason) != 0)
                fault = "the save on the full disk showed \"" + toast + "\"";
            else if (folder_files(saves) != before)
                fault = "the save on the full disk changed the saves folder";
            else
                std::printf("saves: the full disk's toast reads \"%s\"\n", toast.c_str());
        },
    };
    steps.insert(steps.end(), saving.begin(), saving.end());
    const bool ran = run_steps(state, steps, fault);
    return report("saves", fault, ran);
}

int run_autosave_frames() {
    const CheckDataFolder data("autosave");
    if (data.path() == nullptr) {
        std::printf("autosave failed: no temporary data folder\n");
        return 1;
    }
    choose_language_before(data.path());
    // As the game itself runs: every store write on the writer's thread, started before the match.
    process_store().writer = &process_writer();
    start_writer(process_writer());
    AppState state;
    std::string fault;
    // The largest free game: its save text is about half a megabyte.
    std::vector<std::function<void()>> steps = {[&] {
        state.settings.map_w = 256;
        state.settings.map_h = 256;
    }};
    for (std::function<void()>& step : free_game_paused(state, fault)) steps.push_back(std::move(step));
    steps.push_back([&] { push_key(SDLK_ESCAPE); });  // back into the match
    steps.push_back([&] {
        if (state.menu.screen) fault = "the match did not run on after the pause";
        // Held with the pause key, as a player may: the autosave runs all the same, and without
        // the steps, whose count changes from frame to frame with the frame time, the frames
        // around it vary less.
        state.game.paused = true;
    });
    // Autosaves in groups of five. Each group stands for one autosave and counts by its best
    // frame: on a busy machine any single frame can lose a few ms to the rest of the system (one
    // frame in ten or twenty without an autosave does), but an autosave that costs more than
    // 2 ms costs it in all five.
    constexpr size_t groups = 6;
    constexpr size_t tries = 5;
    constexpr size_t period = 8;
    constexpr size_t around = 5;  // frames on each side that an autosave frame is held against
    // CPU time of the main thread, not wall time: a frame that waits for its turn on a core is
    // not slower in itself, and the writer thread's work is not the frame's.
    std::vector<double> frame_ms;
    std::vector<size_t> autosave_frames;
    bool measuring = false;
    double started = 0.0;
    const auto every_frame = [&](bool before) {
        if (!measuring) return;
        if (before) {
            // The 15-second timer is due in this frame: the frame writes the autosave.
            if (frame_ms.size() % period == period / 2) {
                state.autosave_timer = autosave_short_period;
                autosave_frames.push_back(frame_ms.size());
            }
            started = thread_milliseconds();
            return;
        }
        frame_ms.push_back(thread_milliseconds() - started);
    };
    steps.push_back([&] { measuring = true; });
    for (size_t i = 0; i < groups * tries * period / 2 + 2; ++i) steps.push_back([] {});
    const bool ran = run_steps(state, steps, fault, every_frame);
    process_store().writer = nullptr;
    wait_for_writes(process_writer());
    if (ran && fault.empty()) {
        // The excess of frame `at` over the median of the frames around it.
        const auto excess_at = [&](size_t at) {
            std::vector<double> neighbours;
            for (size_t k = at - around; k <= at + around; ++k)
                if (k != at) neighbours.push_back(frame_ms[k]);
            return frame_ms[at] - median(neighbours);
        };
        std::vector<double> best;
        for (size_t g = 0; g < groups; ++g) {
            double group_best = 1e9;
            for (size_t t = 0; t < tries; ++t) {
                const size_t i = g * tries + t;
                if (i >= autosave_frames.size()) break;
                const size_t at = autosave_frames[i];
                if (at + around >= frame_ms.size()) break;
                const double excess = excess_at(at);
                group_best = std::min(group_best, excess);
                std::printf("autosave: frame %zu took %.2f ms of the main thread, %.2f ms over the ten around it\n", at,
                            frame_ms[at], excess);
            }
            if (group_best < 1e9) best.push_back(group_best);
        }
        // How often a frame without an autosave is that much over its own neighbours: the noise of the machine.
        size_t plain = 0;
        size_t plain_over = 0;
        for (size_t at = around; at + around < frame_ms.size(); ++at) {
            if (std::find(autosave_frames.begin(), autosave_frames.end(), at) != autosave_frames.end()) continue;
            ++plain;
            if (excess_at(at) > 2.0) ++plain_over;
        }
        std::printf("autosave: %zu of %zu frames without an autosave were more than 2 ms over the ten around them\n",
                    plain_over, plain);
        size_t over = 0;
        for (size_t g = 0; g < best.size(); ++g) {
            std::printf("autosave: group %zu at best %.2f ms over\n", g + 1, best[g]);
            if (best[g] > 2.0) ++over;
        }
        const std::optional<std::string> saved = read_whole_file(fs::path(data.path()) / "store" / "bm.autosave");
        if (saved) std::printf("autosave: the autosave holds %zu bytes\n", saved->size());
        if (best.size() < groups) fault = "too few autosave frames were measured";
        else if (over > 0) fault = std::to_string(over) + " autosaves took more than 2 ms over the frames around them";
        else if (!saved) fault = "no autosave was written";
        else if (saved->size() < 400000) fault = "the autosave is smaller than the large match should give";
    }
    return report("autosave", fault, ran);
}

int run_start_memory() {
    const CheckDataFolder data("memory");
    if (data.path() == nullptr) {
        std::printf("memory failed: no temporary data folder\n");
        return 1;
    }
    const fs::path store = fs::path(data.path()) / "store";
    const std::vector<std::string> keys = {"bm.profile", "bm.session", "bm.settings", "bm.lang", "bm.autosave",
                                           "bm.campaign30"};
    constexpr uint64_t large = uint64_t{65} << 20;
    fs::create_directories(store);
    // Sparse: as large as that, yet taking no room on the disk.
    const auto make_large = [](const fs::path& path) {
        std::ofstream(path, std::ios::binary) << "[";
        fs::resize_file(path, large);
    };
    for (const std::string& key : keys) make_large(store / key);
    make_large(fs::path(data.path()) / "large.bmsave");
    select_language("en");
    AppState state;
    std::string fault;
    std::vector<std::function<void()>> steps = {
        [&] {
            for (const std::string& key : keys)
                if (fs::exists(store / key) || !fs::exists(store / (key + ".unreadable")))
                    fault = key + " was not set aside";
            if (state.menu.has_autosave) fault = "a 65 MiB autosave is offered to continue";
            SDL_Event e{};
            e.type = SDL_DROPFILE;
            e.drop.file = SDL_strdup((fs::path(data.path()) / "large.bmsave").c_str());
            SDL_PushEvent(&e);
        },
        [&] {
            if (state.toast != tr("save.err_invalid"))
                fault = "a 65 MiB dropped file showed \"" + state.toast.value_or("") + "\"";
            std::ifstream status("/proc/self/status");
            std::string line;
            long peak_kb = -1;
            while (std::getline(status, line))
                if (line.rfind("VmHWM:", 0) == 0) peak_kb = std::stol(line.substr(6));
            std::printf("memory: peak %ld kB with every record and a dropped file 65 MiB large\n", peak_kb);
            // The GL driver's start-up is most of it (the copies of the lit material wait for their
            // first draw); a 65 MiB record read whole would pass the limit by far.
            if (peak_kb < 0 || peak_kb > 180 * 1000) fault = "the peak memory passed 180 MB";
        },
    };
    const bool ran = run_steps(state, steps, fault);
    return report("memory", fault, ran);
}
