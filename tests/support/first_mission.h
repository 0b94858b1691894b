// first_mission: the built-in campaign's first mission won as a player wins it, with the mouse.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/dungeon_player.h"

namespace bm::test {

// The campaign's first mission from a dungeon of six creatures to its last step: the way on to
// the west gate of the knights' fort and an attack mark inside it; when the knights have fallen,
// imps enough to claim the fort.
inline void take_first_mission_fort_with_creatures(DungeonPlayer& p) {
    // The fort's west gate on this mission's map, and the floor inside it.
    const TilePoint gate{38, 33};
    ASSERT_TRUE(is_walkable_tile(p.tile(gate.x, gate.y)));
    ASSERT_TRUE(p.dig_to(gate));
    ASSERT_TRUE(p.wait_until([&] { return p.tile(gate.x, gate.y).o == Side::Player; }, 1500));
    p.order_attack(43, 33);
    // The knights fall; imps summoned at the gate for those they killed.
    const auto knights_stand = [&p] {
        return std::any_of(p.state.game.ents.begin(), p.state.game.ents.end(), [](const Ent& e) { return e.alive && e.hero; });
    };
    ASSERT_TRUE(p.wait_until([&] { return !knights_stand(); }, 1500)) << "the knights still stand";
    if (p.imps() < 2) {
        const std::optional<DigRun> spot = free_floor(p.state.game, 1, 1, gate);
        ASSERT_TRUE(spot);
        p.summon_imps(spot->from.x, spot->from.y, 2);
    }
}

// The campaign's first mission up to its last step: a way dug to the portal, a lair and a
// garden; once six creatures have come, the fort taken as above.
inline void take_first_mission_fort(DungeonPlayer& p) {
    const TilePoint portal = p.state.game.map.portals.at(0);
    ASSERT_TRUE(p.dig_to(portal));
    ASSERT_TRUE(p.build_room(lair_slot, 3, 2));
    ASSERT_TRUE(p.build_room(farm_slot, 3, 2));
    ASSERT_TRUE(p.wait_until([&] { return p.creatures() >= 6; }, 3000)) << "the creatures did not come";
    take_first_mission_fort_with_creatures(p);
}

// ...and its win: the imps claim the fort to its shard.
inline void win_first_mission(DungeonPlayer& p) {
    take_first_mission_fort(p);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(p.wait_until([&] { return p.state.game.state == 1; }, 3000)) << "the shard was not taken";
}

}  // namespace bm::test
