// Block paths: the hash that names inline widgets, and walking a path to a block or a list.
#include "editor/block_editor_state.h"
#include "editor/block_value_editor.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Pins how a block path is hashed, turned into widget ids and walked to a block or list, and what
// a reset of the editor state leaves alone. A path alternates block index and branch number, so an
// odd length names a block and an even length names a list. The hashes and ids are compared with
// fixed 64-bit numbers, so any change to the mixing shows up here. The walking tests share one
// nested sample, built afresh for each of them, and compare whole lists to prove that nothing else
// moved.
TEST(BlockPaths, HashesAndIdsAreThoseOfTheFormat) {
    EXPECT_EQ(path_hash({}), 11400714819323198485ull);
    EXPECT_EQ(path_hash({0}), 2503978523384928175ull);
    EXPECT_EQ(path_hash({2, 1, 0}), 16356520080413938228ull);
    EXPECT_EQ(block_widget_id({0}, 0), 11305697704103245760ull);
    EXPECT_EQ(line_count_key({0}), 11290235272075714467ull);
    EXPECT_EQ(value_widget_id({0}, 1, ValueWidget::Number), 11305522881754360211ull);
}

// Changing either the path or the slot alone must change the id, or two inline widgets would
// answer to the same one.
TEST(BlockPaths, WidgetIdsFollowThePathAndTheSlot) {
    EXPECT_NE(block_widget_id({0}, 6), block_widget_id({1}, 6));
    EXPECT_NE(block_widget_id({0}, 0), block_widget_id({0}, 1));
}

Block text(std::string t) { return Block{block::Message{std::move(t)}}; }

// [0] Message a; [1] If { then: [Message b], els: [Repeat { body: [Message c] }] }; [2] Win
std::vector<Block> sample() {
    // Built from the inside out, because the If takes its finished Repeat by value.
    block::Repeat repeat{Val{val::Num{2}}, {text("c")}};
    block::If branch{Val{val::Bool{true}}, {text("b")}, {Block{repeat}}};
    return {text("a"), Block{branch}, Block{block::Win{}}};
}

// For example {1, 1, 0, 0, 0} goes to block 1 (the If), branch 1 (els), block 0 (the Repeat), its
// body, and block 0 there, Message c. An index past the end, a branch the If does not have, or a
// step into a Message gives null instead of a block.
TEST(BlockPaths, PathsNameBlocksAndLists) {
    std::vector<Block> list = sample();
    struct Case {
        BlockPath path;
        const char* message;  // text of the Message named, "" for none
    };
    const Case cases[] = {
        {{0}, "a"},        {{1, 0, 0}, "b"},  {{1, 1, 0, 0, 0}, "c"}, {{1, 1, 0, 7, 0}, "c"},  // a loop ignores its branch
        {{3}, ""},         {{1, 2, 0}, ""},   {{0, 0, 0}, ""},        {{1, 0, 1}, ""},        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        const Block* b = block_at(list, c.path);
        if (*c.message == 0) {
            EXPECT_EQ(b, nullptr);
            continue;
        }
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::get<block::Message>(b->b).text, c.message);
    }
    // The empty path names the outermost list itself, though it names no block.
    EXPECT_EQ(list_at(list, {}), &list);
    EXPECT_EQ(list_at(list, {0, 0}), nullptr);  // a Message holds no blocks
    EXPECT_EQ(list_at(list, {1}), nullptr);
    ASSERT_NE(list_at(list, {1, 1}), nullptr);
    EXPECT_EQ(list_at(list, {1, 1})->size(), 1u);
}

// A path that names no block yields an empty optional and leaves the list as it was. A valid path
// moves the block out of its own list, and the Repeat that held it stays in place with an empty
// body.
TEST(BlockPaths, TakingANamelessPathChangesNothing) {
    std::vector<Block> list = sample();
    const std::vector<Block> before = list;
    EXPECT_FALSE(take_block(list, {5}));
    EXPECT_FALSE(take_block(list, {0, 0, 0}));
    EXPECT_FALSE(take_block(list, {}));
    EXPECT_EQ(list, before);
    std::optional<Block> taken = take_block(list, {1, 1, 0, 0, 0});
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, text("c"));
    EXPECT_TRUE(std::get<block::Repeat>(std::get<block::If>(list[1].b).els[0].b).body.empty());
}

// Fills the state first, so that a cleared member can be told from one that was empty anyway.
// Undo, redo, baseline, selection, drag and scroll belong to the script being edited and are
// reset; the number text and the line counts survive along with the clipboard, the search and the
// category.
TEST(BlockPaths, OpeningThePageKeepsClipboardSearchAndCategory) {
    BlockEditorState state;
    state.undo = {"[]"};
    state.redo = {"[]"};
    state.baseline = "[]";
    state.selection = BlockPath{0};
    state.drag.kind = BlockDragKind::New;
    state.drag.block = text("x");
    state.scroll = 40;
    state.clipboard = text("keep");
    state.search = "gold";
    state.category = 3;
    state.num_edit_text = "3.";
    state.line_counts[1] = 2;
    reset_block_editor(state);
    EXPECT_TRUE(state.undo.empty());
    EXPECT_TRUE(state.redo.empty());
    EXPECT_TRUE(state.baseline.empty());
    EXPECT_FALSE(state.selection);
    EXPECT_EQ(state.drag.kind, BlockDragKind::None);
    EXPECT_FALSE(state.drag.block);
    EXPECT_EQ(state.scroll, 0.0f);
    EXPECT_EQ(state.clipboard, text("keep"));
    EXPECT_EQ(state.search, "gold");
    EXPECT_EQ(state.category, 3);
    EXPECT_EQ(state.num_edit_text, "3.");
    EXPECT_EQ(state.line_counts.size(), 1u);
}

}  // namespace
}  // namespace bm
