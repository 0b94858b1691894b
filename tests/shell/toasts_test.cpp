// Toasts wait their turn, through the real frame on a disk with no room left: notices raised in
// one frame, or one after the other, each stand on screen their full time, one after the other; a
// notice that a file was not written stands until the player clicks it, and is on the terminal.
#include "shell/toasts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../support/file_size_limit.h"
#include "../support/frame_window.h"
#include "../support/held_writer.h"
#include "../ui/drawn_text.h"
#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "shell/main_loop.h"

namespace bm {
namespace {

// One toast as the frames drew it: its text, the clock of the first and the last frame, and
// whether a click closed it.
struct ShownToast {
    std::string text;
    double first = 0.0;
    double last = 0.0;
    bool closed = false;
};

// How long the test leaves a toast that stays before it clicks it.
constexpr double stays_for = 10.0;

// Whether the frame drew the first line of `text` (at least its first 24 characters), or, where
// the toast wraps it before them (at a space, as before a long path), what stands before the wrap.
bool drew(const test::FrameWindow& w, const std::string& text) {
    const std::string start = text.substr(0, std::min<size_t>(text.find('\n'), 24));
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font)) {
        if (t.text.rfind(start, 0) == 0) return true;
        const bool wrapped_at_space = t.text.size() >= 12 && t.text.size() < start.size() &&
                                      start.rfind(t.text, 0) == 0 && start[t.text.size()] == ' ';
        if (wrapped_at_space) return true;
    }
    return false;
}

// Which toast each frame showed, frame by frame: after a test's own steps, and then until no
// toast stands or waits. A toast the state holds but the frame did not draw is a failure.
struct ToastWatch {
    test::FrameWindow& w;
    std::vector<ShownToast> shown;

    explicit ToastWatch(test::FrameWindow& window) : w(window) {
        w.after_step = [this] { note(); };
    }
    ~ToastWatch() { w.after_step = nullptr; }
    ToastWatch(const ToastWatch&) = delete;
    ToastWatch& operator=(const ToastWatch&) = delete;

    void note() {
        if (!w.state.toasts.text) return;
        EXPECT_TRUE(drew(w, *w.state.toasts.text)) << "not drawn at " << w.state.now << ": " << *w.state.toasts.text;
        if (shown.empty() || shown.back().text != *w.state.toasts.text)
            shown.push_back(ShownToast{*w.state.toasts.text, w.state.now, w.state.now});
        shown.back().last = w.state.now;
    }
    // From the next frame, which tells what the writer finished; a toast that stays is clicked
    // once it has stood `stays_for` seconds.
    void until_all_shown() {
        w.step();
        for (int i = 0; i < 2000 && (w.state.toasts.text || !w.state.toasts.waiting.empty()); ++i) {
            if (!w.state.toasts.text || !toast_stays(w.state.toasts.kind) || w.state.now - w.state.toasts.time < stays_for) {
                w.step();
                continue;
            }
            const Rect box = w.state.toasts.drawn.box;
            ASSERT_GT(box.w, 0.0f) << "a toast that stays is drawn where it can be clicked";
            shown.back().closed = true;
            w.click_ui(Vec2{box.x + box.w / 2, box.y + box.h / 2});
        }
    }
};

// A free game under the pause menu, whose "Save game" exports it while the service is offline.
void pause_a_free_game(test::FrameWindow& w) {
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    w.key(key_escape);
    ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
}

// The volume key, which stores the settings.
void press_volume_up(test::FrameWindow& w) { w.key(key_kp_add); }

// The saved games exported into the saves folder, as one of them would be dropped on the window.
std::string exported_save() {
    for (const auto& entry : std::filesystem::directory_iterator(data_dir() / "saves"))
        if (std::optional<std::string> bytes = read_whole_file(entry.path())) return *bytes;
    ADD_FAILURE() << "no save exported";
    return {};
}

TEST(Toasts, NoticesRaisedTogetherOrInARowEachStandTheirFullTimeInTurn) {
    const std::string settings_unkept = tr_args("write.settings", {reason_text(EFBIG)});
    // Followed by the saves folder of the case's data folder (see named_start).
    const std::string export_failed = "Could not save ";
    const std::string export_saved = tr_args("save.saved", {""});
    const std::string settings_stored = tr("write.settings_stored");
    enum class Goes { Clicked, OnItsTime, Answered };
    using Full = std::optional<test::ScopedFileSizeLimit>;
    struct Case {
        const char* name;
        // Before the disk is full and the toasts are watched.
        std::function<void(test::FrameWindow&)> prepare;
        // Raises the toasts on a disk that takes nothing more (`full`, which it may free).
        std::function<void(test::FrameWindow&, Full& full)> raise;
        // The start of each toast, in the order they are to be shown, and how it goes: clicked
        // (a file not written), on its time, or answered once the record it tells of lands.
        std::vector<std::pair<std::string, Goes>> shown;
        // Whether the toasts are raised once the disk has room again: a line written to the
        // captured standard error while the test's file size limit holds is cut by the limit.
        bool raised_with_room = false;
    };
    const auto nothing = [](test::FrameWindow&) {};
    const Case cases[] = {
        // The writer finishes the export and the settings in the same frame: the export's toast
        // used to be replaced at once by the settings' and never shown. The settings are written
        // again once room is back and land while the export's toast still stands: their failure,
        // no longer so, is never shown.
        {"an export and the settings failing in one frame", nothing,
         [](test::FrameWindow& w, Full& full) {
             {
                 test::HeldWriter held(data_dir());
                 w.click(MenuItemTag::SaveGame);
                 press_volume_up(w);
                 EXPECT_FALSE(w.state.toasts.text) << "nothing is written yet";
             }
             wait_for_writes(process_writer());
             full.reset();
         },
         {{export_failed, Goes::Clicked}},
         true},
        // The settings fail; then, with room again, the player exports the match: its "Saved"
        // used to replace the failure in the next frames. It waits until the settings land and
        // their failure is answered, and the answer follows it.
        {"the settings failing, then an export", nothing,
         [](test::FrameWindow& w, Full& full) {
             press_volume_up(w);
             wait_for_writes(process_writer());
             w.step();
             ASSERT_TRUE(w.state.toasts.text);
             full.reset();
             w.click(MenuItemTag::SaveGame);
             wait_for_writes(process_writer());
         },
         {{settings_unkept, Goes::Answered}, {export_saved, Goes::OnItsTime}, {settings_stored, Goes::OnItsTime}}},
        // The settings fail; then the player drops a saved game: the loaded match clears what
        // was said before it, but not the failure, which stands until the settings land.
        {"the settings failing, then a saved game loaded",
         [](test::FrameWindow& w) {
             w.click(MenuItemTag::SaveGame);
             wait_for_writes(process_writer());
             w.step();
         },
         [](test::FrameWindow& w, Full& full) {
             press_volume_up(w);
             wait_for_writes(process_writer());
             w.step();
             ASSERT_TRUE(w.state.toasts.text);
             full.reset();
             w.drop(exported_save());
             EXPECT_FALSE(w.state.menu.screen.has_value()) << "the saved game was loaded";
         },
         {{settings_unkept, Goes::Answered}, {settings_stored, Goes::OnItsTime}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FrameWindow w(test::DataFolder::English);
        test::StoreOnWriter on_writer;
        pause_a_free_game(w);
        c.prepare(w);
        w.now += 5.0;  // the toasts so far have gone
        w.step();
        ASSERT_FALSE(w.state.toasts.text);
        ToastWatch watch(w);
        testing::internal::CaptureStderr();
        Full full(std::in_place, 16);
        c.raise(w, full);
        full.reset();
        watch.until_all_shown();
        const std::string said = testing::internal::GetCapturedStderr();

        // The failed export names its file with its folder.
        const auto named_start = [&](const std::string& start) {
            return start == export_failed ? export_failed + (data_dir() / "saves" / "bryndlemarch_").string() : start;
        };
        const std::vector<ShownToast>& shown = watch.shown;
        EXPECT_EQ(shown.size(), c.shown.size());
        for (size_t i = 0; i < std::min(shown.size(), c.shown.size()); ++i) {
            const ShownToast& t = shown[i];
            SCOPED_TRACE(t.text);
            const auto& [start, goes] = c.shown[i];
            EXPECT_EQ(t.text.rfind(named_start(start), 0), 0u);
            EXPECT_EQ(t.closed, goes == Goes::Clicked);
            if (goes == Goes::Answered) {
                // Gone before the player would click it, and before a notice's time.
                EXPECT_LT(t.last - t.first, toast_seconds);
            } else if (goes == Goes::Clicked) {
                // Until the click, past its four seconds; and on the terminal once.
                EXPECT_GE(t.last - t.first, stays_for - 0.05 - 1e-6);
                if (c.raised_with_room) {
                    EXPECT_NE(said.find("BryndleMarch: " + t.text + "\n"), std::string::npos) << said;
                }
            } else {
                // Four seconds, give or take the last frame of 50 ms that the clock's sums may cut.
                EXPECT_GE(t.last - t.first, toast_seconds - 0.05 - 1e-6);
                EXPECT_LE(t.last - t.first, toast_seconds + 1e-6);
            }
            // Each follows in the frame after the one before it has gone.
            if (i > 0) {
                EXPECT_NEAR(t.first - shown[i - 1].last, 0.05, 1e-6);
            }
        }
    }
}

}  // namespace
}  // namespace bm
