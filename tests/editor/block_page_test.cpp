// The block-script editor page driven frame by frame: drops from the palette, moves, returns and
// discards, keys and buttons, the title, closing.
#include "block_page_rig.h"

#include "base/lang.h"
#include "editor/block_commands.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using namespace editor_test;

constexpr float canvas_end_x = 800.0f, canvas_end_y = 760.0f;

BlockRig open(ScriptTarget target = {}, std::vector<Block> start = {}) {
    BlockRig rig;
    rig.mission().scripts.start = std::move(start);
    open_block_page(rig.ed, target, 0);
    return rig;
}

TEST(BlockPage, AnEmptyScriptTakesItsFirstBlockAsOneStep) {
    BlockRig rig = open();
    rig.frame();
    EXPECT_TRUE(any_text(rig.gfx, rig.font, "Empty: drag blocks from the left in here."));
    rig.key('Z', true);
    EXPECT_TRUE(rig.mission().scripts.start.empty());
    rig.drag_new(0, 0, canvas_end_x, canvas_end_y);
    ASSERT_EQ(rig.mission().scripts.start.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<block::Message>(rig.mission().scripts.start[0].b));
    EXPECT_EQ(rig.ed.block_editor.selection, BlockPath{0});
    EXPECT_EQ(rig.ed.block_editor.undo, std::vector<std::string>{"[]"});

    rig.key('Z', true);
    EXPECT_TRUE(rig.mission().scripts.start.empty());
    rig.key('Y', true);
    EXPECT_EQ(rig.mission().scripts.start.size(), 1u);
    EXPECT_EQ(rig.ed.block_editor.undo.size(), 1u);
}

TEST(BlockPage, ADropOnTheFirstTargetOfABodyGoesToItsStart) {
    BlockRig rig = open({}, {Block{block::Repeat{Val{val::Num{3}}, {Block{block::Message{"in"}}}}}});
    rig.frame();
    rig.drag_new(5, 0, 600.0f, 110.0f);  // Win, over the inner list's first target
    const auto& body = std::get<block::Repeat>(rig.mission().scripts.start[0].b).body;
    ASSERT_EQ(body.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<block::Win>(body[0].b));
    EXPECT_EQ(rig.ed.block_editor.selection, (BlockPath{0, 0, 0}));
}

TEST(BlockPage, ReleasesOverTheTopBarAndThePalette) {
    const std::vector<Block> two = {Block{block::Message{"a"}}, Block{block::Win{}}};
    BlockRig rig = open({}, two);
    rig.frame();
    rig.click(365.0f, 67.2f + 39.2f + 17.6f);  // the grip of the Win block
    EXPECT_EQ(rig.mission().scripts.start.size(), 1u);
    EXPECT_EQ(rig.ed.block_editor.drag.kind, BlockDragKind::Moved);
    rig.key(key_escape);  // no leaving while dragging
    EXPECT_TRUE(std::holds_alternative<editor_page::Blocks>(rig.ed.page));
    rig.release(800.0f, 20.0f);  // over the top bar: back where it was
    EXPECT_EQ(rig.mission().scripts.start, two);

    rig.drag_new(0, 0, 800.0f, 20.0f);  // a new block there is discarded
    EXPECT_EQ(rig.mission().scripts.start, two);

    rig.click(365.0f, 67.2f + 17.6f);
    rig.release(100.0f, 400.0f);  // over the palette: deleted
    ASSERT_EQ(rig.mission().scripts.start.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<block::Win>(rig.mission().scripts.start[0].b));
    EXPECT_EQ(rig.ed.block_editor.drag.kind, BlockDragKind::None);
}

TEST(BlockPage, ANumberTypedIntoABlock) {
    BlockRig rig = open({}, {*new_palette_block("gold")});
    rig.frame();
    const float field_x = 381.6f + 12.0f * static_cast<float>(code_point_count(tr("blk.gold"))) + 7.2f + 21.6f;
    rig.click(field_x + 20.0f, 67.2f + 17.6f);
    rig.ed.held = false;
    rig.type(U"0");
    rig.type(U"0");
    EXPECT_EQ(std::get<val::Num>(std::get<block::Gold>(rig.mission().scripts.start[0].b).amount.v).n, 50000.0);
    EXPECT_EQ(rig.ed.block_editor.undo.size(), 1u);  // quick typing is one step
    rig.click(1000.0f, 700.0f);                      // leaves the field
    EXPECT_TRUE(any_text(rig.gfx, rig.font, "50000"));
}

TEST(BlockPage, ClosingAndTheTitle) {
    BlockRig rig = open();
    rig.ed.focus = block_search_field_id;
    rig.key(key_escape);  // ends the search editing only
    EXPECT_TRUE(std::holds_alternative<editor_page::Blocks>(rig.ed.page));
    rig.key(key_escape);
    EXPECT_TRUE(std::holds_alternative<editor_page::Mission>(rig.ed.page));
    EXPECT_EQ(rig.ed.mission_tab, MissionTab::Scripts);

    BlockRig gone = open(ScriptTarget{ScriptTargetKind::Trigger, 0});
    EXPECT_TRUE(gone.frame());

    BlockRig narrow;
    narrow.ed.frame.width = 800.0f;
    TriggerDoc t;
    t.name = "a_rather_long_trigger_nm";
    narrow.mission().scripts.triggers.push_back(t);
    open_block_page(narrow.ed, ScriptTarget{ScriptTargetKind::Trigger, 0}, 0);
    narrow.mission().scripts.triggers.front().name = "a_long_trigger_name";
    narrow.frame();
    // At 800 pixels the edit buttons and Back take half-size labels, and the title a half-size
    // column after Back (at 12 + 60 + 12) that holds it whole.
    const auto title = find_text(drawn_texts(narrow.gfx.calls, narrow.font), "Trigger: a_long_trigger_name");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->x, 84.0f);
    // The Greek edit buttons leave less room still, and the title gives its room to the trigger's
    // name, which tells the scripts apart.
    select_language("el");
    narrow.frame();
    select_language("en");
    bool greek_title = false;
    for (const auto& t : drawn_texts(narrow.gfx.calls, narrow.font))
        greek_title |= t.x == 84.0f && t.text.starts_with("a_long");
    EXPECT_TRUE(greek_title);
    BlockRig wide;
    wide.mission().scripts.triggers.push_back(t);
    open_block_page(wide.ed, ScriptTarget{ScriptTargetKind::Trigger, 0}, 0);
    wide.frame();
    EXPECT_TRUE(find_text(drawn_texts(wide.gfx.calls, wide.font), "Trigger: a_rather_long_trigger_nm"));
}

TEST(BlockPage, CopyAndPasteFromTheToolbar) {
    BlockRig rig = open({}, {Block{block::Win{}}});
    rig.frame();
    rig.click(700.0f, 67.2f + 17.6f);  // selects the block
    rig.ed.held = false;
    EXPECT_EQ(rig.ed.block_editor.selection, BlockPath{0});
    rig.key('C', true);
    rig.key('V', true);
    EXPECT_EQ(rig.mission().scripts.start.size(), 2u);
    rig.key(key_delete);
    EXPECT_EQ(rig.mission().scripts.start.size(), 1u);
    EXPECT_FALSE(rig.ed.block_editor.selection);
}

}  // namespace
}  // namespace bm
