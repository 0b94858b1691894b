// Tests of the worker's search for a trap crate and of a unit hammering at a door.
#include "rules/traps.h"

#include "worker_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::Drawn;

Trap crate(uint32_t id, TileIndex at_tile, uint8_t stage = 1, uint32_t carrier = 0) {
    Trap t;
    t.id = id;
    t.stage = stage;
    t.crate_tile = at_tile;
    t.carrier = carrier;
    return t;
}

TEST(PathToTrapCrate, TheNearestFreeWaitingCrate) {
    Drawn d({"......."});
    d.game.traps = {crate(1, at(6, 0)), crate(2, at(2, 0), 2), crate(3, at(1, 0), 1, 9), crate(4, at(4, 0)),
                    crate(5, at(4, 0))};
    const std::optional<CrateRoute> route = path_to_trap_crate(d.game, at(0, 0));
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(route->trap, 4u);  // the first of the two equally near
    EXPECT_EQ(route->path.size(), 4u);
    d.game.traps = {crate(1, at(6, 0))};
    d.tile(3, 0).k = TileKind::Rock;
    EXPECT_FALSE(path_to_trap_crate(d.game, at(0, 0)).has_value());
}

TEST(DoorAttacked, OnlyAnInstalledDoorHoldsAUnit) {
    Drawn d({".D"});
    const size_t u = d.add(UnitKind::Knight, 0, 0, 1);
    EXPECT_FALSE(door_attacked(d.game, d.unit(u), at(1, 0), 0.02f));
    Trap door;
    door.kind = TrapKind::WoodDoor;
    door.tile = at(1, 0);
    door.stage = 2;
    d.game.traps.push_back(door);
    EXPECT_FALSE(door_attacked(d.game, d.unit(u), at(1, 0), 0.02f));
    EXPECT_FALSE(d.unit(u).working);
    d.game.traps[0].stage = 3;
    d.game.traps[0].hp = 1.0f;
    int steps = 0;
    while (!d.game.traps.empty() && steps < 1000) {
        EXPECT_TRUE(door_attacked(d.game, d.unit(u), at(1, 0), 0.02f));
        ++steps;
    }
    EXPECT_TRUE(d.game.traps.empty());
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Floor);
    EXPECT_EQ(d.game.log.back().key, "msg.door_broken");
}

}  // namespace
}  // namespace bm
