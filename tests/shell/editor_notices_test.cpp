// The campaign editor's notices in the running frame: the notice of a saved campaign keeps
// inside the window with a margin on every side, stays a line a reader can follow on a wide
// window, and never covers the help along the page's bottom, on a small and on a large window,
// on the campaign page and on the map page.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/lang.h"
#include "base/save_writer.h"
#include "editor/widgets.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/support/map_page.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::FrameWindow;

// The notice's outline as the last frame drew it.
std::optional<Rect> notice_box(const FrameWindow& w) {
    for (const GfxCall& c : w.gfx.calls)
        if (c.op == GfxOp::DrawRectLines && c.color == ed_color::value) return c.rect;
    return std::nullopt;
}

// The top of the help along the page's bottom: the texts in its grey in the lower half of the
// window, right of `left`.
std::optional<float> help_top(const FrameWindow& w, float left) {
    constexpr Color grey = unit_color(0.6f, 0.56f, 0.5f);
    const float H = w.state.editor->frame.height;
    std::optional<float> top;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.color == grey && t.x >= left && t.y > H / 2.0f && (!top || t.y < *top)) top = t.y;
    return top;
}

void expect_fits(const FrameWindow& w, Rect box, float help) {
    const float s = w.state.editor->frame.scale;
    const float W = w.state.editor->frame.width;
    EXPECT_GE(box.x, 12.0f * s);
    EXPECT_LE(box.x + box.w, W - 12.0f * s);
    EXPECT_GE(box.y, 12.0f * s);
    EXPECT_LT(box.y + box.h, help);
    // A line a reader follows: never near the whole window's width on a wide window.
    EXPECT_LE(box.w, 70.0f * 12.0f * s + 48.0f * s);
}

class EditorNotices : public testing::TestWithParam<Vec2> {};

TEST_P(EditorNotices, ASavedCampaignsNoticeKeepsInsideTheWindowAndOffTheHelp) {
    FrameWindow w(test::DataFolder::English);
    w.input.window_size = w.input.screen_size = GetParam();
    w.step();
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
    // A long name typed: the notice names the file and its folder over several lines.
    const std::optional<hud_test::DrawnText> label =
        hud_test::find_text(hud_test::drawn_texts(w.gfx.calls, w.state.font), tr("ed.name"));
    ASSERT_TRUE(label);
    const float s = w.state.editor->frame.scale;
    w.click_ui(Vec2{label->x + 6.0f * label->scale * static_cast<float>(tr("ed.name").size()) + 24.0f * s,
                    (46.4f + 12.0f) * s});
    w.input.keys_down = {key_left_control, 'A'};
    w.input.keys_pressed = {'A'};
    w.step();
    w.input.typed = U"A campaign with a name of forty letters!";
    w.step();
    w.key(key_enter);
    ASSERT_EQ(w.state.editor->doc.name, "A campaign with a name of forty letters!");
    test::press_text(w, tr("ed.save_file"));
    wait_for_writes(process_writer());
    w.step();
    ASSERT_TRUE(w.state.toasts.text);
    const std::optional<Rect> box = notice_box(w);
    ASSERT_TRUE(box);
    const std::optional<float> help = help_top(w, 0.0f);
    ASSERT_TRUE(help);
    EXPECT_GT(box->h, 30.0f * s);  // more than one line
    expect_fits(w, *box, *help);

    // The same notice over the map page, whose help is its hint line.
    test::open_map_page(w);
    const std::optional<Rect> over_map = notice_box(w);
    ASSERT_TRUE(over_map);
    const std::optional<float> hint = help_top(w, 360.0f * s);
    ASSERT_TRUE(hint);
    expect_fits(w, *over_map, *hint);
}

INSTANTIATE_TEST_SUITE_P(Windows, EditorNotices, testing::Values(Vec2{800.0f, 500.0f}, Vec2{1920.0f, 1080.0f}));

}  // namespace
}  // namespace bm
