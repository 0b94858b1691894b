// saves_check: saving on a full disk, the autosave's frames, and records too large to read,
// through the real window and frame loop.
#include "saves_check.h"

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "base/capped_read.h"
#include "base/lang.h"
#include "base/read_worker.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "campaign/headless_match.h"
#include "file_writes.h"
#include "injected_input.h"
#include "platform/window.h"
#include "save/save_file.h"
#include "save/save_reading.h"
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

// The process's peak resident memory in MB (10^6 bytes); none when /proc does not tell it.
std::optional<double> peak_memory_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        // In kibibytes, though the file writes "kB".
        char* end = nullptr;
        const long long kib = std::strtoll(line.c_str() + 6, &end, 10);
        if (end == line.c_str() + 6 || kib < 0) return std::nullopt;
        return static_cast<double>(kib) * 1024.0 / 1e6;
    }
    return std::nullopt;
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
            else if (state.toasts.text != tr_args("save.saved", {(saves / before.begin()->first).string()}))
                fault = "the first save showed \"" + state.toasts.text.value_or("") + "\"";
            else if (!fill_disk(data.path())) fault = "the small file system could not be filled";
        },
        [&] {
            state.toasts.text.reset();
            if (!push_menu_click(state, MenuItemTag::SaveGame)) fault = "the pause menu shows no save button";
        },
        [&] { wait_for_writes(process_writer()); },
        [&] {
            // "Could not save {the file's path}: no space left on the disk"
            const std::string toast = state.toasts.text.value_or("");
            const std::string reason = std::string(".bmsave: ") + reason_text(ENOSPC);
            const std::string named = "Could not save " + (saves / "bryndlemarch_").string();
            if (toast.rfind(named, 0) != 0 || toast.size() < reason.size() ||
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
    KeyValueStore& store = process_store();
    store.writer = &process_writer();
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
        // Held with the pause key, as a player may: the autosave runs all the same, and the
        // frames are lighter without the match's steps.
        state.game.paused = true;
    });
    // An autosave forced every 8th frame; each frame's text is told by the store's copy of it,
    // taken away before the frame.
    constexpr size_t autosaves = 10;
    constexpr size_t period = 8;
    constexpr size_t least_bytes = 400000;
    const auto take_kept_text = [&]() -> std::optional<std::string> {
        std::lock_guard<std::mutex> guard(store.lock);
        auto found = store.cache.find(std::string(autosave_key));
        if (found == store.cache.end()) return std::nullopt;
        std::optional<std::string> text = std::move(found->second);
        store.cache.erase(found);
        return text;
    };
    bool measuring = false;
    size_t frame = 0;
    size_t made = 0, made_unasked = 0, short_texts = 0;
    std::string last_text;
    const auto every_frame = [&](bool before) {
        if (!measuring) return;
        const bool asked = frame % period == period / 2;
        if (before) {
            take_kept_text();
            // The 15-second timer is due in this frame: the frame writes the autosave.
            if (asked) state.autosave_timer = autosave_short_period;
            return;
        }
        ++frame;
        std::optional<std::string> text = take_kept_text();
        if (!text) return;
        ++(asked ? made : made_unasked);
        if (text->size() < least_bytes) ++short_texts;
        last_text = std::move(*text);
    };
    FileWritesByThread writes;
    steps.push_back([&] {
        wait_for_writes(process_writer());
        begin_counting_file_writes(data.path());
        measuring = true;
        state.autosave_timer = 0.0f;  // only the forced autosaves fall in the counted frames
    });
    for (size_t i = 0; i < autosaves * period / 2 + 1; ++i) steps.push_back([] {});
    steps.push_back([&] {
        measuring = false;
        // What the writer still has queued is written, off the main thread, before the count ends.
        wait_for_writes(process_writer());
        writes = end_counting_file_writes();
    });
    const bool ran = run_steps(state, steps, fault, every_frame);
    store.writer = nullptr;
    wait_for_writes(process_writer());
    if (ran && fault.empty()) {
        const std::optional<std::string> saved = read_whole_file(fs::path(data.path()) / "store" / "bm.autosave");
        std::printf("autosave: %zu frames made %zu texts (%zu bytes the last); main thread %llu writes, %llu "
                    "renames; other threads %llu writes of %llu bytes, %llu renames\n",
                    frame, made, last_text.size(), static_cast<unsigned long long>(writes.main.writes),
                    static_cast<unsigned long long>(writes.main.renames),
                    static_cast<unsigned long long>(writes.other.writes),
                    static_cast<unsigned long long>(writes.other.bytes),
                    static_cast<unsigned long long>(writes.other.renames));
        if (made != autosaves || made_unasked != 0)
            fault = std::to_string(made) + " autosaves made in the " + std::to_string(autosaves) +
                    " frames due and " + std::to_string(made_unasked) + " in others";
        else if (short_texts != 0) fault = "an autosave is smaller than the large match should give";
        else if (writes.main.writes != 0 || writes.main.renames != 0) fault = "the main thread wrote to the disk";
        // The writer may skip a text that a newer one replaced before it began (and writes the
        // profile too); the last text lands whole.
        else if (writes.other.renames == 0 || writes.other.bytes < least_bytes)
            fault = "the writer thread did not write the autosave";
        else if (saved != last_text) fault = "the autosave on the disk is not the last one made";
    }
    return report("autosave", fault, ran);
}

int run_start_memory(bm::test::EndingFigures* figures) {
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
            if (state.toasts.text != tr("save.err_invalid"))
                fault = "a 65 MiB dropped file showed \"" + state.toasts.text.value_or("") + "\"";
            const std::optional<double> peak = peak_memory_mb();
            if (!peak) {
                if (fault.empty()) fault = "the peak memory could not be read";
                return;
            }
            std::printf("memory: peak %.1f MB with every record and a dropped file 65 MiB large; limit %.0f MB\n",
                        *peak, start_memory_limit_mb);
            // The GL driver's start-up is most of it (the copies of the lit material wait for their
            // first draw). The peak is what the process ever held, however busy the machine: a
            // record read whole stays in it.
            if (fault.empty() && *peak > start_memory_limit_mb) {
                char said[160];
                std::snprintf(said, sizeof said, "the peak memory, %.1f MB, passed its limit of %.0f MB", *peak,
                              start_memory_limit_mb);
                fault = said;
            }
            bm::test::note_figure(figures, "start-memory: peak with 65 MiB records and a 65 MiB file dropped", *peak,
                                  bm::test::FigureKind::Megabytes);
        },
    };
    const bool ran = run_steps(state, steps, fault);
    return report("memory", fault, ran);
}

namespace {

// A free game's save whose list of creatures is written over and over until the text holds
// `bytes`: a reader walks all of it, item by item, before it can tell whether it is a game.
std::string large_save(size_t bytes) {
    HeadlessMatchSetup setup;
    setup.seed = 7;
    setup.settings.events = false;
    HeadlessMatch match = start_headless_match(setup);
    run_headless_steps(match, 2000);
    const std::string text = write_save(match.game);
    const std::string list = "\"ents\":[";
    const size_t at = text.find(list);
    if (at == std::string::npos || match.game.ents.empty()) return {};
    const size_t first = at + list.size();
    // The first creature's object: its braces, which no text of it holds.
    size_t end = first;
    int depth = 0;
    do {
        if (text[end] == '{') ++depth;
        if (text[end] == '}') --depth;
        ++end;
    } while (depth > 0 && end < text.size());
    const std::string one = text.substr(first, end - first) + ",";
    std::string out = text.substr(0, first);
    out.reserve(bytes + text.size());
    while (out.size() + one.size() + text.size() - first < bytes) out += one;
    out += text.substr(first);
    return out;
}

}  // namespace

int run_close_during_read() {
    using Clock = std::chrono::steady_clock;
    const CheckDataFolder data("close-read");
    if (data.path() == nullptr) {
        std::printf("close during read failed: no temporary data folder\n");
        return 1;
    }
    choose_language_before(data.path());
    const fs::path file = fs::path(data.path()) / "large.bmsave";
    {
        const std::string text = large_save(24u * 1000u * 1000u);
        if (text.empty()) {
            std::printf("close during read failed: no saved game to make the large one of\n");
            return 1;
        }
        std::ofstream(file, std::ios::binary) << text;
    }
    // The read is held a third of the way through the file, so that the window is closed while it
    // is surely under way; what the close must not wait for is counted in bytes read, not timed,
    // since a busy machine stretches a close as much as a read.
    constexpr uint64_t held_at = 8u * 1000u * 1000u;

    auto state = std::make_unique<AppState>();
    const std::shared_ptr<ReadGate> gate = hold_reads(state->save_reading.worker, held_at);
    std::string fault;
    uint64_t held = 0;
    Clock::time_point closed;
    std::vector<std::function<void()>> steps = {
        [&] {
            SDL_Event e{};
            e.type = SDL_DROPFILE;
            e.drop.file = SDL_strdup(file.c_str());
            SDL_PushEvent(&e);
        },
        [&] {
            if (!save_reading_under_way(state->save_reading) || read_finished(state->save_reading.worker)) {
                fault = "the dropped file was no longer read two frames later";
                return;
            }
            wait_reads_held(*gate, 1);
            held = read_gate_counts(*gate).bytes_read;
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            closed = Clock::now();
        },
    };
    const bool ran = run_steps(*state, steps, fault);
    state.reset();
    const double exit_time = std::chrono::duration<double>(Clock::now() - closed).count();
    const ReadGateCounts counts = read_gate_counts(*gate);
    std::printf("close during read: %llu of %.0f MB read when the window was closed, %llu once the game had "
                "closed, %.3f s after the window was\n",
                static_cast<unsigned long long>(held), static_cast<double>(fs::file_size(file)) / 1e6,
                static_cast<unsigned long long>(counts.bytes_read), exit_time);
    if (fault.empty() && held < held_at) fault = "the read was not held in the middle of the file";
    if (fault.empty() && counts.finished != 1) fault = "the reader had not ended when the game had";
    if (fault.empty() && counts.bytes_read > held + read_piece_bytes)
        fault = "the close let the reader go on past one more piece of the file";
    return report("close during read", fault, ran);
}
