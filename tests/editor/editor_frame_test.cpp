// The editor frame: the open dialog over the page, the toast, the open list and the page switches.
#include "editor/editor_frame.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "campaign/demo_campaign.h"
#include "editor/open_dialog.h"
#include "editor/widgets.h"
#include "editor_fixture.h"

namespace bm {
namespace {

using namespace editor_test;

TEST(EditorFrame, TheOpenButtonOpensTheDialogAndAsksForTheLists) {
    FrameRig rig;
    EXPECT_EQ(rig.click_text("Open"), EditorAction{editor_action::RefreshOnline{}});
    EXPECT_TRUE(rig.ed.open_dialog);
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.shows("Open a file"));
    EXPECT_TRUE(rig.shows("none"));  // both online lists are empty
}

TEST(EditorFrame, EscapeClosesOnlyTheDialogAndThePageSeesNoClick) {
    FrameRig rig;
    rig.ed.page = editor_page::Mission{0};
    rig.ed.open_dialog = true;
    rig.frame(-50.0f, -50.0f, false, {key_escape});
    EXPECT_FALSE(rig.ed.open_dialog);
    EXPECT_EQ(rig.ed.page, EditorPage{editor_page::Mission{0}});

    // A click on the page's back button under the dialog does not reach it.
    rig.ed.open_dialog = true;
    rig.click(20.0f, 20.0f);
    EXPECT_EQ(rig.ed.page, EditorPage{editor_page::Mission{0}});
    EXPECT_TRUE(rig.ed.open_dialog);
}

TEST(EditorFrame, ATooltipStaysInsideEvenAWindowNarrowerThanIt) {
    struct Case {
        float w, h, mouse_x, mouse_y;
    };
    for (const Case& c : {Case{1280, 800, 1270, 790}, Case{200, 60, 190, 50}}) {
        SCOPED_TRACE(c.w);
        EditorState ed = state_at(c.w, c.h);
        ed.mouse_x = c.mouse_x;
        ed.mouse_y = c.mouse_y;
        ed.tooltip = "A problem in this block: the zone it names is not in the mission any more.";
        RecordingGfx gfx;
        draw_editor_tooltip(gfx, ed, full_font());
        ASSERT_FALSE(gfx.calls.empty());
        const Rect box = gfx.calls.front().rect;
        EXPECT_GE(box.x, 0.0f);
        EXPECT_GE(box.y, 0.0f);
        if (box.w <= c.w) {
            EXPECT_LE(box.x + box.w, c.w);
        }
        if (box.h <= c.h) {
            EXPECT_LE(box.y + box.h, c.h);
        }
    }
}

TEST(EditorFrame, TwoTemplatesTakeTheNextTwoGridPlaces) {
    FrameRig rig;
    ASSERT_EQ(rig.ed.doc.missions.size(), 1u);
    for (int i = 0; i < 2; ++i) {
        rig.ed.open_dialog = true;
        rig.click_text("Add");
        EXPECT_FALSE(rig.ed.open_dialog);
    }
    ASSERT_EQ(rig.ed.doc.missions.size(), 3u);
    EXPECT_EQ(rig.ed.doc.missions[1].pos, (std::pair<float, float>{260.0f, 40.0f}));
    EXPECT_EQ(rig.ed.doc.missions[2].pos, (std::pair<float, float>{480.0f, 40.0f}));
    EXPECT_EQ(rig.ed.doc.missions[1].map.kind, MapKind::Fixed);
    EXPECT_NE(rig.ed.doc.missions[1].key, rig.ed.doc.missions[2].key);
}

TEST(EditorFrame, TheDemoReplacesTheDocumentAndEndsTheArmedDelete) {
    FrameRig rig;
    rig.ed.open_dialog = true;
    rig.ed.pending_delete = 0;
    rig.ed.online_id = "old";
    rig.click_text("Open the demo");
    EXPECT_EQ(rig.ed.doc, demo_campaign());
    EXPECT_FALSE(rig.ed.pending_delete);
    EXPECT_FALSE(rig.ed.online_id);
    EXPECT_FALSE(rig.ed.open_dialog);
    EXPECT_FALSE(rig.ed.toasts->text);
}

// An online campaign of the lists replaces the edited one too: with unsaved changes its row asks
// with the first click and loads with the second; the dialog's Cancel disarms it.
TEST(EditorFrame, AnOnlineRowAsksFirstWhileTheCampaignHasUnsavedChanges) {
    FrameRig rig;
    rig.ed.own_campaigns = {{"id-7", "Mine online"}};
    rig.ed.public_campaigns = {PublicCampaignRow{"ann", "id-9", "Theirs"}};
    add_mission(rig.ed.doc);
    rig.ed.open_dialog = true;
    EXPECT_EQ(rig.click_text("Mine online"), EditorAction{editor_action::None{}});
    EXPECT_TRUE(rig.ed.open_dialog);
    EXPECT_EQ(rig.ed.toasts->text, tr("ed.confirm_open"));
    EXPECT_EQ(rig.click_text("Mine online"), EditorAction{editor_action::LoadOwn{"id-7"}});
    EXPECT_FALSE(rig.ed.open_dialog);
    EXPECT_FALSE(rig.ed.toasts->text);

    rig.ed.open_dialog = true;
    EXPECT_EQ(rig.click_text("Theirs (ann)"), EditorAction{editor_action::None{}});
    rig.click_text("Cancel");
    EXPECT_FALSE(rig.ed.pending_delete);
    EXPECT_FALSE(rig.ed.toasts->text);
    rig.ed.open_dialog = true;
    EXPECT_EQ(rig.click_text("Theirs (ann)"), EditorAction{editor_action::None{}});
    EXPECT_EQ(rig.click_text("Theirs (ann)"), (EditorAction{editor_action::LoadPublic{"ann", "id-9"}}));
}

TEST(EditorFrame, TheOpenFileButtonAsksForTheFileDialog) {
    FrameRig rig;
    rig.ed.open_dialog = true;
    rig.frame(-50.0f, -50.0f);
    const auto t = rig.text("Open a file");
    ASSERT_TRUE(t);
    EXPECT_EQ(rig.frame(t->x + 2.0f, t->y + 2.0f, true), EditorAction{editor_action::OpenFileDialog{}});
    EXPECT_FALSE(rig.ed.open_dialog);
}

TEST(EditorFrame, TheToastShowsForFourSeconds) {
    FrameRig rig;
    show_toast(*rig.ed.toasts, rig.now, "Hello there");
    rig.frame(-50.0f, -50.0f);
    const auto t = rig.text("Hello there");
    ASSERT_TRUE(t);
    // One line in the box of two rows, its lower edge 30.4 above the window's, over a page's help.
    EXPECT_EQ(t->y, std::floor(800.0f - 30.4f - 32.0f + 8.0f));
    rig.now += 3.9;
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.shows("Hello there"));
    rig.now += 0.2;
    rig.frame(-50.0f, -50.0f);
    EXPECT_FALSE(rig.shows("Hello there"));
    EXPECT_FALSE(rig.ed.toasts->text);
}

// The lines of the editor's toast as drawn, top to bottom.
std::vector<std::string> toast_lines_of(const FrameRig& rig) {
    std::vector<std::string> lines;
    for (const auto& t : drawn_texts(rig.gfx.calls, rig.font))
        if (t.color == unit_color(1.0f, 0.84f, 0.25f)) lines.push_back(t.text);
    return lines;
}

// A notice longer than the smallest window has room for is drawn as far as the window reaches,
// and the wheel over it brings every further line in view: none is left out or cut.
TEST(EditorFrame, ANoticeLongerThanTheWindowScrollsUnderTheWheel) {
    FrameRig rig;
    rig.cells = hud_test::cells_of(800.0f, 500.0f);
    std::string text;
    for (int i = 1; i <= 80; ++i) text += "Sentence " + std::to_string(i) + " of a long notice. ";
    text += "The last one.";
    show_toast(*rig.ed.toasts, rig.now, text);
    rig.frame(-50.0f, -50.0f);
    std::vector<std::string> lines = toast_lines_of(rig);
    ASSERT_GT(rig.ed.toasts->drawn.max_scroll, 0u);
    EXPECT_GE(rig.ed.toasts->drawn.box.y, 0.0f);
    EXPECT_LE(rig.ed.toasts->drawn.box.y + rig.ed.toasts->drawn.box.h, 500.0f);
    const Rect box = rig.ed.toasts->drawn.box;
    while (rig.ed.toasts->scroll < rig.ed.toasts->drawn.max_scroll && lines.size() < 400) {
        rig.wheel = -1.0f;
        rig.frame(box.x + box.w / 2, box.y + box.h / 2);
        lines.push_back(toast_lines_of(rig).back());
    }
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, text);
    // And back up.
    rig.wheel = 1.0f;
    rig.frame(box.x + box.w / 2, box.y + box.h / 2);
    EXPECT_EQ(rig.ed.toasts->scroll, rig.ed.toasts->drawn.max_scroll - 1);
}

// A notice that stays is there long past four seconds; a click beside it changes nothing, a click
// on it closes it, and a notice raised meanwhile waits behind it and then shows its own time.
TEST(EditorFrame, ANoticeThatStaysIsClosedByAClickAndTheNextWaitsForIt) {
    FrameRig rig;
    show_toast(*rig.ed.toasts, rig.now, "Saved, and a file was left", ToastKind::Left);
    show_toast(*rig.ed.toasts, rig.now, "Campaign loaded");
    rig.now += 30.0;
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.shows("Saved, and a file was left"));
    EXPECT_TRUE(rig.shows(tr("notice.close")));
    EXPECT_FALSE(rig.shows("Campaign loaded"));
    rig.click(5.0f, 5.0f);
    EXPECT_EQ(rig.ed.toasts->text, "Saved, and a file was left");
    const Rect box = rig.ed.toasts->drawn.box;
    rig.click(box.x + box.w / 2, box.y + box.h / 2);
    EXPECT_EQ(rig.ed.toasts->text, "Campaign loaded");
    EXPECT_TRUE(rig.shows("Campaign loaded"));
    EXPECT_FALSE(rig.shows(tr("notice.close")));
    rig.now += 4.1;
    rig.frame(-50.0f, -50.0f);
    EXPECT_FALSE(rig.ed.toasts->text);
}

// A two-click button's question is asked over a notice that stays; the notice comes back once
// the question goes, never lost to it.
TEST(EditorFrame, AQuestionAskedOverANoticeThatStaysGivesItBackWhenItGoes) {
    FrameRig rig;
    show_toast(*rig.ed.toasts, rig.now, "Saved, and a file was left", ToastKind::Left);
    show_editor_prompt(rig.ed, 42, "Click it again to confirm", rig.now);
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.shows("Click it again to confirm"));
    EXPECT_FALSE(rig.shows("Saved, and a file was left"));
    rig.click(5.0f, 5.0f);  // elsewhere: the button is disarmed
    EXPECT_FALSE(rig.ed.pending_delete);
    EXPECT_EQ(rig.ed.toasts->text, "Saved, and a file was left");
    EXPECT_TRUE(toast_stays(rig.ed.toasts->kind));
    rig.now += 30.0;
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.shows("Saved, and a file was left"));
}

TEST(EditorFrame, AClickWhileAListIsOpenNeverReachesThePage) {
    FrameRig rig;
    open_choice_popup(rig.ed, 5, Rect{600.0f, 600.0f, 100.0f, 24.0f}, "a", {"a", "b"});
    // The Close button is under the pointer, but the click only closes the list.
    const auto close = [&] {
        rig.frame(-50.0f, -50.0f);
        return rig.text("Close");
    }();
    ASSERT_TRUE(close);
    EXPECT_EQ(rig.frame(close->x + 2.0f, close->y + 2.0f, true), EditorAction{editor_action::None{}});
    EXPECT_FALSE(rig.ed.popup);
}

TEST(EditorFrame, AMapPageWithoutAPainterShowsTheMissionPage) {
    FrameRig rig;
    rig.ed.page = editor_page::Map{0};
    rig.frame(-50.0f, -50.0f);
    EXPECT_EQ(rig.ed.page, EditorPage{editor_page::Mission{0}});
    rig.ed.page = editor_page::Mission{7};
    rig.frame(-50.0f, -50.0f);
    EXPECT_EQ(rig.ed.page, EditorPage{editor_page::Campaign{}});
}

TEST(EditorFrame, TypedControlCharactersAreDropped) {
    EditorState ed;
    FrameInput in;
    in.typed = U"a\x01\x7F\x85\u00E9b";
    sample_editor_input(ed, in, hud_test::cells_of(1280.0f, 800.0f), 0.0);
    EXPECT_EQ(ed.typed, U"a\u00E9b");
}

TEST(EditorFrame, TheBuiltInMissionLabelsAreNumbered) {
    EXPECT_EQ(builtin_mission_label(0).rfind("1. ", 0), 0u);
    EXPECT_EQ(builtin_mission_label(29).rfind("30. ", 0), 0u);
}

}  // namespace
}  // namespace bm
