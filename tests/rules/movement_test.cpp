// Tests of a unit's step along its path: speeds, doors, drawbridges, flyers and digging through.
#include "rules/movement.h"

#include "rules/tile_changes.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bm {
namespace {

using test::at;
using test::Drawn;

// A worker covers 3.2 tiles a second, or 0.064 in a step of 0.02 s. One tile takes 1 / 0.064 =
// 15.6 steps, hence 16, and the last is cut short so that the unit stops exactly on the centre.
TEST(StepAlongPath, WorkerCrossesATileInSixteenSteps) {
    Drawn d({"..."});
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.unit(u).path = {at(1, 0)};
    int steps = 0;
    // The cap of 100 keeps a unit that fails to arrive from hanging the test.
    while (!d.unit(u).path.empty() && steps < 100) {
        EXPECT_TRUE(step_along_path(d.game, d.unit(u), 0.02f));
        ++steps;
    }
    EXPECT_EQ(steps, 16);
    EXPECT_EQ(d.unit(u).x, 1.5f);
    EXPECT_EQ(d.unit(u).y, 0.5f);
    EXPECT_TRUE(d.unit(u).moving);
    // The step that arrives still counts as moving. The next call finds an empty path and reports
    // that there is nothing to do.
    EXPECT_FALSE(step_along_path(d.game, d.unit(u), 0.02f));
}

// Slowness multiplies the speed by 0.55 and hunger by 0.8, and the two combine: a kobold makes
// 0.02 * 2.6 * 0.55 * 0.8 = 0.02288. Hunger does not slow a worker. The comparison is exact, so
// even a change in the order of the factors can break it.
TEST(StepAlongPath, SpeedBySlowAndHunger) {
    struct Case {
        const char* what;
        UnitKind kind;
        float slow;
        float hunger;
        float step;  // in single precision, factor by factor onto dt x speed
    };
    const float dt = 0.02f;
    const Case cases[] = {
        {"knight", UnitKind::Knight, 0, 0, dt * 1.9f},
        {"slowed knight", UnitKind::Knight, 1, 0, dt * 1.9f * 0.55f},
        {"hungry kobold of the seat", UnitKind::Kobold, 0, 2.5f, dt * 2.6f * 0.8f},
        {"slowed hungry kobold", UnitKind::Kobold, 1, 2.5f, dt * 2.6f * 0.55f * 0.8f},
        {"hungry worker", UnitKind::Worker, 0, 2.5f, dt * 3.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"....."});
        const size_t u = d.add(c.kind, 0, 0);
        d.unit(u).slow = c.slow;
        d.unit(u).hunger = c.hunger;
        // From the map's edge straight toward a centre, so the new x is the step itself.
        d.unit(u).x = 0.0f;
        d.unit(u).path = {at(4, 0)};
        step_along_path(d.game, d.unit(u), dt);
        EXPECT_EQ(d.unit(u).x, c.step);
        EXPECT_EQ(d.unit(u).face, 1.0f);
    }
}

// The middle tile is the one under test, and the path goes on beyond it. Who is walking matters as
// much as the tile: a locked door stops the player's creature, while a hero passes where no door
// is installed.
TEST(StepAlongPath, DoorsDrawbridgesAndWater) {
    struct Case {
        const char* what;
        char next;
        UnitKind kind;
        bool hero;
        SideIndex side;
        bool moves;
    };
    const Case cases[] = {
        {"own creature through an unlocked door", 'D', UnitKind::Kobold, false, 0, true},
        {"own creature at a locked door", 'd', UnitKind::Kobold, false, 0, false},
        {"hero at a door tile with no door installed", 'd', UnitKind::Knight, true, 1, true},
        {"lowered drawbridge", 'B', UnitKind::Kobold, false, 0, true},
        {"raised drawbridge stops a creature", 'b', UnitKind::Kobold, false, 0, false},
        {"raised drawbridge stops a hero", 'b', UnitKind::Knight, true, 1, false},
        {"raised drawbridge stops a flyer", 'b', UnitKind::Bat, false, 0, false},
        {"bat over lava", 'L', UnitKind::Bat, false, 0, true},
        {"kobold at lava", 'L', UnitKind::Kobold, false, 0, false},
        {"own creature never digs", 'E', UnitKind::Kobold, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({std::string(".") + c.next + "."});
        const size_t u = d.add(c.kind, 0, 0, c.side);
        d.unit(u).hero = c.hero;
        d.unit(u).path = {at(1, 0), at(2, 0)};
        const bool busy = step_along_path(d.game, d.unit(u), 0.02f);
        EXPECT_EQ(busy, c.moves);
        // A refused step throws away the whole path, including the tile behind the obstacle, so
        // the unit must choose a new way. One step is too short to reach the first tile, so a unit
        // that moves still has its path.
        EXPECT_EQ(d.unit(u).path.empty(), !c.moves);
        EXPECT_EQ(d.unit(u).x > 0.5f, c.moves);
    }
}

TEST(StepAlongPath, OwnCreatureLeavesALockedDoorItStandsIn) {
    Drawn d({".d."});
    const size_t u = d.add(UnitKind::Kobold, 1, 0);
    d.unit(u).x = 1.2f;
    // The path begins with the tile the unit already stands in. The lock must not count for that
    // tile, or a creature caught in the doorway when it was locked could not get out.
    d.unit(u).path = {at(1, 0), at(2, 0)};
    EXPECT_TRUE(step_along_path(d.game, d.unit(u), 0.02f));
    EXPECT_GT(d.unit(u).x, 1.2f);
}

TEST(StepAlongPath, HeroHammersAtAnInstalledDoor) {
    Drawn d({".D."});
    Trap door;
    door.id = 50;
    door.kind = TrapKind::WoodDoor;
    door.tile = at(1, 0);
    // The entry in traps is what makes the door an obstacle to the hero; without one he walks
    // through, as the table above shows.
    door.stage = 3;
    door.hp = 400.0f;
    d.game.traps.push_back(door);
    const size_t u = d.add(UnitKind::Knight, 0, 0, 1);
    d.unit(u).hero = true;
    d.unit(u).path = {at(1, 0)};
    // Two seconds of game time. Each step reports the hero as busy although he stays at x = 0.5,
    // because hammering counts as progress along the path.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(step_along_path(d.game, d.unit(u), 0.02f));
    EXPECT_EQ(d.unit(u).x, 0.5f);
    EXPECT_TRUE(d.unit(u).working);
    EXPECT_LT(d.game.traps[0].hp, 400.0f);
}

// Strikes a digging unit needs to open one tile, counted as the tile's hit points fall.
int strikes_to_dig(UnitKind kind, bool hero, SideIndex side, char ground, float hp) {
    Drawn d({std::string(".") + ground});
    d.tile(1, 0).h = hp;
    const size_t u = d.add(kind, 0, 0, side);
    d.unit(u).hero = hero;
    d.unit(u).path = {at(1, 0)};
    int strikes = 0;
    // The tile stops being diggable once it opens, which ends the loop. If the cap ran out first,
    // the check for Floor below would fail.
    for (int i = 0; i < 100000 && is_diggable(d.tile(1, 0)); ++i) {
        const float before = d.tile(1, 0).h;
        EXPECT_TRUE(step_along_path(d.game, d.unit(u), 0.02f));
        // Most steps pass between strikes and leave the hit points alone. The strike that opens
        // the tile is recognised by the tile no longer being diggable, since what its hit points
        // hold afterwards need not differ from before.
        if (d.tile(1, 0).h != before || !is_diggable(d.tile(1, 0))) ++strikes;
    }
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Floor);
    EXPECT_EQ(d.unit(u).x, 0.5f);  // digging does not move the unit
    return strikes;
}

TEST(StepAlongPath, DiggingThroughByKindAndTile) {
    struct Case {
        const char* what;
        UnitKind kind;
        bool hero;
        SideIndex side;
        char ground;
        float hp;
        int strikes;
    };
    // Strikes are the hit points divided by the damage of one strike, rounded up. The dwarf takes
    // 20 for 12 points, about 0.6 each, and the battle mage 8, about 1.5 each; steel gives way to
    // the knight by about 0.05 at a time.
    const Case cases[] = {
        {"dwarf on reinforced earth", UnitKind::Dwarf, true, 1, 'R', 12, 20},
        {"battle mage on reinforced earth", UnitKind::BattleMage, true, 1, 'R', 12, 8},
        {"knight on steel", UnitKind::Knight, true, 1, 'S', 10, 200},
        {"giant on earth", UnitKind::Giant, true, 1, 'E', 6, 3},
        {"rival ogre without a master on earth", UnitKind::Ogre, false, 2, 'E', 6, 6},
        {"rival ram on gold", UnitKind::Ram, false, 3, 'G', 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(strikes_to_dig(c.kind, c.hero, c.side, c.ground, c.hp), c.strikes);
    }
}

TEST(StepAlongPath, ARivalWithAMasterDoesNotDig) {
    Drawn d({".E"});
    MasterState rival;
    rival.side = 2;
    // This entry is the difference from the ogre in the table above, which is on the same side and
    // digs through the same ground. With a master the ogre gives up its path instead.
    d.game.masters.push_back(rival);
    const size_t u = d.add(UnitKind::Ogre, 0, 0, 2);
    d.unit(u).path = {at(1, 0)};
    EXPECT_FALSE(step_along_path(d.game, d.unit(u), 0.02f));
    EXPECT_TRUE(d.unit(u).path.empty());
}

}  // namespace
}  // namespace bm
