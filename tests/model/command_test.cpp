// Tests of the packed command acts: each payload reads back as it was built.
#include "model/command.h"

#include <gtest/gtest.h>

#include <limits>

namespace bm {
namespace {

// Builds each act with its maker and reads it back through the matching accessor, expecting the
// very same values.
TEST(CommandAct, PayloadsReadBack) {
    // The int32_t limits and a negative coordinate show that no field is narrowed or loses its
    // sign.
    const TileRect r{-5, 7, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    const CommandAct room = act_with_rect(CommandTag::Room, r, 4);
    EXPECT_EQ(act_rect(room), r);
    EXPECT_EQ(room.arg, 4);

    const CommandAct tower = act_with_tile(CommandTag::Tower, {3, -2}, 2);
    EXPECT_EQ(act_tile(tower), (TilePoint{3, -2}));

    const CommandAct cast = act_with_point(CommandTag::Cast, {12.25f, -0.5f}, 8);
    EXPECT_EQ(act_point(cast), (MapPoint{12.25f, -0.5f}));

    // An id this high would come back changed from a signed or float payload.
    EXPECT_EQ(act_unit(act_with_unit(CommandTag::Slap, 0xFFFFFFF0u)), 0xFFFFFFF0u);

    const CommandAct attack = act_attack({1.5f, 2.5f}, 17u);
    EXPECT_EQ(act_point(attack), (MapPoint{1.5f, 2.5f}));
    EXPECT_EQ(act_attack_unit(attack), 17u);
    EXPECT_FALSE(act_attack_unit(act_attack({1.5f, 2.5f}, std::nullopt)).has_value());
    EXPECT_NE(act_attack({1, 1}, 0u), act_attack({1, 1}, std::nullopt));  // unit 0 is not "no unit"

    const CommandAct gold = act_send_gold(3, 250);
    EXPECT_EQ(gold.arg, 3);
    EXPECT_EQ(act_amount(gold), 250u);
    EXPECT_EQ(command_tag_name(CommandTag::CancelOrders), "CancelOrders");
    // Talent is 23, so 24 is the value just after it; a tag without a name must read as "?" rather
    // than index past the names.
    EXPECT_EQ(command_tag_name(static_cast<CommandTag>(24)), "?");
    EXPECT_EQ(command_tag_name(static_cast<CommandTag>(255)), "?");
    EXPECT_EQ(static_cast<int>(CommandTag::Talent), 23);
}

}  // namespace
}  // namespace bm
