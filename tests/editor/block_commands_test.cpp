// The block editor's commands, its undo history, and drag and drop between palette and canvas.
#include "editor/block_commands.h"

#include <gtest/gtest.h>

#include <functional>

namespace bm {
namespace {

// Checks what the block editor does to a list of blocks: choosing one command from a button and
// the keys, running it at the selected path, stepping through text snapshots for Undo and Redo,
// and lifting and dropping blocks. A BlockEditorState carries the selection, clipboard, both
// stacks, baseline and drag between calls. Paths alternate block index and inner list number, so
// {2, 1, 0} is block 2, its else list, first block. The history tests go through frame(), which
// keeps the order start text, command, edit, change check.
Block text(std::string t) { return Block{block::Message{std::move(t)}}; }
// The block must be a Message, since std::get throws otherwise. The reference points into the
// block and lasts no longer than it does.
const std::string& message_of(const Block& b) { return std::get<block::Message>(b.b).text; }

// [0] a, [1] b, [2] If { then: [t0], els: [e0, e1] }
std::vector<Block> sample() {
    block::If branch{Val{val::Bool{true}}, {text("t0")}, {text("e0"), text("e1")}};
    return {text("a"), text("b"), Block{branch}};
}

// Insertion takes the target to judge how deep a script may nest; the lists here are shallow, so a
// default one will do.
const ScriptTarget start{};

TEST(BlockCommandChoice, OneCommandPerFrame) {
    using C = BlockCommand;
    struct Case {
        const char* name;
        C button;
        BlockKeys keys;
        C command;
        // Reported beside the command, so one frame can both focus the search and run a command.
        bool focus_search;
    };
    // The rows fix the precedence: Delete beats Paste, Paste beats Undo, Copy and Redo each beat
    // Undo, and a key beats the button. Delete needs no ctrl. A focused field silences the keys,
    // ctrl+f among them, but not the button.
    const Case cases[] = {
        {"nothing", C::None, {}, C::None, false},
        {"button alone", C::Redo, {}, C::Redo, false},
        {"ctrl+v with delete", C::None, {.ctrl = true, .v = true, .del = true}, C::Delete, false},
        {"ctrl+z with ctrl+c", C::None, {.ctrl = true, .z = true, .c = true}, C::Copy, false},
        {"ctrl+z with ctrl+y", C::None, {.ctrl = true, .z = true, .y = true}, C::Redo, false},
        {"ctrl+v over ctrl+z and a button", C::Undo, {.ctrl = true, .z = true, .v = true}, C::Paste, false},
        {"keys over the button", C::Copy, {.ctrl = true, .z = true}, C::Undo, false},
        {"z without ctrl", C::None, {.z = true, .v = true}, C::None, false},
        {"delete without ctrl", C::Paste, {.del = true}, C::Delete, false},
        {"focus: no key acts", C::None, {.had_focus = true, .ctrl = true, .z = true, .v = true, .del = true}, C::None, false},
        {"focus: the button still acts", C::Undo, {.had_focus = true, .ctrl = true, .c = true}, C::Undo, false},
        {"ctrl+f focuses the search", C::None, {.ctrl = true, .f = true, .z = true}, C::Undo, true},
        {"ctrl+f with focus", C::None, {.had_focus = true, .ctrl = true, .f = true}, C::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandChoice choice = choose_block_command(c.button, c.keys);
        EXPECT_EQ(choice.command, c.command);
        EXPECT_EQ(choice.focus_search, c.focus_search);
    }
}

TEST(BlockCommands, PasteGoesRightAfterTheSelectionAndKeepsItAndTheClipboard) {
    BlockEditorState state;
    std::vector<Block> list = sample();
    state.clipboard = text("p");
    // This is e0 in the else list, so the paste goes to {2, 1, 1} and the list becomes e0, p, e1.
    state.selection = BlockPath{2, 1, 0};
    run_block_command(state, list, BlockCommand::Paste, "", start);
    // Fetched after the paste. The later paste into the outer list may reallocate it, so this
    // reference must not be used past that point.
    const auto& els = std::get<block::If>(list[2].b).els;
    ASSERT_EQ(els.size(), 3u);
    EXPECT_EQ(message_of(els[1]), "p");
    // As the selection stays on e0, pasting again would put the next copy between e0 and the first
    // one.
    EXPECT_EQ(state.selection, (BlockPath{2, 1, 0}));
    EXPECT_EQ(state.clipboard, text("p"));

    // A pasted copy is its own block.
    std::get<block::Message>(std::get<block::If>(list[2].b).els[1].b).text = "changed";
    EXPECT_EQ(state.clipboard, text("p"));

    // Without a selection the paste appends to the top-level list: three blocks become four, with
    // the copy at index 3.
    state.selection.reset();
    run_block_command(state, list, BlockCommand::Paste, "", start);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(message_of(list[3]), "p");
}

TEST(BlockCommands, SelectionsThatNameNothing) {
    std::vector<Block> list = sample();
    const std::vector<Block> before = list;
    BlockEditorState state;
    state.clipboard = text("clip");

    state.selection = BlockPath{0, 0, 0};  // a Message holds no list: Copy and Paste do nothing
    run_block_command(state, list, BlockCommand::Copy, "", start);
    EXPECT_EQ(state.clipboard, text("clip"));
    run_block_command(state, list, BlockCommand::Paste, "", start);
    EXPECT_EQ(list, before);

    state.selection = BlockPath{9};  // past the end: Copy empties the clipboard
    // Here the list exists but has no block 9, so the clipboard takes over the empty result;
    // above, no list was found and the clipboard was kept.
    run_block_command(state, list, BlockCommand::Copy, "", start);
    EXPECT_FALSE(state.clipboard);

    // Delete drops the selection even when it names no block, and leaves the list alone.
    run_block_command(state, list, BlockCommand::Delete, "", start);
    EXPECT_FALSE(state.selection);
    EXPECT_EQ(list, before);

    state.selection = BlockPath{1};
    run_block_command(state, list, BlockCommand::Copy, "", start);
    EXPECT_EQ(state.clipboard, text("b"));
    // Removing b at index 1 moves the If from 2 to 1. The selection is cleared, as its path would
    // now name the If.
    run_block_command(state, list, BlockCommand::Delete, "", start);
    EXPECT_FALSE(state.selection);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<block::If>(list[1].b));
}

// One frame of the page's history: the frame-start text, a command, an edit, the change check.
void frame(BlockEditorState& state, std::vector<Block>& list, BlockCommand command, double now,
           bool had_focus = false, const std::function<void(std::vector<Block>&)>& edit = {}) {
    // Taken before the command runs, because Undo and Redo put this text on the opposite stack.
    const std::string start_text = block_list_text(list);
    // An empty baseline marks a history that has not started; filling it here keeps the first
    // frame from counting as a change.
    if (state.baseline.empty()) state.baseline = start_text;
    run_block_command(state, list, command, start_text, start);
    if (edit) edit(list);
    // Must come last, so that it sees what both the command and the edit did. It is told the
    // command because an Undo or Redo changes the list without being a new step.
    check_block_changes(state, list, command, had_focus, now);
}

TEST(BlockHistory, HundredAndOneChangesKeepAHundred) {
    BlockEditorState state;
    std::vector<Block> list;
    frame(state, list, BlockCommand::None, 0);
    for (int i = 0; i < 101; ++i) {
        // The changes come a second apart and without focus, so each is a step of its own.
        frame(state, list, BlockCommand::None, 10.0 + i, false,
              [i](std::vector<Block>& l) { l.push_back(text(std::to_string(i))); });
    }
    // Each step stores the list as it was before the change: the empty list, then {0}, up to
    // {0..99}, 101 snapshots in all. The oldest one is dropped to keep 100.
    ASSERT_EQ(state.undo.size(), 100u);
    EXPECT_EQ(state.undo.front(), block_list_text({text("0")}));  // the empty list is gone
}

TEST(BlockHistory, QuickTypingWithFocusIsOneStep) {
    BlockEditorState state;
    std::vector<Block> list{Block{block::Gold{Val{val::Num{5}}}}};
    // Makes an edit for frame() that writes n into the Gold amount, as typing into its field
    // would.
    auto set = [](double n) {
        return [n](std::vector<Block>& l) { std::get<val::Num>(std::get<block::Gold>(l[0].b).amount.v).n = n; };
    };
    frame(state, list, BlockCommand::None, 0.0);
    // The changes are 0.5 and 0.7 seconds apart. The last comes 1.2 seconds after the first and
    // still joins the step, so the pause is measured from the latest change, not from the start of
    // the typing.
    frame(state, list, BlockCommand::None, 20.0, true, set(1));
    frame(state, list, BlockCommand::None, 20.5, true, set(12));
    frame(state, list, BlockCommand::None, 21.2, true, set(123));
    ASSERT_EQ(state.undo.size(), 1u);
    // The single step holds the list from before the first digit, so one Undo goes from 123 back
    // to 5.
    frame(state, list, BlockCommand::Undo, 22.0);
    EXPECT_EQ(std::get<val::Num>(std::get<block::Gold>(list[0].b).amount.v).n, 5);

    // With pauses of a second, every digit is a step of its own.
    BlockEditorState slow;
    std::vector<Block> other{Block{block::Gold{Val{val::Num{5}}}}};
    frame(slow, other, BlockCommand::None, 0.0);
    frame(slow, other, BlockCommand::None, 20.0, true, set(1));
    // Exactly one second after the change before, which is already enough to start a new step.
    frame(slow, other, BlockCommand::None, 21.0, true, set(12));
    frame(slow, other, BlockCommand::None, 22.5, true, set(123));
    EXPECT_EQ(slow.undo.size(), 3u);
}

TEST(BlockHistory, UndoThenRedoRestoresExactlyAndAddsNoStep) {
    BlockEditorState state;
    std::vector<Block> list = sample();
    frame(state, list, BlockCommand::None, 0);
    // Nothing to go back to, so the list stays and no entry is left for Redo either.
    frame(state, list, BlockCommand::Undo, 1);  // empty stack: nothing
    EXPECT_EQ(list, sample());
    EXPECT_TRUE(state.redo.empty());
    frame(state, list, BlockCommand::None, 5, false, [](std::vector<Block>& l) { l.erase(l.begin()); });
    const std::vector<Block> edited = list;
    ASSERT_EQ(state.undo.size(), 1u);
    // Set so that the check below can show Undo clearing it: a path chosen in one list may name
    // another block in the restored one.
    state.selection = BlockPath{0};
    frame(state, list, BlockCommand::Undo, 6);
    EXPECT_EQ(list, sample());
    EXPECT_FALSE(state.selection);
    EXPECT_TRUE(state.undo.empty());
    EXPECT_EQ(state.redo.size(), 1u);
    frame(state, list, BlockCommand::Redo, 7);
    EXPECT_EQ(list, edited);
    // One entry, not two: Redo puts back the step that Undo took, and the change check adds none
    // for it.
    EXPECT_EQ(state.undo.size(), 1u);
    EXPECT_TRUE(state.redo.empty());
    // The baseline has to follow the restored list, or the next frame would take the difference
    // for a new edit.
    EXPECT_EQ(state.baseline, block_list_text(edited));
    frame(state, list, BlockCommand::Redo, 8);  // empty stack: nothing
    EXPECT_EQ(list, edited);

    // A change right after an Undo empties the redo stack.
    frame(state, list, BlockCommand::Undo, 9);
    // The Undo just before left one entry to redo; a new edit makes that way forward invalid.
    frame(state, list, BlockCommand::None, 10, false, [](std::vector<Block>& l) { l.push_back(text("z")); });
    EXPECT_TRUE(state.redo.empty());
}

// An Undo or Redo that the campaign's limits refuse: the frame puts the list back as it stood, and
// the history forgets the step, so that the command's next use goes on past the refused state and
// the way back the other way is as it was.
TEST(BlockHistory, AStepBackOrForwardThatTheLimitsRefuseIsForgotten) {
    // Both directions run through the same steps, with the refused stack and the opposite one
    // swapped.
    for (const BlockCommand refused : {BlockCommand::Undo, BlockCommand::Redo}) {
        SCOPED_TRACE(refused == BlockCommand::Undo ? "undo" : "redo");
        BlockEditorState state;
        std::vector<Block> list = {text("a"), text("b"), text("c")};
        const std::vector<Block> three = list;
        frame(state, list, BlockCommand::None, 0);
        // Going from {a, b, c} to {b, c} to {c} gives three distinct states, so the position in
        // the history can be read from the list.
        const auto drop_first = [](std::vector<Block>& l) { l.erase(l.begin()); };
        frame(state, list, BlockCommand::None, 5, false, drop_first);
        const std::vector<Block> two = list;
        frame(state, list, BlockCommand::None, 10, false, drop_first);
        const std::vector<Block> one = list;
        // Back to two blocks; from there the history holds three behind and one ahead.
        frame(state, list, BlockCommand::Undo, 15);
        // The middle state, with one step in each direction, is needed to test both refusals.
        ASSERT_EQ(list, two);
        // The step to three blocks (or forward to one) is refused and taken back, as the frame does.
        frame(state, list, refused, 20);
        // The command itself does carry the step out; refusing it is the caller's part, played by
        // the next two lines.
        ASSERT_NE(list, two);
        list = two;
        // It gets the state but not the list, so putting the list back is left to the caller. The
        // baseline must return to the two-block text, or the next change check would see a
        // difference.
        forget_refused_step(state);
        EXPECT_EQ(state.baseline, block_list_text(two));
        // The other way goes where it went before the refused step.
        const BlockCommand other = refused == BlockCommand::Undo ? BlockCommand::Redo : BlockCommand::Undo;
        // The refused step had put the two-block text on this stack. Had it stayed there, this
        // command would lead to two blocks again instead of to one or three.
        frame(state, list, other, 25);
        EXPECT_EQ(list, refused == BlockCommand::Undo ? one : three);
        // And past the refused state there is nothing more that way.
        frame(state, list, refused, 30);
        EXPECT_EQ(list, two);
        EXPECT_TRUE((refused == BlockCommand::Undo ? state.undo : state.redo).empty());
    }
}

TEST(BlockHistory, AnUnreadableSnapshotLeavesTheList) {
    BlockEditorState state;
    std::vector<Block> list = sample();
    state.undo = {"not json"};
    state.baseline = block_list_text(list);
    // Called without frame(), so that the change check does not touch the baseline. The bad text
    // is taken as the baseline and the current list goes to the redo stack, as with a readable
    // snapshot, but the blocks stay.
    run_block_command(state, list, BlockCommand::Undo, state.baseline, start);
    EXPECT_EQ(list, sample());
    EXPECT_EQ(state.baseline, "not json");
    EXPECT_EQ(state.redo.size(), 1u);
}

// ---- drag and drop ---------------------------------------------------------------------

DropTarget target(BlockPath list, Rect r, size_t index) { return DropTarget{std::move(list), r, index}; }

TEST(BlockDrop, TheLongestPathWinsAndTheLaterOneOnATie) {
    const std::vector<DropTarget> targets = {
        target({}, {0, 0, 100, 50}, 0),
        target({2, 0}, {10, 10, 50, 20}, 1),
        target({2, 1}, {10, 10, 50, 20}, 0),  // overlaps the one before, same length: later wins
        target({}, {0, 40, 100, 50}, 3),
    };
    struct Case {
        const char* name;
        float x, y;
        // Decides what a point on no target means: the end of the list over the canvas, no place
        // at all elsewhere.
        bool over_canvas;
        std::optional<DropPlace> place;
    };
    // At (30, 20) the outer target and both nested ones match; the longer paths win and the later
    // of the two takes the tie. (60, 30) is the nested rectangles' far corner, 10 + 50 and 10 +
    // 20. At (50, 45) the nested ones have ended, and the two outer ones overlap between 40 and
    // 50.
    const Case cases[] = {
        {"outer only", 5, 5, true, DropPlace{{}, 0}},
        {"nested over outer", 30, 20, true, DropPlace{{2, 1}, 0}},
        {"edges count", 60, 30, true, DropPlace{{2, 1}, 0}},
        {"overlap of two outer: later", 50, 45, true, DropPlace{{}, 3}},
        {"no target over the canvas: end", 500, 500, true, DropPlace{{}, 7}},
        {"no target outside the canvas", 500, 500, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 7 is the top-level list's end index, which the case with no target over the canvas
        // gets back.
        EXPECT_EQ(drop_place(targets, c.x, c.y, c.over_canvas, 7), c.place);
    }
}

// Builds the state in the middle of a drag. The block belongs to the drag and to no list; from and
// index say where a Moved block goes back to.
BlockEditorState dragging(BlockDragKind kind, Block b, BlockPath from = {}, size_t index = 0) {
    BlockEditorState state;
    state.drag = BlockDrag{kind, std::move(b), std::move(from), index};
    return state;
}

TEST(BlockDrop, ReleasingTheBlock) {
    struct Case {
        const char* name;
        BlockDragKind kind;
        std::optional<DropPlace> place;
        bool over_palette;
        std::vector<std::string> top;  // messages of the top-level list after the drop
        std::optional<BlockPath> selection;
    };
    // The palette wins over a place and discards the block, new or moved. Without a place a new
    // block vanishes, while a moved one returns to its old index, here 1 between a and b. An index
    // past the end is cut to the end: 99 becomes 3. A path that leads to no list, like one into
    // the Message a, loses even a moved block.
    const Case cases[] = {
        {"new onto a place", BlockDragKind::New, DropPlace{{}, 1}, false, {"a", "x", "b", ""}, BlockPath{1}},
        {"index past the end appends", BlockDragKind::New, DropPlace{{}, 99}, false, {"a", "b", "", "x"}, BlockPath{3}},
        {"new over the palette", BlockDragKind::New, DropPlace{{}, 1}, true, {"a", "b", ""}, std::nullopt},
        {"moved over the palette", BlockDragKind::Moved, std::nullopt, true, {"a", "b", ""}, std::nullopt},
        {"new with no place", BlockDragKind::New, std::nullopt, false, {"a", "b", ""}, std::nullopt},
        {"moved with no place returns", BlockDragKind::Moved, std::nullopt, false, {"a", "x", "b", ""}, std::nullopt},
        {"a place naming no list", BlockDragKind::Moved, DropPlace{{0, 0}, 0}, false, {"a", "b", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Block> list = sample();
        BlockEditorState state = dragging(c.kind, text("x"), {}, 1);
        release_block_drag(state, list, c.place, c.over_palette, start);
        std::vector<std::string> top;
        // The If has no message and shows up as an empty string, so its position is checked as
        // well.
        for (const Block& b : list) top.push_back(std::holds_alternative<block::Message>(b.b) ? message_of(b) : "");
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(state.selection, c.selection);
        // The drag ends in each case, whether or not the block found a place.
        EXPECT_EQ(state.drag.kind, BlockDragKind::None);
    }
}

TEST(BlockDrop, IntoTheStartOfARepeatBody) {
    std::vector<Block> list{Block{block::Repeat{Val{val::Num{3}}, {text("in")}}}};
    BlockEditorState state = dragging(BlockDragKind::New, text("x"));
    // {0, 0} is the body of the Repeat at index 0. The new selection is that list path with the
    // index added, {0, 0, 0}, and the old first block moves down.
    release_block_drag(state, list, DropPlace{{0, 0}, 0}, false, start);
    EXPECT_EQ(state.selection, (BlockPath{0, 0, 0}));
    EXPECT_EQ(message_of(std::get<block::Repeat>(list[0].b).body[0]), "x");
}

TEST(BlockDrop, CanvasEventsTakeDeleteAndSelect) {
    std::vector<Block> list = sample();
    BlockEditorState state;
    // The events are applied in order, so the last Select decides the selection, although the
    // Delete between them clears it.
    apply_canvas_events(state, list,
                        {{CanvasEventKind::Select, {1}}, {CanvasEventKind::Delete, {2, 1, 0}},
                         {CanvasEventKind::Select, {0}}});
    EXPECT_EQ(state.selection, (BlockPath{0}));
    EXPECT_EQ(std::get<block::If>(list[2].b).els.size(), 1u);
    // No block 7 exists: the list keeps its three blocks, but the selection on {0} is cleared all
    // the same.
    apply_canvas_events(state, list, {{CanvasEventKind::Delete, {7}}});
    EXPECT_FALSE(state.selection);
    EXPECT_EQ(list.size(), 3u);

    state.selection = BlockPath{0};
    // Unlike Delete, a Drag that names no block changes nothing and keeps the selection.
    apply_canvas_events(state, list, {{CanvasEventKind::Drag, {9}}});
    EXPECT_EQ(state.drag.kind, BlockDragKind::None);
    EXPECT_EQ(state.selection, (BlockPath{0}));
    // A Drag takes the block out of its list at once and splits its path into the list {2, 0} and
    // the index 0, the place it returns to if it is dropped nowhere.
    apply_canvas_events(state, list, {{CanvasEventKind::Drag, {2, 0, 0}}});
    EXPECT_EQ(state.drag.kind, BlockDragKind::Moved);
    EXPECT_EQ(state.drag.from_list, (BlockPath{2, 0}));
    EXPECT_EQ(state.drag.from_index, 0u);
    EXPECT_EQ(state.drag.block, text("t0"));
    EXPECT_FALSE(state.selection);
    EXPECT_TRUE(std::get<block::If>(list[2].b).then.empty());
}

}  // namespace
}  // namespace bm
