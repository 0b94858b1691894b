// Tests of the tools' price texts.
#include "ui/cost_lines.h"

#include <gtest/gtest.h>

#include "base/lang.h"

namespace bm {
namespace {

// Compares the price text of a tool with the expected English string, one table row for each case.
// The language is selected first because the rows with translated texts are built from it.
TEST(CostLines, EnglishTexts) {
    select_language("en");
    struct Row {
        Tool tool;
        std::string text;
    };
    // Tower 9 reads the same as tower 0, and an empty text stands for a tool without a price to
    // show.
    const std::vector<Row> rows = {
        {{ToolTag::Tower, 2, 0}, "350 gold (upgrades 300 / 450), 8 mana per shot"},
        {{ToolTag::Tower, 0, 0}, "250 gold (upgrades 200 / 300)"},
        {{ToolTag::Tower, 9, 0}, "250 gold (upgrades 200 / 300)"},
        {{ToolTag::Tower, 3, 0}, tr_args("best.cost_rune", {"800", "1200"})},
        {{ToolTag::Siege, 1, 0}, tr_args("cost.gold_wood", {"350", "25"})},
        {{ToolTag::Siege, 0, 0}, "250 gold, 15 wood"},
        {{ToolTag::Forge, 9, 0}, "110 forge work"},
        {{ToolTag::Spell, 4, 0}, "100 mana"},
        {{ToolTag::Wall, 0, 0}, "50 gold/tile"},
        {{ToolTag::Dig, 0, 0}, ""},
        {{ToolTag::Room, 0, 3}, ""},
        {{ToolTag::Order, 1, 0}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(tool_cost_text(row.tool), row.text);
    }
}

}  // namespace
}  // namespace bm
