// Tests of the tool table, tool descriptions and availability.
#include "ui/tools.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "model/game.h"

namespace bm {
namespace {

// Slot 0 is both the first tool's own slot and the answer for a tool that does not exist, so a
// caller cannot tell the two apart by the slot alone. Arguments past a tag's range still get an
// icon from tool_info: room 200, for one, has icon 182.
TEST(Tools, SlotsOfToolsAndIconsFromTheVariant) {
    EXPECT_EQ(tool_slot(Tool{ToolTag::Room, 0, 13}), 44u);
    EXPECT_EQ(tool_slot(Tool{ToolTag::Spell, 8, 0}), 48u);
    EXPECT_EQ(tool_slot(Tool{ToolTag::Tower, 1, 0}), 15u);
    EXPECT_EQ(tool_slot(Tool{ToolTag::Tower, 0, 0}), 14u);
    EXPECT_EQ(tool_slot(Tool{ToolTag::Siege, 7, 0}), 0u);  // no such tool
    EXPECT_EQ(tool_info(Tool{ToolTag::Room, 0, 200}).icon, 182u);
    EXPECT_EQ(tool_info(Tool{ToolTag::Spell, 8, 0}).icon, 194u);
    EXPECT_EQ(tool_info(Tool{ToolTag::Forge, 9, 0}).icon, 157u);
    // The round trip also proves that no two slots hold the same tool: a repeat would map back to
    // one slot and fail for the other.
    for (uint64_t slot = 0; slot < tool_table_size; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(tool_slot(tool_at_slot(slot)), slot);
    }
}

// The initialisers are tag, arg and room. A Room compares room and ignores arg, Tower and Order
// compare arg, and Dig ignores both, so a value left over in an unused field must not make two
// tools differ.
TEST(Tools, EqualityLooksOnlyAtTheVariantsArgument) {
    EXPECT_EQ((Tool{ToolTag::Dig, 3, 9}), (Tool{ToolTag::Dig, 0, 0}));
    EXPECT_EQ((Tool{ToolTag::Room, 5, 2}), (Tool{ToolTag::Room, 0, 2}));
    EXPECT_FALSE((Tool{ToolTag::Room, 0, 2}) == (Tool{ToolTag::Room, 0, 3}));
    EXPECT_FALSE((Tool{ToolTag::Tower, 0, 0}) == (Tool{ToolTag::Tower, 1, 0}));
    EXPECT_EQ((Tool{ToolTag::Order, 1, 7}), (Tool{ToolTag::Order, 1, 0}));
}

TEST(Tools, DescriptionsAreTranslatedByIdAndARoomAboveTwelveIsTheAltar) {
    select_language("en");
    const ToolInfo altar = tool_info(Tool{ToolTag::Room, 0, 99});
    EXPECT_EQ(altar.name, tr("room.altar"));
    EXPECT_EQ(altar.label, tr("tool.altar.label"));
    EXPECT_EQ(tool_info(Tool{ToolTag::Order, 1, 0}).name, tr("tool.order_guard.name"));
    EXPECT_EQ(tool_info(tool_at_slot(0)).label, "Dig");
}

// A fresh Game limits nothing. A mission's tool list then decides for the slots it covers, and
// slots past its end, here 20 and up, stay available.
TEST(Tools, AvailabilityFollowsKnownThenTheMissionsTools) {
    Game game;
    for (uint64_t slot = 0; slot < tool_table_size; ++slot) EXPECT_TRUE(tool_available(game, slot));
    game.mission = MissionState{};
    game.mission->tools.assign(20, false);
    game.mission->tools[3] = true;
    for (uint64_t slot = 0; slot < tool_table_size; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(tool_available(game, slot), slot >= 20 || slot == 3);
    }
    // A filled known list replaces the mission's: slot 3 is refused though the mission allows it,
    // and slot 10, past the end of known, is available though the mission refuses it.
    game.known.assign(10, false);
    game.known[7] = true;
    EXPECT_TRUE(tool_available(game, 7));
    EXPECT_FALSE(tool_available(game, 3));
    EXPECT_TRUE(tool_available(game, 10));
}

TEST(Tools, SiegeEnginesNeedAForgeOnlyInThePalette) {
    Game game;
    EXPECT_TRUE(tool_available(game, 51));
    EXPECT_FALSE(tool_available_in_palette(game, 50));
    EXPECT_FALSE(tool_available_in_palette(game, 51));
    EXPECT_TRUE(tool_available_in_palette(game, 49));
    // One forge in the room counts is enough to bring the siege slots into the palette.
    game.counts[8] = 1;
    EXPECT_TRUE(tool_available_in_palette(game, 51));
}

TEST(Tools, CategoriesCoverEverySlotOnce) {
    std::vector<int> seen(tool_table_size, 0);
    for (size_t c = 0; c < tool_category_count; ++c) {
        for (uint64_t slot : tool_category(c).slots) ++seen[slot];
    }
    for (uint64_t slot = 0; slot < tool_table_size; ++slot) EXPECT_EQ(seen[slot], 1) << slot;
    EXPECT_EQ(tool_category(2).slots.size(), 17u);
}

}  // namespace
}  // namespace bm
