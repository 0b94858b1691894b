// close_editor_check: the campaign editor's unsaved work through the game's end and its next
// start, in real windows: the first game picks a campaign file in the editor's Open, adds a
// mission, and is ended by its window's close or by SIGTERM; the second opens the editor, finds
// the two missions and the notice, and saves them into the file.
#include "close_editor_check.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <SDL.h>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/utf8.h"
#include "bounded_wait.h"
#include "campaign/campaign_limits.h"
#include "campaign/kept_campaign.h"
#include "injected_input.h"
#include "platform/termination_watch.h"
#include "platform/window.h"
#include "shell/kept_campaign.h"
#include "shell/main_loop.h"
#include "tests/support/data_dir.h"

namespace {

using namespace bm;
using bm::test::BoundedRead;
using bm::test::bytes_of;
using bm::test::ChildEnd;
using bm::test::read_some_within;
using bm::test::wait_child_end;
using bm::test::wall_seconds;
namespace fs = std::filesystem;

// A game that has not done its part this long after its start, or has not ended this long after
// the close, hangs: it is ended by force, and fails.
constexpr double start_seconds = 90.0;
constexpr double hang_seconds = 30.0;
// Frames a game waits for what it asked for before it gives up.
constexpr int patience = 600;

// A click at a point of the interface picture (as the editor lays it out).
void click_ui(const AppState& state, float x, float y) {
    const float f = interface_factor(state.ui);
    push_click(x / f, y / f);
}

// The toolbar's button `index` from the right ("Close" 0, "Save online" 1, "Save file" 2,
// "Open" 3), laid out as the campaign page lays out a bar that fits its window.
void click_toolbar(const AppState& state, size_t index) {
    static const char* const keys[] = {"ed.close", "ed.save_server", "ed.save_file", "ed.open"};
    const EditorState& ed = *state.editor;
    const float s = ed.frame.scale;
    float cursor = ed.frame.width - 12.0f * s;
    for (size_t i = 0;; ++i) {
        const float w = 12.0f * s * static_cast<float>(code_point_count(tr(keys[i]))) + 24.0f * s;
        if (i == index) {
            click_ui(state, cursor - w / 2.0f, 8.0f * s + 13.6f * s);
            return;
        }
        cursor -= w + 6.0f * s;
    }
}

// "Open a file", the open dialog's first button.
void click_open_file(const AppState& state) {
    const EditorState& ed = *state.editor;
    const float s = ed.frame.scale;
    const float w = std::min(840.0f * s, ed.frame.width - 24.0f * s);
    const float h = std::min(544.0f * s, ed.frame.height - 32.0f * s);
    const float x = std::floor(((ed.frame.width - w) / 2.0f) / (12.0f * s)) * 12.0f * s;
    const float y = std::floor(((ed.frame.height - h) / 2.0f) / (16.0f * s)) * 16.0f * s;
    const float b = (w - 48.0f * s) / 2.0f;
    click_ui(state, x + 18.0f * s + b / 2.0f, y + 32.0f * s + 13.6f * s);
}

// "+ Mission", right of the campaign's fields.
void click_add_mission(const AppState& state) {
    const EditorState& ed = *state.editor;
    const float s = ed.frame.scale;
    const float w = 12.0f * s * static_cast<float>(code_point_count(tr("ed.add_mission"))) + 24.0f * s;
    click_ui(state, ed.frame.width - 12.0f * s - w / 2.0f, 44.8f * s + 13.6f * s);
}

// The game as the program's main routine runs it, `step` called after every frame with the
// frame's number until it says the game is done; its window is closed then. As the main routine
// does once its window is gone, the editor's campaign is kept before the game ends. The exit
// code: 0, or 1 when the window or the start failed or `step` found a fault.
int run_game(const std::function<bool(AppState&, int, std::string&)>& step) {
    KeyValueStore& store = process_store();
    store.writer = &process_writer();
    start_writer(process_writer());
    watch_termination(std::chrono::milliseconds{600});
    AppState state;
    int frames = 0;
    std::string fault;
    WindowConfig config;
    config.title = "BryndleMarch";
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        const bool done = step(state, ++frames, fault);
        return FrameReply{!done, state.touches_as_mouse, frame_is_still(state)};
    });
    keep_campaign_at_end(state, process_store());
    end_game();
    if (!fault.empty()) std::printf("%s\n", fault.c_str());
    return ran && state.stop_message.empty() && fault.empty() ? 0 : 1;
}

struct Child {
    pid_t pid = -1;
    int told = -1;  // read end: the game writes a line when the close is due
};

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
    return {pid, ends[0]};
}

// The first game: the editor opened from the title, `file` picked in its Open, "+ Mission", and,
// once the campaign holds two missions, the close told to `ready` (and made, by the window).
int make_unsaved_work(CloseBy by, int ready, const fs::path& file) {
    enum class Stage { Title, Editor, Dialog, Picked, Added, Told } stage = Stage::Title;
    int since = 0;
    return run_game([&](AppState& state, int frame, std::string& fault) {
        if (frame < 3 || stage == Stage::Told) return false;
        if (++since > patience) {
            fault = "the first game waited in vain at stage " + std::to_string(static_cast<int>(stage));
            return true;
        }
        switch (stage) {
            case Stage::Title:
                if (frame % 2 == 0 && push_menu_click(state, MenuItemTag::CampaignEditor)) stage = Stage::Editor, since = 0;
                break;
            case Stage::Editor:
                if (state.editor && frame % 2 == 0) click_toolbar(state, 3), stage = Stage::Dialog, since = 0;
                break;
            case Stage::Dialog:
                if (state.editor && state.editor->open_dialog) click_open_file(state), stage = Stage::Picked, since = 0;
                break;
            case Stage::Picked:
                if (state.editor && state.editor->doc.name == "Tale" && !state.editor->open_dialog)
                    click_add_mission(state), stage = Stage::Added, since = 0;
                break;
            case Stage::Added:
                if (state.editor && state.editor->doc.missions.size() == 2) {
                    if (by == CloseBy::Window) push_window_close();
                    (void)!write(ready, "ready\n", 6);
                    stage = Stage::Told;
                }
                break;
            case Stage::Told: break;
        }
        return false;
    });
}

// The second game: the editor opened from the title holds the two missions and says it brought
// them back; "Save file", and the game ends once the save is told.
int bring_back_and_save(const fs::path& file) {
    enum class Stage { Title, Editor, Saving } stage = Stage::Title;
    int since = 0;
    return run_game([&](AppState& state, int frame, std::string& fault) {
        if (frame < 3) return false;
        if (++since > patience) {
            fault = "the second game waited in vain at stage " + std::to_string(static_cast<int>(stage));
            return true;
        }
        switch (stage) {
            case Stage::Title:
                if (frame % 2 == 0 && push_menu_click(state, MenuItemTag::CampaignEditor)) stage = Stage::Editor, since = 0;
                return false;
            case Stage::Editor: {
                if (!state.editor) return false;
                const EditorState& ed = *state.editor;
                if (ed.doc.name != "Tale" || ed.doc.missions.size() != 2) {
                    fault = "the editor holds \"" + ed.doc.name + "\" with " + std::to_string(ed.doc.missions.size()) +
                            " missions, not Tale with 2";
                    return true;
                }
                if (ed.toasts->text != tr_args("ed.kept_back", {"Tale"})) {
                    fault = "the editor said \"" + ed.toasts->text.value_or("") + "\", not that it brought Tale back";
                    return true;
                }
                click_toolbar(state, 2);
                stage = Stage::Saving, since = 0;
                return false;
            }
            case Stage::Saving:
                return state.editor && is_writer_idle(process_writer()) &&
                       state.toasts.text == tr_args("campaign.saved", {file.string()});
        }
        return false;
    });
}

const char* name_of(CloseBy by) { return by == CloseBy::Window ? "close-editor-window" : "close-editor-sigterm"; }

bool ended_well(const ChildEnd& end) { return end.ended && WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0; }

}  // namespace

int run_close_editor(CloseBy by) {
    const char* what = name_of(by);
    const CheckDataFolder data("close_editor");
    if (data.path() == nullptr) {
        std::printf("%s failed: no temporary data folder\n", what);
        return 1;
    }
    const fs::path root = data.path();
    // The player's campaign "Tale" of one mission, in a folder of the player's.
    const fs::path file = root / "elsewhere" / "Tale.bmcamp";
    fs::create_directories(file.parent_path());
    CampaignDoc tale = new_campaign_doc();
    tale.name = "Tale";
    add_mission(tale);
    std::ofstream(file, std::ios::binary) << campaign_to_json(tale);
    // The file dialog's program, standing in: it names the file the player picks.
    const fs::path programs = root / "programs";
    fs::create_directories(programs);
    std::ofstream(programs / "zenity") << "#!/bin/sh\nprintf '%s\\n' '" << file.string() << "'\n";
    chmod((programs / "zenity").c_str(), 0755);
    const std::string path = programs.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");

    const Child first = start_child([&](int ready) {
        setenv("PATH", path.c_str(), 1);
        return make_unsaved_work(by, ready, file);
    });
    if (first.pid < 0) return 1;
    char line[8] = {};
    const BoundedRead got = read_some_within(first.told, line, sizeof line - 1, start_seconds);
    close(first.told);
    if (got.bytes == 0) {
        const ChildEnd end = wait_child_end(first.pid, wall_seconds(), got.timed_out ? 0.0 : hang_seconds);
        std::printf("%s failed: the first game never held the unsaved campaign (%s, status %d)\n", what,
                    got.timed_out ? "no word in time" : "it ended", end.status);
        return 1;
    }
    if (by != CloseBy::Window) kill(first.pid, SIGTERM);
    const ChildEnd first_end = wait_child_end(first.pid, wall_seconds(), hang_seconds);
    if (!ended_well(first_end)) {
        std::printf("%s failed: the first game did not end with exit code 0 (status %d)\n", what, first_end.status);
        return 1;
    }
    Result<CampaignDoc> kept = read_kept_campaign(bytes_of(root / "store" / file_name_for_key(kept_campaign_key)));
    if (!kept || kept->missions.size() != 2) {
        std::printf("%s failed: the store keeps no campaign of two missions (%s)\n", what,
                    kept ? "it has another count" : kept.error().c_str());
        return 1;
    }

    const Child second = start_child([&](int) { return bring_back_and_save(file); });
    if (second.pid < 0) return 1;
    close(second.told);
    const ChildEnd second_end = wait_child_end(second.pid, wall_seconds(), start_seconds);
    if (!ended_well(second_end)) {
        std::printf("%s failed: the second game did not bring the campaign back and save it (status %d)\n", what,
                    second_end.status);
        return 1;
    }
    Result<CampaignDoc> saved = read_campaign_file(bytes_of(file));
    if (!saved || saved->missions.size() != 2) {
        std::printf("%s failed: the file the campaign was opened from does not hold its two missions\n", what);
        return 1;
    }
    if (!bytes_of(root / "store" / file_name_for_key(kept_campaign_key)).empty()) {
        std::printf("%s failed: the store still keeps the campaign once it was saved\n", what);
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
