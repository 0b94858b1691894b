// The palette's data: kind names, categories and colours, and the 23 new blocks, each of which
// writes and reads back equal and meets the checker with the problems pinned here.
#include "editor/block_palette.h"

#include "base/json_record.h"
#include "gfx/recording_gfx.h"
#include "script/blocks.h"
#include "script/checker.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Pins what the palette offers and how it looks, against literal values. Kind names are the
// thread: a palette row names a kind, new_palette_block turns it into a default block, and
// block_kind_name and block_category lead from the block back to the row. The default blocks then
// go through the JSON writer, the reader and the script checker. Box drawing is tested apart from
// that, by recording the draw calls and comparing them by index, so the order of drawing is pinned
// too. The tests share no state.
TEST(BlockPalette, CategoriesAndColours) {
    EXPECT_EQ(block_category(Block{block::Until{}}), "logic");
    EXPECT_EQ(block_category(Block{block::Gold{}}), "world");
    EXPECT_EQ(block_category(Block{block::Hint{}}), "say");
    EXPECT_EQ(block_category(Block{block::AddVar{}}), "vars");
    EXPECT_EQ(block_category(Block{block::Lose{}}), "mission");
    EXPECT_EQ(block_kind_name(Block{block::DoUntil{}}), "dountil");
    EXPECT_EQ(block_kind_name(Block{block::TalentXp{}}), "talentxp");
    const Color mission = unit_color(0.55f, 0.47f, 0.14f);
    // Names that are no category fall back to the mission colour. The match is case-sensitive, so
    // "Mission" gets this colour as an unknown name, just like the empty string.
    for (const char* name : {"mission", "", "Mission", "other"}) {
        const Color c = block_category_colour(name);
        EXPECT_EQ(std::tie(c.r, c.g, c.b, c.a), std::tie(mission.r, mission.g, mission.b, mission.a)) << name;
    }
    const Color units = block_category_colour("units");
    EXPECT_EQ(units.r, unit_to_byte(0.58f));
    EXPECT_EQ(units.g, unit_to_byte(0.2f));
}

// Walks palette_rows once and checks that category numbers never fall, so the rows of one category
// stand together; equal neighbours are fine. A row's category number is an index into
// block_categories, which must agree with the category worked out from the block itself.
TEST(BlockPalette, TheRowsCoverEveryKindOnceInCategoryOrder) {
    std::vector<std::string_view> kinds;
    uint8_t last = 0;
    for (const PaletteRow& row : palette_rows) {
        EXPECT_GE(row.category, last) << row.kind;
        last = row.category;
        std::optional<Block> b = new_palette_block(row.kind);
        // Stops the test here on an unknown kind, since the lines below dereference the optional.
        ASSERT_TRUE(b) << row.kind;
        EXPECT_EQ(block_kind_name(*b), row.kind);
        EXPECT_EQ(block_category(*b), block_categories[row.category]);
        kinds.push_back(row.kind);
    }
    // std::unique only finds equal neighbours, hence the sort; it returns the old end exactly when
    // no kind occurs twice. The order of the rows was checked in the loop, so sorting loses
    // nothing.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(std::unique(kinds.begin(), kinds.end()), kinds.end());
    EXPECT_FALSE(new_palette_block("Message"));
}

// Takes a fresh block through three steps: written text equal to the pinned JSON, reading back to
// an equal block, and the checker's problem keys. The comparison is on exact text, so a change in
// field order or in number style, 1.0 against 1, fails here. Defaults with an empty text, zone,
// trigger or variable name give one problem, while the others, including loops with empty bodies,
// give none.
TEST(BlockPalette, NewBlocksWriteReadBackAndMeetTheChecker) {
    struct Case {
        const char* kind;
        const char* json;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"message", R"({"b":"Message","text":""})", {"blk.err_text"}},
        {"objective", R"({"b":"Objective","text":""})", {"blk.err_text"}},
        {"hint", R"({"b":"Hint","text":""})", {"blk.err_text"}},
        {"spawn", R"({"b":"Spawn","side":1,"kind":"Knight","count":{"v":"Num","n":1.0},"level":{"v":"Num","n":1.0},"place":{"p":"Core"},"name":""})", {}},
        {"wave", R"({"b":"Wave","count":{"v":"Num","n":1.0}})", {}},
        {"kill", R"({"b":"Kill","zone":"","side":1})", {"blk.err_zone"}},
        {"terrain", R"({"b":"Terrain","zone":"","kind":"floor"})", {"blk.err_zone"}},
        {"reveal", R"({"b":"Reveal","zone":""})", {"blk.err_zone"}},
        {"camera", R"({"b":"Camera","zone":""})", {"blk.err_zone"}},
        {"gold", R"({"b":"Gold","amount":{"v":"Num","n":500.0}})", {}},
        {"mana", R"({"b":"Mana","amount":{"v":"Num","n":100.0}})", {}},
        {"weather", R"({"b":"Weather","kind":"storm","secs":{"v":"Num","n":0.0}})", {}},
        {"talentxp", R"({"b":"TalentXp","amount":{"v":"Num","n":300.0}})", {}},
        {"if", R"({"b":"If","cond":{"v":"Cmp","op":">","a":{"v":"Gold"},"b":{"v":"Num","n":1000.0}},"then":[],"els":[]})", {}},
        {"repeat", R"({"b":"Repeat","times":{"v":"Num","n":3.0},"body":[]})", {}},
        {"until", R"({"b":"Until","cond":{"v":"Cmp","op":">","a":{"v":"Gold"},"b":{"v":"Num","n":1000.0}},"body":[]})", {}},
        {"dountil", R"({"b":"DoUntil","cond":{"v":"Cmp","op":">","a":{"v":"Gold"},"b":{"v":"Num","n":1000.0}},"body":[]})", {}},
        {"wait", R"({"b":"Wait","secs":{"v":"Num","n":5.0}})", {}},
        {"trigger", R"({"b":"Trigger","name":"","on":true})", {"blk.err_trigger"}},
        {"setvar", R"({"b":"SetVar","name":"","value":{"v":"Num","n":0.0}})", {"blk.err_var"}},
        {"addvar", R"({"b":"AddVar","name":"","value":{"v":"Num","n":1.0}})", {"blk.err_var"}},
        {"win", R"({"b":"Win"})", {}},
        {"lose", R"({"b":"Lose"})", {}},
    };
    const CheckContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::optional<Block> b = new_palette_block(c.kind);
        ASSERT_TRUE(b);
        const std::string text = json_to_text(*b);
        EXPECT_EQ(text, c.json);
        Result<Block> back = json_from_text<Block>(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, *b);
        std::vector<BlockProblem> problems;
        BlockPath path;
        // The checker gets a list of one block and an empty starting path, so a problem it reports
        // must carry the path {0}.
        check_blocks({*b}, context, path, problems);
        std::vector<std::string> keys;
        for (const BlockProblem& p : problems) {
            EXPECT_EQ(p.path, BlockPath{0});
            keys.push_back(p.key);
        }
        // Compares the whole list, so an additional problem fails as surely as a missing one.
        EXPECT_EQ(keys, c.problems);
    }
}

// Draws one box with both frames at scale 2 and reads back seven calls: the light edge is call 1,
// the dark edge call 2, then notch, tab and the two frames. The edge colours come from the fill:
// 0.5 x 1.3 = 0.65 for the light green and 0.8 x 0.6 = 0.48 for the dark red.
TEST(BlockPalette, BoxEdgesAndFrames) {
    RecordingGfx gfx;
    const Color fill = unit_color(0.8f, 0.5f, 0.2f, 0.85f);
    draw_block_box(gfx, {10, 20, 100, 30}, fill, true, true, 2.0f);
    const auto& calls = gfx.calls;
    ASSERT_EQ(calls.size(), 7u);
    const Color light = calls[1].color, dark = calls[2].color;
    EXPECT_EQ(light.r, 255);  // 0.8 x 1.3 is clamped to 1
    EXPECT_EQ(light.g, unit_to_byte(0.65f));
    EXPECT_EQ(dark.r, unit_to_byte(0.48f));
    EXPECT_EQ(light.a, fill.a);  // the edges keep the box's alpha
    EXPECT_EQ(dark.a, fill.a);
    // The box ends at 20 + 30 = 50, so the dark edge starts 3 above its bottom.
    EXPECT_EQ(calls[2].rect.y, 47.0f);
    EXPECT_EQ(calls[3].rect.x, 58.0f);  // the notch, scaled
    EXPECT_EQ(calls[4].rect.y, 50.0f);  // the tab hangs below
    // The selection frame inside the search highlight frame.
    EXPECT_EQ(calls[5].op, GfxOp::DrawRectLines);
    // One pixel outside the box's left edge at 10; the outer frame starts 3 outside, which makes
    // it 100 + 2 x 3 = 106 wide.
    EXPECT_EQ(calls[5].rect.x, 9.0f);
    EXPECT_EQ(calls[5].value, 3.0f);
    EXPECT_EQ(calls[6].rect.x, 7.0f);
    EXPECT_EQ(calls[6].rect.w, 106.0f);
    EXPECT_EQ(calls[6].value, 2.0f);
}

}  // namespace
}  // namespace bm
