// The deepest script the block editor accepts still saves and reads back, in a campaign file and
// in a saved game; one level more would not read, so the editor refuses it.
#include "editor/block_commands.h"

#include "editor/block_canvas.h"
#include "editor/block_value_editor.h"
#include "editor_fixture.h"

#include "campaign/campaign_doc.h"
#include "campaign/custom_mission.h"
#include "save/save_file.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

Block empty_repeat() { return Block{block::Repeat{Val{val::Num{2}}, {}}}; }

// Nests Repeats through the editor's insertion until it refuses one; returns the list and the
// path of the innermost body.
std::vector<Block> deepest(ScriptTarget target, BlockPath& body) {
    std::vector<Block> list;
    body.clear();
    while (auto placed = insert_block(list, body, 0, empty_repeat(), target)) {
        body = *placed;
        body.push_back(0);
    }
    return list;
}

void nest_one_more(std::vector<Block>& list, const BlockPath& body) {
    list_at(list, body)->push_back(empty_repeat());
}

CampaignDoc campaign_with_trigger(std::vector<Block> script) {
    CampaignDoc doc = new_campaign_doc();
    if (doc.missions.empty()) add_mission(doc);
    TriggerDoc t;
    t.name = "deep";
    t.kind = TriggerKind{trigger::Timer{60.0, false}};
    t.script = std::move(script);
    doc.missions[0].scripts.triggers.push_back(std::move(t));
    return doc;
}

TEST(BlockDepth, TheDeepestAcceptedTriggerScriptSavesAndReadsBack) {
    BlockPath body;
    std::vector<Block> list = deepest(ScriptTarget{ScriptTargetKind::Trigger, 0}, body);
    ASSERT_GT(body.size(), 100u);
    EXPECT_FALSE(insertion_fits(empty_repeat(), body, ScriptTarget{ScriptTargetKind::Trigger, 0}));

    CampaignDoc doc = campaign_with_trigger(list);
    Result<CampaignDoc> back = parse_campaign(campaign_to_json(doc));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->missions[0].scripts, doc.missions[0].scripts);

    Game game = start_custom_mission(doc.missions[0], 0, 7, false);
    ASSERT_TRUE(game.script);
    SaveRead read = read_save(write_save(game));
    ASSERT_TRUE(read.save) << read.detail;
    EXPECT_EQ(read.save->game.script->scripts.triggers[0].script, list);

    // One level more, built behind the editor's back, no longer reads.
    nest_one_more(list, body);
    CampaignDoc deeper = campaign_with_trigger(list);
    EXPECT_FALSE(parse_campaign(campaign_to_json(deeper)));
    Game deeper_game = start_custom_mission(deeper.missions[0], 0, 7, false);
    EXPECT_FALSE(read_save(write_save(deeper_game)).save);
}

TEST(BlockDepth, TheSpecialScriptsSitTwoLevelsHigher) {
    BlockPath trigger_body, start_body;
    (void)deepest(ScriptTarget{ScriptTargetKind::Trigger, 0}, trigger_body);
    std::vector<Block> list = deepest(ScriptTarget{ScriptTargetKind::Start, 0}, start_body);
    EXPECT_EQ(start_body.size(), trigger_body.size() + 2);

    CampaignDoc doc = new_campaign_doc();
    if (doc.missions.empty()) add_mission(doc);
    doc.missions[0].scripts.start = list;
    Game game = start_custom_mission(doc.missions[0], 0, 7, false);
    SaveRead read = read_save(write_save(game));
    ASSERT_TRUE(read.save) << read.detail;
    nest_one_more(list, start_body);
    doc.missions[0].scripts.start = list;
    EXPECT_FALSE(parse_campaign(campaign_to_json(doc)));
}

TEST(BlockDepth, ARefusedPasteOrDropLeavesTheList) {
    const ScriptTarget target{ScriptTargetKind::Trigger, 0};
    BlockPath body;
    std::vector<Block> list = deepest(target, body);
    const std::vector<Block> before = list;

    BlockEditorState state;
    state.clipboard = empty_repeat();
    BlockPath innermost(body.begin(), body.end() - 1);  // the innermost Repeat
    state.selection = innermost;
    run_block_command(state, list, BlockCommand::Paste, "", target);  // beside it: fits
    EXPECT_NE(list, before);
    list = before;

    // Dropping a Repeat into the innermost body is one level too deep: a new one is discarded,
    // a moved one goes home.
    state.selection.reset();
    state.drag = BlockDrag{BlockDragKind::New, empty_repeat(), {}, 0};
    release_block_drag(state, list, DropPlace{body, 0}, false, target);
    EXPECT_EQ(list, before);
    EXPECT_FALSE(state.selection);

    std::vector<Block> with_extra = before;
    with_extra.push_back(Block{block::Win{}});
    list = with_extra;
    state = BlockEditorState{};
    state.drag = BlockDrag{BlockDragKind::Moved, empty_repeat(), {}, 1};
    release_block_drag(state, list, DropPlace{body, 0}, false, target);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], empty_repeat());
}

// Picking "not" again and again in an If's condition nests it deeper each time; the value editor
// refuses the pick that would make the script unreadable, so the deepest one still saves.
TEST(BlockDepth, TheValueEditorRefusesAConditionTooDeep) {
    const ScriptTarget target{ScriptTargetKind::Trigger, 0};
    BlockPath body;
    std::vector<Block> list = deepest(target, body);
    // The deepest body that still takes an If, five levels up from the innermost.
    BlockPath at(body.begin(), body.end() - 10);
    const Block start{block::If{Val{val::Bool{true}}, {}, {}}};
    const std::optional<BlockPath> if_path = insert_block(list, at, 0, start, target);
    ASSERT_TRUE(if_path);

    EditorState ed = editor_test::state_at();
    const BitmapFont font = editor_test::full_font();
    RecordingGfx gfx;
    BlockContext context;
    context.target = target;
    std::vector<CanvasEvent> events;
    std::vector<DropTarget> targets;
    uint64_t slot = 1;
    size_t picks = 0;
    bool refused = false;
    for (; picks < 200 && !refused; ++picks) {
        std::vector<Block>* holder = list_at(list, at);
        ASSERT_NE(holder, nullptr);
        const Block before = (*holder)[0];
        ed.pick = WidgetPick{value_widget_id(*if_path, slot, ValueWidget::Kind), 3};  // "not"
        (void)draw_block_list(gfx, ed.block_editor, ed, font, *holder, at, 0.0f, 0.0f, 1200.0f, context, events,
                              targets);
        editor_test::next_frame(ed);
        gfx.calls.clear();
        refused = (*holder)[0] == before;
        slot = nested_slot(slot, 2);
    }
    ASSERT_TRUE(refused) << picks << " picks all taken";
    EXPECT_GT(picks, 3u);

    CampaignDoc doc = campaign_with_trigger(list);
    Result<CampaignDoc> back = parse_campaign(campaign_to_json(doc));
    ASSERT_TRUE(back) << back.error();
    Game game = start_custom_mission(doc.missions[0], 0, 7, false);
    SaveRead read = read_save(write_save(game));
    ASSERT_TRUE(read.save) << read.detail;
}

}  // namespace
}  // namespace bm
