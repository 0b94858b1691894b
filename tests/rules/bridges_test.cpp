// Tests of worn bridges: mending the wear and the search for a bridge to mend.
#include "rules/bridges.h"

#include "worker_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::Drawn;

TEST(MendBridgeWear, LowersByAQuarterOfTheWork) {
    Drawn d({"."});
    d.game.bridgework.wear = {TileTimer{at(0, 0), 0.5f}};
    EXPECT_TRUE(mend_bridge_wear(d.game, at(0, 0), 1.0f));
    EXPECT_FLOAT_EQ(d.game.bridgework.wear[0].t, 0.25f);
    EXPECT_FALSE(mend_bridge_wear(d.game, at(0, 0), 2.0f));
    EXPECT_TRUE(d.game.bridgework.wear.empty());
    EXPECT_FALSE(mend_bridge_wear(d.game, at(0, 0), 1.0f));
}

TEST(BridgeNeedsMending, OwnWornBridgesThatDoNotBurn) {
    struct Case {
        const char* what;
        Side owner;
        bool burning;
        bool expected;
    };
    const Case cases[] = {
        {"own worn bridge", Side::Player, false, true},
        {"burning", Side::Player, true, false},
        {"another side's", Side::Rival1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"P.P"});
        d.tile(1, 0).k = TileKind::Bridge;
        d.tile(1, 0).o = c.owner;
        d.game.bridgework.wear = {TileTimer{at(1, 0), 0.4f}};
        if (c.burning) d.game.bridgework.burning = {TileTimer{at(1, 0), 1.0f}};
        EXPECT_EQ(bridge_needs_mending(d.game, at(0, 0)).has_value(), c.expected);
        EXPECT_EQ(bridge_needs_mending(d.game, at(1, 0)).has_value(), c.expected);
        EXPECT_FALSE(bridge_needs_mending(d.game, at(2, 0)).has_value() && !c.expected);
    }
}

}  // namespace
}  // namespace bm
