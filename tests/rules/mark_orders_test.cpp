// Tests of the orders toward guard and attack marks: timing, tidying, guard posts and the
// sharing of attackers among the attack marks.
#include "rules/mark_orders.h"

#include "worker_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::Drawn;

// A 7 x 7 floor of the player's with creatures added by the tests.
Drawn own_ground() {
    return Drawn({"PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP"});
}

TEST(MarkOrders, RunOnceASecondAndOnlyWithMarks) {
    Drawn d = own_ground();
    const size_t c = d.add(UnitKind::Ogre, 0, 0);
    d.game.marks_t = 0.03f;
    update_mark_orders(d.game);
    EXPECT_FLOAT_EQ(d.game.marks_t, 0.01f);
    update_mark_orders(d.game);
    EXPECT_LT(d.game.marks_t, 0.0f);  // no marks: the clock just runs down
    d.game.guard_marks = {at(3, 3)};
    update_mark_orders(d.game);
    EXPECT_EQ(d.game.marks_t, 1.0f);
    EXPECT_EQ(d.unit(c).job.kind, JobKind::Guard);
}

TEST(MarkOrders, TidyingDropsMarksOnLostGround) {
    Drawn d({"PPbbdE"});
    d.tile(2, 0).o = Side::Player;
    d.tile(3, 0).o = Side::Player;
    d.tile(1, 0).o = Side::Rival1;
    d.game.guard_marks = {at(0, 0), at(1, 0), at(2, 0)};
    // An attack mark may lie on any door, locked or not, but not on a wall.
    d.game.attack_marks = {at(3, 0), at(4, 0), at(1, 0), at(5, 0)};
    update_mark_orders(d.game);
    EXPECT_EQ(d.game.guard_marks, (std::vector<TileIndex>{at(0, 0)}));
    EXPECT_EQ(d.game.attack_marks, (std::vector<TileIndex>{at(3, 0), at(4, 0), at(1, 0)}));
}

TEST(MarkOrders, ThreeGuardsPerMarkTheFirstOnTheMark) {
    Drawn d = own_ground();
    std::vector<size_t> creatures;
    for (int i = 0; i < 4; ++i) creatures.push_back(d.add(UnitKind::Ogre, 6, i));
    d.unit(creatures[0]).job = job_of(JobKind::Rest);
    d.game.guard_marks = {at(3, 3)};
    update_mark_orders(d.game);
    // The nearest first: (6, 3), then (6, 2) and (6, 1).
    EXPECT_EQ(d.unit(creatures[3]).job, job_at(JobKind::Guard, at(3, 3)));
    EXPECT_EQ(d.tile(3, 3).r, d.unit(creatures[3]).id + 1);
    EXPECT_EQ(d.unit(creatures[3]).timer, 1000000000.0f);
    EXPECT_FALSE(d.unit(creatures[3]).path.empty());
    EXPECT_EQ(d.unit(creatures[2]).job.kind, JobKind::Guard);
    EXPECT_EQ(d.unit(creatures[1]).job.kind, JobKind::Guard);
    EXPECT_EQ(d.unit(creatures[0]).job.kind, JobKind::Rest);
    // The next spots are the nearest free ones: (3, 2) then (2, 3), both at distance 1.
    EXPECT_EQ(d.unit(creatures[2]).job.target, at(3, 2));
    EXPECT_EQ(d.unit(creatures[1]).job.target, at(2, 3));
}

TEST(MarkOrders, AGuardNearTwoMarksCountsForBoth) {
    Drawn d = own_ground();
    const size_t g = d.add(UnitKind::Ogre, 3, 3);
    d.unit(g).job = job_at(JobKind::Guard, at(3, 3));
    for (int i = 0; i < 2; ++i) d.unit(d.add(UnitKind::Ogre, 0, i)).job = job_at(JobKind::Guard, at(2, 3 + i));
    const size_t idle = d.add(UnitKind::Ogre, 6, 6);
    d.game.guard_marks = {at(3, 3), at(4, 3)};
    update_mark_orders(d.game);
    EXPECT_EQ(d.unit(idle).job.kind, JobKind::None);
}

TEST(MarkOrders, WeakOrBusyCreaturesDoNotGuard) {
    Drawn d = own_ground();
    const size_t weak = d.add(UnitKind::Ogre, 3, 4);
    d.unit(weak).hp = 25.0f;
    const size_t rallying = d.add(UnitKind::Ogre, 3, 5);
    d.unit(rallying).job = job_of(JobKind::Rally);
    const size_t worker = d.add(UnitKind::Worker, 3, 2);
    d.game.guard_marks = {at(3, 3)};
    update_mark_orders(d.game);
    EXPECT_EQ(d.unit(weak).job.kind, JobKind::None);
    EXPECT_EQ(d.unit(rallying).job.kind, JobKind::Rally);
    EXPECT_EQ(d.unit(worker).job.kind, JobKind::None);
}

// A creature lying down on its way to an attack, off its bed, is on the attack and is not taken to
// stand guard; one asleep in its own bed is.
TEST(MarkOrders, ACreatureAsleepOnItsWayIsNotTakenToGuard) {
    Drawn d = own_ground();
    const size_t napping = d.add(UnitKind::Ogre, 3, 4);
    d.unit(napping).bed = at(0, 6);
    d.unit(napping).job = job_at(JobKind::Sleep, at(3, 4));
    const size_t in_bed = d.add(UnitKind::Ogre, 6, 6);
    d.unit(in_bed).bed = at(6, 6);
    d.unit(in_bed).job = job_at(JobKind::Sleep, at(6, 6));
    d.game.guard_marks = {at(3, 3)};
    update_mark_orders(d.game);
    EXPECT_EQ(d.unit(napping).job, job_at(JobKind::Sleep, at(3, 4)));
    EXPECT_EQ(d.unit(in_bed).job.kind, JobKind::Guard);
}

TEST(MarkOrders, AttackersAreSharedAmongTheMarks) {
    Drawn d = own_ground();
    const size_t a = d.add(UnitKind::Ogre, 0, 0);
    const size_t b = d.add(UnitKind::Ogre, 0, 1);
    const size_t c = d.add(UnitKind::Ogre, 0, 2);
    d.game.attack_marks = {at(0, 6), at(1, 0)};
    update_mark_orders(d.game);
    // Quota 2: a and b go to the nearer mark (1, 0); c goes to the mark with room left.
    EXPECT_EQ(d.unit(a).job, job_at(JobKind::March, at(1, 0)));
    EXPECT_EQ(d.unit(b).job, job_at(JobKind::March, at(1, 0)));
    EXPECT_EQ(d.unit(c).job, job_at(JobKind::March, at(0, 6)));
    EXPECT_EQ(d.unit(c).repath, 0.0f);
}

TEST(MarkOrders, RestingTiredAndHurtCreaturesStayHome) {
    Drawn d = own_ground();
    const size_t resting = d.add(UnitKind::Ogre, 0, 0);
    d.unit(resting).job = job_of(JobKind::Rest);
    const size_t eating = d.add(UnitKind::Ogre, 0, 1);
    d.unit(eating).job = job_of(JobKind::Eat);
    const size_t tired = d.add(UnitKind::Ogre, 0, 2);
    d.unit(tired).energy = 0.15f;
    const size_t hurt = d.add(UnitKind::Ogre, 0, 3);
    d.unit(hurt).hp = 50.0f;
    const size_t studying = d.add(UnitKind::Mage, 0, 4);
    d.unit(studying).job = job_of(JobKind::Study);
    d.game.attack_marks = {at(6, 6)};
    update_mark_orders(d.game);
    EXPECT_EQ(d.unit(resting).job.kind, JobKind::Rest);
    EXPECT_EQ(d.unit(eating).job.kind, JobKind::Eat);
    EXPECT_EQ(d.unit(tired).job.kind, JobKind::None);
    EXPECT_EQ(d.unit(hurt).job.kind, JobKind::None);
    EXPECT_EQ(d.unit(studying).job.kind, JobKind::March);
}

}  // namespace
}  // namespace bm
