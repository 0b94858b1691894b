// Notices that stay until closed are never dropped, however many are raised at once, over the
// menus and in the editor alike; and the menus', the match's and the editor's notices are one
// queue: what the game raises while the editor is open is shown in it, and what the editor still
// holds when it closes is shown over the menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/lang.h"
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

// The editor's notice clicked where the last frame drew it.
void close_editor_notice(FrameWindow& w) {
    const Rect box = w.state.editor->toast_box;
    ASSERT_GT(box.w, 0.0f) << "no notice drawn to close";
    const float f = interface_factor(w.state.ui);
    w.press_at(Vec2{(box.x + box.w / 2) / f, (box.y + box.h / 2) / f});
}

TEST(NoticeQueue, TwelveNoticesThatStayAreEachShownOverTheMenusUntilClosed) {
    FrameWindow w(test::DataFolder::English);
    testing::internal::CaptureStderr();
    for (const std::string& text : twelve_notices()) show_toast(w.state, text, ToastKind::FailedWrite);
    const std::string told = testing::internal::GetCapturedStderr();
    for (const std::string& text : twelve_notices()) {
        SCOPED_TRACE(text);
        EXPECT_NE(told.find("BryndleMarch: " + text + "\n"), std::string::npos);
        // Far past a notice's four seconds, it is still there.
        w.steps(120);
        ASSERT_TRUE(w.state.toast);
        EXPECT_EQ(*w.state.toast, text);
        w.close_toast();
    }
    w.step();
    EXPECT_FALSE(w.state.toast);
}

TEST(NoticeQueue, TwelveNoticesThatStayAreEachShownInTheEditorUntilClosed) {
    FrameWindow w(test::DataFolder::English);
    open_campaign_editor(w);
    testing::internal::CaptureStderr();
    for (const std::string& text : twelve_notices()) show_editor_toast(*w.state.editor, text, w.now, true);
    (void)testing::internal::GetCapturedStderr();
    for (const std::string& text : twelve_notices()) {
        SCOPED_TRACE(text);
        w.steps(120);
        ASSERT_TRUE(w.state.editor->toast_text);
        EXPECT_EQ(*w.state.editor->toast_text, text);
        close_editor_notice(w);
    }
    w.step();
    EXPECT_FALSE(w.state.editor->toast_text);
}

TEST(NoticeQueue, TheMenusAndTheEditorShareTheirNotices) {
    FrameWindow w(test::DataFolder::English);
    open_campaign_editor(w);
    testing::internal::CaptureStderr();
    // A record's failed write told by the game while the editor is open: shown in the editor.
    show_toast(w.state, "The settings were not kept", ToastKind::FailedWrite);
    w.step();
    ASSERT_TRUE(w.state.editor);
    EXPECT_EQ(w.state.editor->toast_text, std::optional<std::string>("The settings were not kept"));
    EXPECT_TRUE(w.state.editor->toast_stays);
    EXPECT_FALSE(w.state.toast);
    show_editor_toast(*w.state.editor, "The campaign was not kept", w.now, true);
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
    ASSERT_TRUE(w.state.toast);
    EXPECT_EQ(*w.state.toast, "The settings were not kept");
    w.close_toast();
    w.steps(120);
    ASSERT_TRUE(w.state.toast);
    EXPECT_EQ(*w.state.toast, "The campaign was not kept");
    w.close_toast();
    w.step();
    EXPECT_FALSE(w.state.toast);
}

}  // namespace
}  // namespace bm
