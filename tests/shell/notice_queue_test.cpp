// Notices that stay until closed are never dropped, however many are raised at once, over the
// menus and in the editor alike; and the menus', the match's and the editor's notices are one
// queue: what the game raises while the editor is open is shown in it, and what is still there
// when it closes is shown over the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "shell/toasts.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"

namespace bm {
namespace {

using test::FrameWindow;
using test::open_campaign_editor;
using test::press_text;

std::vector<std::string> twelve_notices() {
    std::vector<std::string> texts;
    for (int i = 1; i <= 12; ++i) texts.push_back("Notice " + std::to_string(i) + " was not kept");
    return texts;
}

// Over the menus and in the editor alike, twelve notices that stay, raised at once, are each told
// on the terminal and shown until closed.
TEST(NoticeQueue, TwelveNoticesThatStayAreEachShownUntilClosedOverTheMenusAndInTheEditor) {
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "in the editor" : "over the menus");
        FrameWindow w(test::DataFolder::English);
        if (editor) open_campaign_editor(w);
        testing::internal::CaptureStderr();
        for (const std::string& text : twelve_notices()) show_toast(w.state.toasts, w.state.now, text, ToastKind::FailedWrite);
        const std::string told = testing::internal::GetCapturedStderr();
        for (const std::string& text : twelve_notices()) {
            SCOPED_TRACE(text);
            EXPECT_NE(told.find("BryndleMarch: " + text + "\n"), std::string::npos);
            // Far past a notice's four seconds, it is still there.
            w.steps(120);
            ASSERT_TRUE(w.state.toasts.text);
            EXPECT_EQ(*w.state.toasts.text, text);
            w.close_toast();
        }
        w.step();
        EXPECT_FALSE(w.state.toasts.text);
        EXPECT_EQ(w.state.editor.has_value(), editor);
    }
}

TEST(NoticeQueue, TheMenusAndTheEditorShareTheirNotices) {
    FrameWindow w(test::DataFolder::English);
    open_campaign_editor(w);
    testing::internal::CaptureStderr();
    // A record's failed write told by the game while the editor is open: shown in the editor.
    show_toast(w.state.toasts, w.state.now, "The settings were not kept", ToastKind::FailedWrite);
    w.step();
    ASSERT_TRUE(w.state.editor);
    EXPECT_EQ(w.state.toasts.text, std::optional<std::string>("The settings were not kept"));
    EXPECT_TRUE(toast_stays(w.state.toasts.kind));
    EXPECT_TRUE(w.state.toasts.waiting.empty());
    show_toast(w.state.toasts, w.now, "The campaign was not kept", ToastKind::FailedWrite);
    const std::string told = testing::internal::GetCapturedStderr();
    // Each on the terminal once, when raised.
    for (const char* line : {"BryndleMarch: The settings were not kept\n", "BryndleMarch: The campaign was not kept\n"}) {
        const size_t at = told.find(line);
        EXPECT_NE(at, std::string::npos) << told;
        EXPECT_EQ(told.find(line, at + 1), std::string::npos) << told;
    }
    // Closed with both unread: both are shown over the menus, in turn, until closed.
    press_text(w, tr("ed.close"));
    ASSERT_FALSE(w.state.editor);
    w.steps(120);
    ASSERT_TRUE(w.state.toasts.text);
    EXPECT_EQ(*w.state.toasts.text, "The settings were not kept");
    w.close_toast();
    w.steps(120);
    ASSERT_TRUE(w.state.toasts.text);
    EXPECT_EQ(*w.state.toasts.text, "The campaign was not kept");
    w.close_toast();
    w.step();
    EXPECT_FALSE(w.state.toasts.text);
}

// Notices that stay form one sequence whether the editor is open or not: a save that failed in
// the editor, a record's failed write raised while it is open and another raised after it closed
// are each shown, past any notice's four seconds, until the player's click on them closes them,
// the same click in the editor as over the menus. None is handed from one place to another: the
// one still shown when the editor closes is the same notice over the menus, told to the terminal
// once.
TEST(NoticeQueue, NoticesThatStayInTheEditorAndAfterItAreOneSequence) {
    FrameWindow w(test::DataFolder::English);
    std::filesystem::remove_all(data_dir() / "saves");
    std::ofstream(data_dir() / "saves") << "in the way";
    open_campaign_editor(w);
    testing::internal::CaptureStderr();
    press_text(w, tr("ed.save_file"));
    wait_for_writes(process_writer());
    w.step();
    ASSERT_TRUE(w.state.toasts.text);
    const std::string failed_save = *w.state.toasts.text;
    EXPECT_EQ(failed_save.rfind("Could not save " + (data_dir() / "saves").string(), 0), 0u) << failed_save;
    show_toast(w.state.toasts, w.state.now, "The settings were not kept", ToastKind::FailedWrite);

    // Shown, closed and shown next: where each is read and clicked, and when it came to be shown.
    struct Told {
        std::string text;
        bool in_editor = false;
        double shown_since = 0.0;
    };
    std::vector<Told> told;
    const auto read_and_close = [&] {
        w.steps(120);
        ASSERT_TRUE(w.state.toasts.text);
        told.push_back(Told{*w.state.toasts.text, w.state.editor.has_value(), w.state.toasts.time});
        w.close_toast();
    };
    read_and_close();
    // The settings' notice is shown in the editor now, and the editor closes with it unread.
    w.step();
    ASSERT_EQ(w.state.toasts.text, std::optional<std::string>("The settings were not kept"));
    const double settings_shown_since = w.state.toasts.time;
    press_text(w, tr("ed.close"));
    ASSERT_FALSE(w.state.editor);
    read_and_close();
    show_toast(w.state.toasts, w.state.now, "The campaign was not kept", ToastKind::FailedWrite);
    read_and_close();
    w.step();
    EXPECT_FALSE(w.state.toasts.text);
    EXPECT_TRUE(w.state.toasts.waiting.empty());
    const std::string terminal = testing::internal::GetCapturedStderr();

    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].text, failed_save);
    EXPECT_TRUE(told[0].in_editor);
    EXPECT_EQ(told[1].text, "The settings were not kept");
    EXPECT_FALSE(told[1].in_editor);
    // The same notice, shown since the editor showed it: not raised anew over the menus.
    EXPECT_EQ(told[1].shown_since, settings_shown_since);
    EXPECT_EQ(told[2].text, "The campaign was not kept");
    EXPECT_FALSE(told[2].in_editor);
    for (const std::string& text : {failed_save, std::string("The settings were not kept"),
                                    std::string("The campaign was not kept")}) {
        const std::string line = "BryndleMarch: " + text + "\n";
        const size_t at = terminal.find(line);
        EXPECT_NE(at, std::string::npos) << terminal;
        EXPECT_EQ(terminal.find(line, at + 1), std::string::npos) << terminal;
    }
}

// A failure raised again while its equal notice stands is a new failure: told on the terminal
// again each time, and raised anew where it is shown (its time starts again); where it waits, it
// keeps its one place. A notice that goes on its time, raised again, is not told twice.
TEST(NoticeQueue, AFailureRaisedAgainWhileItsNoticeStandsIsToldAgain) {
    struct Case {
        const char* name;
        bool behind_another;  // the equal notice waits behind one that stays
    };
    for (const Case& c : {Case{"shown", false}, Case{"waiting", true}}) {
        SCOPED_TRACE(c.name);
        FrameWindow w(test::DataFolder::English);
        w.until_toasts_told();
        const std::string failed = "The autosave was not kept";
        testing::internal::CaptureStderr();
        if (c.behind_another) show_toast(w.state.toasts, w.state.now, "The export was not kept", ToastKind::FailedWrite);
        show_toast(w.state.toasts, w.state.now, failed, ToastKind::FailedWrite);
        w.steps(40);
        const double first_shown = w.state.toasts.time;
        show_toast(w.state.toasts, w.state.now, failed, ToastKind::FailedWrite);
        show_toast(w.state.toasts, w.state.now, "Game loaded.");
        show_toast(w.state.toasts, w.state.now, "Game loaded.");
        const std::string terminal = testing::internal::GetCapturedStderr();
        size_t lines = 0;
        for (size_t at = terminal.find("BryndleMarch: " + failed + "\n"); at != std::string::npos;
             at = terminal.find("BryndleMarch: " + failed + "\n", at + 1))
            ++lines;
        EXPECT_EQ(lines, 2u) << terminal;
        EXPECT_EQ(terminal.find("Game loaded."), std::string::npos) << terminal;
        if (c.behind_another) {
            EXPECT_EQ(std::count_if(w.state.toasts.waiting.begin(), w.state.toasts.waiting.end(),
                                    [&](const WaitingToast& t) { return t.text == failed; }),
                      1);
        } else {
            ASSERT_EQ(w.state.toasts.text, failed);
            EXPECT_GT(w.state.toasts.time, first_shown) << "raised anew";
            EXPECT_TRUE(toast_stays(w.state.toasts.kind));
        }
    }
}

}  // namespace
}  // namespace bm
