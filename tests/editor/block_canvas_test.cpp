// The block canvas: layout that settles over a frame, drop targets, the one event a click makes,
// search matches, the pickers and the value editor's fields.
#include "editor/block_canvas.h"

#include "base/lang.h"
#include "editor/block_palette.h"
#include "editor/block_value_editor.h"
#include "editor/widgets.h"
#include "editor_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using namespace editor_test;

// Draws block lists into a recording gfx and checks what comes out: the returned height, the
// events and drop targets, the drawn calls and the changed state. The Canvas fixture keeps its
// EditorState from one draw to the next, so a test sets a click, a pick or typed text and the next
// draw acts on it, editing the blocks in place. The pickers and the value editor are also called
// directly with a FlowCursor. A widget id built from a block path and a slot number ties a pick or
// the focus to its widget.
struct Canvas {
    EditorState ed = state_at();
    RecordingGfx gfx;
    BitmapFont font = full_font();
    BlockContext context;
    std::vector<CanvasEvent> events;
    std::vector<DropTarget> targets;

    // Runs one whole frame: the outputs are emptied first so that they describe this frame alone,
    // popup input comes before the drawing, and next_frame closes the frame.
    float draw(std::vector<Block>& list, float x = 360.0f, float w = 896.0f) {
        events.clear();
        targets.clear();
        gfx.calls.clear();
        // Taken before the drawing, because a click handled in the draw can move the focus.
        ed.had_focus = ed.focus.has_value();
        run_popup_input(ed);
        const float h = draw_block_list(gfx, ed.block_editor, ed, font, list, {}, x, 67.2f, w, context, events, targets);
        next_frame(ed);
        return h;
    }
};

TEST(BlockCanvas, ANarrowMessageWrapsAndGrowsInTheNextFrame) {
    Canvas c;
    std::vector<Block> list{Block{block::Message{"hi"}}};
    // The first frame still reserves a single row, 35.2 plus a gap of 4, but stores the 2 lines it
    // counted under the block's path. The second frame reads that count: 2 * 35.2 + 4 = 74.4.
    const float first = c.draw(list, 360.0f, 300.0f);
    EXPECT_FLOAT_EQ(first, 35.2f + 4.0f);
    EXPECT_EQ(c.ed.block_editor.line_counts[line_count_key({0})], 2u);
    const float second = c.draw(list, 360.0f, 300.0f);
    EXPECT_FLOAT_EQ(second, 70.4f + 4.0f);

    // A wide canvas keeps one row, and an empty list takes 27.2.
    Canvas wide;
    EXPECT_FLOAT_EQ(wide.draw(list), 39.2f);
    std::vector<Block> empty;
    EXPECT_FLOAT_EQ(wide.draw(empty), 27.2f);
    // An empty list still needs one target, or no first block could be dropped into it.
    ASSERT_EQ(wide.targets.size(), 1u);
    EXPECT_EQ(wide.targets[0].index, 0u);
}

TEST(BlockCanvas, AnEmptyIfOffersBothBranches) {
    Canvas c;
    std::vector<Block> list{*new_palette_block("if")};
    c.draw(list);
    std::vector<std::pair<BlockPath, size_t>> got;
    for (const DropTarget& t : c.targets) got.emplace_back(t.list, t.index);
    // Each pair is a list's path and an insertion index. The outer list takes a drop before and
    // after the If, at 0 and 1; {0, 0} is the then list of block 0 and {0, 1} its else list. The
    // comparison fixes the order of the targets too.
    const std::vector<std::pair<BlockPath, size_t>> want = {{{}, 0}, {{}, 1}, {{0, 0}, 0}, {{0, 1}, 0}};
    EXPECT_EQ(got, want);
    const auto texts = drawn_texts(c.gfx.calls, c.font);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "drop blocks here"; }), 2);
}

TEST(BlockCanvas, OneEventPerClick) {
    // A Win block at (360, 67.2), 896 wide, 35.2 high: grip, delete mark and body.
    struct Case {
        const char* name;
        float x, y;
        std::vector<CanvasEventKind> events;
    };
    // The block spans 360 to 1256 across and 67.2 to 102.4 down, so 365 is at its left edge, 1245
    // at its right edge, and y 200 is below it.
    const Case cases[] = {
        {"grip", 365, 80, {CanvasEventKind::Drag}},
        {"delete mark", 1245, 80, {CanvasEventKind::Delete}},
        {"body", 700, 80, {CanvasEventKind::Select}},
        {"outside", 700, 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        std::vector<Block> list{Block{block::Win{}}};
        click_at(canvas.ed, c.x, c.y);
        canvas.draw(list);
        std::vector<CanvasEventKind> kinds;
        for (const CanvasEvent& e : canvas.events) {
            kinds.push_back(e.kind);
            EXPECT_EQ(e.path, BlockPath{0});
        }
        // Comparing the whole list shows that a hit on the grip or the delete mark does not select
        // the block as well.
        EXPECT_EQ(kinds, c.events);
    }
}

TEST(BlockCanvas, AClickOnAnInlineWidgetSelectsNothing) {
    Canvas c;
    std::vector<Block> list{Block{block::Message{""}}};
    c.draw(list);
    click_at(c.ed, 600, 80);  // inside the text field
    c.draw(list);
    EXPECT_TRUE(c.events.empty());
    // The text field took the click: the focus is on widget 0 of block {0}, and no Select event
    // was made.
    EXPECT_EQ(c.ed.focus, block_widget_id({0}, 0));
}

TEST(BlockCanvas, SearchMatchesLabelsAndTexts) {
    EXPECT_TRUE(block_matches_search(Block{block::Gold{}}, "gold"));
    EXPECT_TRUE(block_matches_search(Block{block::Message{"Find the Gold"}}, "gold"));
    EXPECT_FALSE(block_matches_search(Block{block::Message{"nothing"}}, "gold"));
    // An empty search text matches nothing rather than everything.
    EXPECT_FALSE(block_matches_search(Block{block::Gold{}}, ""));
    block::Spawn spawn = std::get<block::Spawn>(new_palette_block("spawn")->b);
    spawn.place = Place{place::Zone{"Gate"}};
    // The place is matched in its written form, zone("Gate"), without regard to case.
    EXPECT_TRUE(block_matches_search(Block{spawn}, "zone(\"gate\")"));
    EXPECT_TRUE(block_matches_search(Block{spawn}, "knight"));
    // Case is ignored beyond ASCII too, including the accented last letter.
    EXPECT_TRUE(block_matches_search(Block{block::Reveal{"ΑΓΟΡΆ"}}, "αγορά"));
}

TEST(BlockCanvas, ProblemsAreOutlinedWithTheirMessageAsTooltip) {
    Canvas c;
    std::vector<Block> list{Block{block::Reveal{""}}};
    c.context.problems = {BlockProblem{{0}, "blk.err_zone"}};
    // The pointer rests on the block's body without a click, which is enough for the tooltip and
    // the help text.
    c.ed.mouse_x = 700;
    c.ed.mouse_y = 80;
    c.ed.tooltip.reset();
    c.events.clear();
    c.targets.clear();
    draw_block_list(c.gfx, c.ed.block_editor, c.ed, c.font, list, {}, 360, 67.2f, 896, c.context, c.events, c.targets);
    bool outlined = false;
    for (const GfxCall& call : c.gfx.calls) {
        // The outline starts at 358, two left of the block at 360. Red and green are compared as
        // bytes, the form in which the call records them.
        outlined = outlined || (call.op == GfxOp::DrawRectLines && call.value == 3.0f && call.rect.x == 358.0f &&
                                call.color.r == unit_to_byte(0.95f) && call.color.g == unit_to_byte(0.3f));
    }
    EXPECT_TRUE(outlined);
    ASSERT_TRUE(c.ed.tooltip);
    EXPECT_EQ(c.ed.block_editor.help, tr("blk.help.reveal"));
}

// Clicks the side button, which opens its popup within the same call, and counts the entries; 0
// means that no popup opened.
size_t side_entries(bool allow_any) {
    EditorState ed = state_at();
    RecordingGfx gfx;
    const BitmapFont font = full_font();
    FlowCursor flow{0, 100, 100, 100, 900};
    click_at(ed, 110, 110);
    int32_t side = 1;
    block_pick_side(gfx, ed, font, side, allow_any, {0}, 2, flow);
    return ed.popup ? ed.popup->entries.size() : 0;
}

TEST(BlockCanvas, PickersOfferTheirEntries) {
    EXPECT_EQ(side_entries(true), 6u);   // Kill
    EXPECT_EQ(side_entries(false), 5u);  // Spawn

    EditorState ed = state_at();
    RecordingGfx gfx;
    const BitmapFont font = full_font();
    FlowCursor flow{0, 100, 100, 100, 900};
    int32_t side = 7;
    // A pick can be set by hand, without opening a popup: the id names widget 2 of block {0}, and
    // 0 is the entry's index. With allow_any the first entry means any side, stored as -1.
    ed.pick = WidgetPick{block_widget_id({0}, 2), 0};
    block_pick_side(gfx, ed, font, side, true, {0}, 2, flow);
    EXPECT_EQ(side, -1);
    std::string kind = "Knight";
    // The same index means different things: entry 0 is the empty kind when any is allowed, and
    // Worker when it is not.
    ed.pick = WidgetPick{block_widget_id({0}, 3), 0};
    block_pick_unit_kind(gfx, ed, font, kind, true, {0}, 3, flow);
    EXPECT_EQ(kind, "");
    ed.pick = WidgetPick{block_widget_id({0}, 3), 0};
    block_pick_unit_kind(gfx, ed, font, kind, false, {0}, 3, flow);
    EXPECT_EQ(kind, "Worker");
    std::string zone;
    ed.pick = WidgetPick{block_widget_id({0}, 1), 1};
    block_pick_zone(gfx, ed, font, zone, {"gate", "hall"}, 1, {0}, flow);
    EXPECT_EQ(zone, "hall");
}

TEST(BlockCanvas, WeatherAndPlaceChoices) {
    Canvas c;
    std::vector<Block> list{*new_palette_block("weather"), *new_palette_block("spawn")};
    c.context.zones = {"gate"};
    c.draw(list);
    EXPECT_TRUE(any_text(c.gfx, c.font, "Storm"));
    // Widget 2 of the first block is the weather kind, whose entry 2 is fog; the draw writes it
    // into the list.
    c.ed.pick = WidgetPick{block_widget_id({0}, 2), 2};
    c.events.clear();
    c.targets.clear();
    draw_block_list(c.gfx, c.ed.block_editor, c.ed, c.font, list, {}, 360, 67.2f, 896, c.context, c.events, c.targets);
    EXPECT_EQ(std::get<block::Weather>(list[0].b).kind, "fog");
    // The path {1} sends this pick to the Spawn block, whose place becomes a zone with the one
    // name the context lists.
    c.ed.pick = WidgetPick{block_widget_id({1}, 5), 2};
    draw_block_list(c.gfx, c.ed.block_editor, c.ed, c.font, list, {}, 360, 67.2f, 896, c.context, c.events, c.targets);
    EXPECT_EQ(std::get<block::Spawn>(list[1].b).place, (Place{place::Zone{"gate"}}));
    // "hail" has no translated name, so its key is drawn instead. The old pick is cleared first so
    // that it plays no part in this draw.
    std::get<block::Weather>(list[0].b).kind = "hail";
    c.ed.pick.reset();
    c.gfx.calls.clear();
    draw_block_list(c.gfx, c.ed.block_editor, c.ed, c.font, list, {}, 360, 67.2f, 896, c.context, c.events, c.targets);
    EXPECT_TRUE(any_text(c.gfx, c.font, "weather.\u2026"));  // the key, shortened to the box
}

TEST(BlockValueEditor, KindPicksAndTypedNumbers) {
    EditorState ed = state_at();
    RecordingGfx gfx;
    const BitmapFont font = full_font();
    BlockContext context;
    BlockEditorState& state = ed.block_editor;
    const BlockPath path{0};
    auto draw = [&](Val& v, bool boolean) {
        // A fresh cursor for each draw keeps the widgets at the same spot.
        FlowCursor flow{0, 100, 100, 100, 1200};
        draw_value_editor(gfx, state, ed, font, v, boolean, path, 1, flow, context, [] { return true; });
        next_frame(ed);
    };

    Val v = *default_val("math");
    // Picking a kind replaces the whole value: the math default gives way to a number 0.
    ed.pick = WidgetPick{value_widget_id(path, 1, ValueWidget::Kind), 0};  // "num"
    draw(v, false);
    EXPECT_EQ(v, (Val{val::Num{0}}));

    const uint64_t field = value_widget_id(path, 1, ValueWidget::Number);
    v = Val{val::Num{3}};
    ed.focus = field;
    ed.caret = 1;  // as a click leaves it: at the end
    // The first draw with the focus copies the number into num_edit_text; typing then edits that
    // text, not the number.
    draw(v, false);
    EXPECT_EQ(state.num_edit_id, field);
    EXPECT_EQ(state.num_edit_text, "3");
    struct Step {
        const char32_t* typed;
        const char* text;
        double n;
    };
    // A comma works as the decimal sign, so "3,5" gives 3.5. "3,5x" is no number: the text stays
    // as typed and the value keeps 3.5.
    const Step steps[] = {{U",5", "3,5", 3.5}, {U"x", "3,5x", 3.5}};
    for (const Step& step : steps) {
        ed.typed = step.typed;
        draw(v, false);
        EXPECT_EQ(state.num_edit_text, step.text);
        EXPECT_EQ(std::get<val::Num>(v.v).n, step.n);
    }
    // Four characters long, like "3,5x" before it, so the caret at 4 is still at the end and the 9
    // makes "1e999", beyond the range of a double.
    state.num_edit_text = "1e99";
    ed.typed = U"9";
    draw(v, false);
    EXPECT_EQ(state.num_edit_text, "1e999");
    EXPECT_EQ(std::get<val::Num>(v.v).n, 3.5);  // not finite: nothing changes

    // A boolean slot offers the seven condition kinds; a new Cmp shows ( Gold > 1000 ).
    Val cond = *default_val("cmp");
    ed.focus.reset();
    gfx.calls.clear();
    draw(cond, true);
    for (const char* text : {"(", "Gold", ")"}) EXPECT_TRUE(any_text(gfx, font, text)) << text;
    click_at(ed, 105, 110);  // the kind button
    FlowCursor flow{0, 100, 100, 100, 1200};
    // Drawn without the lambda, so that next_frame does not run before the popup is checked.
    draw_value_editor(gfx, state, ed, font, cond, true, path, 1, flow, context, [] { return true; });
    ASSERT_TRUE(ed.popup);
    EXPECT_EQ(ed.popup->entries.size(), 7u);
}

}  // namespace
}  // namespace bm
