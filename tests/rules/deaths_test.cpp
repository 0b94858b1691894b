// Tests of units cleared from a tile that changed under them.
#include "rules/deaths.h"

#include "worker_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::Drawn;

TEST(ClearUnitsFromTile, StepAsideNorthFirstOrBurn) {
    Drawn d({"W.W", "WWW", "WWW"});
    const size_t walker = d.add(UnitKind::Kobold, 1, 1);
    const size_t bat = d.add(UnitKind::Bat, 1, 1);
    clear_units_from_tile(d.game, at(1, 1));
    EXPECT_EQ(d.unit(walker).x, 1.5f);
    EXPECT_EQ(d.unit(walker).y, 0.5f);
    EXPECT_EQ(d.unit(bat).y, 1.5f);  // flyers are not touched

    d.tile(1, 0).k = TileKind::Water;
    d.unit(walker).y = 1.5f;
    clear_units_from_tile(d.game, at(1, 1));
    EXPECT_FALSE(d.unit(walker).alive);
    EXPECT_EQ(d.unit(walker).bane, bane_water);
}

TEST(ClearUnitsFromTile, LavaBurnsAtOnce) {
    Drawn d({"...", ".L.", "..."});
    const size_t walker = d.add(UnitKind::Kobold, 1, 1);
    clear_units_from_tile(d.game, at(1, 1));
    EXPECT_FALSE(d.unit(walker).alive);
    EXPECT_EQ(d.unit(walker).bane, bane_lava);
}

TEST(KillUnit, FreesTheUnitsClaims) {
    Drawn d({"...."});
    const size_t carrier = d.add(UnitKind::Worker, 0, 0);
    const size_t prisoner = d.add(UnitKind::Knight, 1, 0, 1);
    d.unit(prisoner).captive = 2;
    d.unit(prisoner).carrier = d.unit(carrier).id;
    d.tile(3, 0).r = d.unit(carrier).id + 1;
    d.tile(2, 0).b = d.unit(carrier).id + 1;
    kill_unit(d.game, carrier);
    EXPECT_FALSE(d.unit(carrier).alive);
    EXPECT_EQ(d.tile(3, 0).r, 0u);
    EXPECT_EQ(d.tile(2, 0).b, 0u);
    EXPECT_EQ(d.unit(prisoner).captive, 1);
    EXPECT_EQ(d.unit(prisoner).carrier, 0u);
}

}  // namespace
}  // namespace bm
