// The block page's undo history never holds a change the campaign's limits refused: after pastes
// refused at the longest list, Undo moves the list back one paste at a time, by key and by button.
#include <gtest/gtest.h>

#include <string>

#include "base/lang.h"
#include "campaign/campaign_limits.h"
#include "editor/campaign_bounds.h"
#include "editor/mission_graph.h"
#include "tests/support/editor_pick.h"
#include "tests/support/held_dialog.h"
#include "tests/support/raised_toast.h"
#include "tests/support/speaking.h"

namespace bm {
namespace {

using test::FrameWindow;
using test::press_text;

// A campaign whose first mission's start script is `blocks` Message blocks long.
CampaignDoc messages(size_t blocks) {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Messages";
    add_mission(doc);
    Block message;
    message.b = block::Message{"Hello"};
    doc.missions[0].scripts.start.assign(blocks, message);
    return doc;
}

// The key pressed with Ctrl held, for one frame.
void ctrl_key(FrameWindow& w, KeyCode k) {
    w.input.keys_pressed = {k};
    w.input.keys_down = {key_left_control, k};
    w.step();
}

size_t start_blocks(const FrameWindow& w) { return w.state.editor->doc.missions[0].scripts.start.size(); }

TEST(BlockUndoLimits, UndoAfterPastesRefusedAtTheLimitMovesTheListBack) {
    for (const char* language : {"en", "hu"}) {
        SCOPED_TRACE(language);
        test::HeldDialog dialog;
        FrameWindow w(test::DataFolder::English);
        const test::Speaking speaking(w, language);
        test::open_campaign_in_editor(w, dialog, messages(max_list_entries - 2));
        if (testing::Test::HasFatalFailure()) return;
        // The first mission's start script, on its block page.
        const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
        w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
        w.step();
        press_text(w, tr("ed.tab_scripts"));
        w.step();
        press_text(w, tr("ed.edit_blocks"));
        w.step();
        ASSERT_TRUE(std::holds_alternative<editor_page::Blocks>(w.state.editor->page));
        // The first block selected (on its name, off its grip) and copied.
        w.click_ui(Vec2{384.0f, 77.0f});
        ASSERT_EQ(w.state.editor->block_editor.selection, BlockPath{0});
        ctrl_key(w, 'C');
        ctrl_key(w, 'V');
        ctrl_key(w, 'V');
        ASSERT_EQ(start_blocks(w), max_list_entries);
        for (int k = 0; k < 4; ++k) ctrl_key(w, 'V');
        EXPECT_EQ(start_blocks(w), max_list_entries);
        EXPECT_EQ(test::newest_toast(w.state.toasts), act_beyond_limit_text(CampaignLimit::ListEntries));
        w.step();

        ctrl_key(w, 'Z');
        EXPECT_EQ(start_blocks(w), max_list_entries - 1);
        w.step();
        press_text(w, tr("ed.undo"));
        EXPECT_EQ(start_blocks(w), max_list_entries - 2);
        // Nothing older to go back to: the list as the page opened it stays.
        ctrl_key(w, 'Z');
        EXPECT_EQ(start_blocks(w), max_list_entries - 2);
        // Redo goes forward again, to the longest list allowed.
        ctrl_key(w, 'Y');
        ctrl_key(w, 'Y');
        EXPECT_EQ(start_blocks(w), max_list_entries);
    }
}

}  // namespace
}  // namespace bm
