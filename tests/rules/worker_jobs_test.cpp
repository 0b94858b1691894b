// Tests of the worker jobs beside digging: prisoners, trap crates, tower repair, walls, bridges,
// reinforcing and helping.
#include "rules/worker_jobs.h"

#include "model/stats.h"
#include "rules/tile_changes.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::Drawn;

// ---- Carry ----------------------------------------------------------------------------------

// A worker at (0, 0), a captive hero at (x, 0) and a Prison cell of the player at (4, 0).
struct PrisonerScene {
    Drawn d{{"PPPPP"}};
    // The units are kept as indices into game.ents, which stay good when a later add lengthens the
    // list; a reference taken from unit() may not.
    size_t worker = 0;
    size_t prisoner = 0;

    // The prisoner is added first and so takes index 0 and the lower id. The tests below read
    // captive as 1 for a prisoner lying on the ground, 2 while it is carried and 3 once it is in
    // its cell.
    explicit PrisonerScene(int prisoner_x) {
        d.tile(4, 0).k = TileKind::Prison;
        prisoner = d.add(UnitKind::Knight, prisoner_x, 0, 1);
        d.unit(prisoner).hero = true;
        d.unit(prisoner).captive = 1;
        // One hit point out of 100, so that the healing on imprisonment shows up as a change.
        d.unit(prisoner).hp = 1.0f;
        worker = d.add(UnitKind::Worker, 0, 0);
    }
};

// The same scene is decided twice, and the kind of the tile at (4, 0) is what differs. Here the
// job comes out of the worker's decision; the other Carry tests set it by hand to reach the job's
// own step directly.
TEST(CarryJob, ADecisionTakesTheLyingPrisonerOnlyWithAFreeTortureCell) {
    PrisonerScene s(1);
    s.d.unit(s.worker).job = job_none();
    s.d.step(s.worker);
    EXPECT_NE(s.d.unit(s.worker).job.kind, JobKind::Carry);  // Prison cells alone do not count
    s.d.tile(4, 0).k = TileKind::Torture;
    // The first decision may have left a job, a path and a cooldown behind. With one of them still
    // set, the next step could go on with the old choice instead of deciding again.
    s.d.unit(s.worker).job = job_none();
    s.d.unit(s.worker).path.clear();
    s.d.unit(s.worker).think = 0.0f;
    s.d.step(s.worker);
    EXPECT_EQ(s.d.unit(s.worker).job, job_on(JobKind::Carry, s.d.unit(s.prisoner).id));
    // A prisoner's carrier is the plain id of the worker, with 0 for nobody. A trap's carrier in
    // the Install tests is a reservation_key instead, so the two fields are not interchangeable.
    EXPECT_EQ(s.d.unit(s.prisoner).carrier, s.d.unit(s.worker).id);
}

// From (0, 0) to (1, 0) the centres are one tile apart, which is within reach: a single step picks
// up, books the cell and lays the path to it. The loop then plays the walk.
TEST(CarryJob, PicksUpWithinReachBooksTheCellAndImprisons) {
    PrisonerScene s(1);
    const uint32_t id = s.d.unit(s.prisoner).id;
    s.d.unit(s.worker).job = job_on(JobKind::Carry, id);
    s.d.step(s.worker);
    EXPECT_EQ(s.d.unit(s.prisoner).captive, 2);
    // The cell stores the id plus one, so a prisoner with id 7 is booked as 8 and 0 is left to
    // mean an unbooked cell.
    EXPECT_EQ(s.d.tile(4, 0).b, id + 1);
    EXPECT_FALSE(s.d.unit(s.worker).path.empty());
    // The bound is 1000 steps of 0.02 s, or 20 seconds of play; a stuck worker then fails the
    // checks below instead of hanging the test.
    for (int i = 0; i < 1000 && s.d.unit(s.worker).job.kind == JobKind::Carry; ++i) {
        s.d.step(s.worker);
        if (s.d.unit(s.prisoner).captive == 2) {  // the unit step keeps it at its carrier
            s.d.unit(s.prisoner).x = s.d.unit(s.worker).x;
            s.d.unit(s.prisoner).y = s.d.unit(s.worker).y;
        }
    }
    EXPECT_EQ(s.d.unit(s.worker).job.kind, JobKind::None);
    EXPECT_EQ(s.d.unit(s.prisoner).captive, 3);
    EXPECT_EQ(s.d.unit(s.prisoner).carrier, 0u);
    EXPECT_EQ(s.d.unit(s.prisoner).hp, s.d.unit(s.prisoner).max_hp);
    EXPECT_EQ(s.d.unit(s.prisoner).torture_t, 0.0f);
    // The centre of the cell, 4 + 0.5.
    EXPECT_EQ(s.d.unit(s.prisoner).x, 4.5f);
}

// Three tiles are out of reach, so the step walks instead of picking up. The cell stays unbooked
// meanwhile, because the booking is made together with the pick-up.
TEST(CarryJob, WalksToAFarPrisonerFirst) {
    PrisonerScene s(3);
    s.d.unit(s.worker).job = job_on(JobKind::Carry, s.d.unit(s.prisoner).id);
    s.d.step(s.worker);
    EXPECT_EQ(s.d.unit(s.prisoner).captive, 1);
    EXPECT_EQ(s.d.tile(4, 0).b, 0u);
    EXPECT_EQ(s.d.unit(s.worker).job.kind, JobKind::Carry);
    EXPECT_GT(s.d.unit(s.worker).x, 0.5f);  // it set off in the same step
}

TEST(CarryJob, NoFreeCellLetsThePrisonerGo) {
    PrisonerScene s(1);
    // A value other than 0 that is not this prisoner's id plus one means that the cell, the one
    // cell on the map, is taken by somebody else.
    s.d.tile(4, 0).b = 99;
    // Set beforehand so that the 0 checked below proves a release. Without it the prisoner would
    // go on naming a worker that no longer has a job for it.
    s.d.unit(s.prisoner).carrier = s.d.unit(s.worker).id;
    s.d.unit(s.worker).job = job_on(JobKind::Carry, s.d.unit(s.prisoner).id);
    s.d.step(s.worker);
    EXPECT_EQ(s.d.unit(s.worker).job.kind, JobKind::None);
    EXPECT_EQ(s.d.unit(s.prisoner).carrier, 0u);
    EXPECT_EQ(s.d.unit(s.prisoner).captive, 1);
}

// The prisoner is already being carried, but no cell holds its id plus one. The worker does not
// book the free cell at (4, 0) afresh: within the step captive falls from 2 back to 1 and both
// sides of the link, job and carrier, are cleared.
TEST(CarryJob, ALostBookingDropsThePrisoner) {
    PrisonerScene s(0);
    s.d.unit(s.prisoner).captive = 2;
    s.d.unit(s.prisoner).carrier = s.d.unit(s.worker).id;
    s.d.unit(s.worker).job = job_on(JobKind::Carry, s.d.unit(s.prisoner).id);
    s.d.step(s.worker);
    EXPECT_EQ(s.d.unit(s.prisoner).captive, 1);
    EXPECT_EQ(s.d.unit(s.prisoner).carrier, 0u);
    EXPECT_EQ(s.d.unit(s.worker).job.kind, JobKind::None);
}

// ---- Install -------------------------------------------------------------------------------------

TEST(InstallJob, FetchesCarriesAndInstalls) {
    struct Case {
        const char* what;
        TrapKind kind;
        // What the site's tile is once the work is done: a door replaces the floor, while a trap
        // leaves the floor as it is.
        TileKind after;
    };
    const Case cases[] = {{"a door", TrapKind::IronDoor, TileKind::Door}, {"a trap", TrapKind::Spikes, TileKind::Floor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"PPPP"});
        d.tile(0, 0).k = TileKind::Forge;
        Trap trap;
        // Install jobs name a trap by this id, not by its place in game.traps.
        trap.id = 70;
        trap.kind = c.kind;
        trap.tile = at(3, 0);
        // Stage 1 is a crate lying at crate_tile, stage 2 a crate in a worker's hands and stage 3
        // a trap installed at tile.
        trap.stage = 1;
        trap.crate_tile = at(0, 0);
        d.game.traps.push_back(trap);
        // The worker starts one tile from the site and two from the crate, so it has to walk away
        // from the site before it can carry anything there.
        const size_t u = d.add(UnitKind::Worker, 2, 0);
        d.step(u);  // no job yet: the decision finds the crate
        ASSERT_EQ(d.unit(u).job, job_on(JobKind::Install, 70));
        EXPECT_EQ(d.game.traps[0].carrier, reservation_key(d.unit(u)));
        int steps = 0;
        while (d.unit(u).job.kind == JobKind::Install && steps < 2000) {
            d.step(u);
            ++steps;
        }
        EXPECT_EQ(d.game.traps[0].stage, 3);
        // The claim is given up at the end, or the finished trap would still count as some
        // worker's load.
        EXPECT_EQ(d.game.traps[0].carrier, 0u);
        EXPECT_EQ(d.tile(3, 0).k, c.after);
        EXPECT_EQ(d.tile(3, 0).rs, 0);
    }
}

// The rock at (2, 0) cuts the worker at (1, 0) off from the site at (3, 0). The crate goes from
// stage 2 back to 1 on the worker's own tile, with no carrier, so that it can be picked up again
// from there.
TEST(InstallJob, AnUnreachableSitePutsTheCrateDown) {
    Drawn d({"PP#P"});
    Trap trap;
    trap.id = 70;
    trap.tile = at(3, 0);
    trap.stage = 2;
    d.game.traps.push_back(trap);
    const size_t u = d.add(UnitKind::Worker, 1, 0);
    d.unit(u).job = job_on(JobKind::Install, 70);
    d.step(u);
    EXPECT_EQ(d.game.traps[0].stage, 1);
    EXPECT_EQ(d.game.traps[0].crate_tile, at(1, 0));
    EXPECT_EQ(d.game.traps[0].carrier, 0u);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
}

// The job ends, but the foreign key 999 has to survive: an ending that cleared the carrier without
// comparing keys would take the crate from the worker that holds it.
TEST(InstallJob, AnotherWorkersCrateIsLeftAlone) {
    Drawn d({"PP"});
    Trap trap;
    trap.id = 70;
    trap.stage = 1;
    trap.carrier = 999;
    d.game.traps.push_back(trap);
    const size_t u = d.add(UnitKind::Worker, 1, 0);
    d.unit(u).job = job_on(JobKind::Install, 70);
    d.step(u);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
    EXPECT_EQ(d.game.traps[0].carrier, 999u);
}

// ---- Repair ------------------------------------------------------------------------------------------

TEST(RepairJob, ALevelTwoCannonUpTo630AtThirtyASecond) {
    // The tower stands directly east of the worker, hence the face of 1 and no walk before the
    // first repair.
    Drawn d({"PTP"});
    Tower tower;
    tower.id = 8;
    tower.kind = TowerKind::Cannon;
    tower.tile = at(1, 0);
    tower.level = 2;
    tower.hp = 600.0f;
    d.game.towers.push_back(tower);
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.unit(u).job = job_on(JobKind::Repair, 8);
    d.step(u);
    // One step repairs 30 * 0.02 = 0.6 hit points.
    EXPECT_FLOAT_EQ(d.game.towers[0].hp, 600.6f);
    EXPECT_EQ(d.unit(u).face, 1.0f);
    EXPECT_TRUE(d.unit(u).working);
    // The missing 30 hit points take 30 / 0.6 = 50 steps. One was made above, which leaves 49,
    // give or take one for float rounding; the exact 630 after it shows that the last step is cut
    // off at the maximum.
    const int steps = d.work_until_idle(u);
    EXPECT_EQ(d.game.towers[0].hp, 630.0f);
    EXPECT_NEAR(steps, 49, 1);
}

// A Repair job does not walk by itself: set by hand three tiles away and without a path, it ends
// in its first step. This differs from Carry, which sets off towards a far prisoner.
TEST(RepairJob, TooFarOrGoneEndsTheJob) {
    Drawn d({"PPPT"});
    Tower tower;
    tower.id = 8;
    tower.tile = at(3, 0);
    tower.hp = 10.0f;
    d.game.towers.push_back(tower);
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.unit(u).job = job_on(JobKind::Repair, 8);
    d.step(u);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
    EXPECT_EQ(d.game.towers[0].hp, 10.0f);
}

// ---- RaiseWall --------------------------------------------------------------------------------------

TEST(RaiseWallJob, BuildsAReinforcedWallAndMovesUnitsOff) {
    Drawn d({"PPP", "PPP"});
    // The plan at (2, 1) is there to stay, which shows that finishing a wall removes the plan of
    // its own tile and no other.
    d.game.wall_plans = {WallPlan{at(1, 0), 0}, WallPlan{at(2, 1), 0}};
    d.game.torches = {Torch{at(1, 0), 0, true}, Torch{at(1, 1), 0, false}, Torch{at(2, 1), 0, true}};
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    // The kobold stands on the very tile that becomes a wall, with a path it has not walked yet.
    const size_t bystander = d.add(UnitKind::Kobold, 1, 0);
    d.unit(bystander).path = {at(2, 0)};
    d.unit(u).job = job_at(JobKind::RaiseWall, at(1, 0));
    const int steps = d.work_until_idle(u);
    // Three seconds of work at 0.02 s a step make 150 steps.
    EXPECT_NEAR(steps, 150, 1);
    const Tile& t = d.tile(1, 0);
    EXPECT_EQ(t.k, TileKind::Earth);
    EXPECT_EQ(t.o, Side::Player);
    EXPECT_TRUE(t.rf);
    // The same value as in the Reinforce test below: a raised wall needs no second job to become
    // hard.
    EXPECT_EQ(t.h, 12.0f);
    EXPECT_EQ(t.r, 0u);
    EXPECT_EQ(d.game.wall_plans, (std::vector<WallPlan>{WallPlan{at(2, 1), 0}}));
    // The first open neighbour, north being off the map, is east.
    EXPECT_EQ(d.unit(bystander).x, 2.5f);
    // The old path was laid from the tile the unit has just been moved off, so it is dropped along
    // with the move.
    EXPECT_TRUE(d.unit(bystander).path.empty());
    // The standing torch on the tile and the wall torch lighting it from the south go.
    EXPECT_EQ(d.game.torches, (std::vector<Torch>{Torch{at(2, 1), 0, true}}));
    EXPECT_EQ(d.game.stats.c[static_cast<size_t>(StatKind::Walls)], 1.0f);
}

// The first step finds the trap, removes the plan and pays back 50 gold, from 100 to 150. The tile
// stays floor and no working time passes.
TEST(RaiseWallJob, ATrapOnThePlanRefundsIt) {
    Drawn d({"PP"});
    d.game.wall_plans = {WallPlan{at(1, 0), 0}};
    Trap trap;
    trap.tile = at(1, 0);
    d.game.traps.push_back(trap);
    d.game.gold = 100.0f;
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.unit(u).job = job_at(JobKind::RaiseWall, at(1, 0));
    d.step(u);
    EXPECT_TRUE(d.game.wall_plans.empty());
    EXPECT_FLOAT_EQ(d.game.gold, 150.0f);
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Floor);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
}

// ---- MendBridge ---------------------------------------------------------------------------------------

TEST(MendBridgeJob, LowersTheWearUntilNoneIsLeft) {
    Drawn d({"P."});
    d.tile(1, 0).k = TileKind::Bridge;
    d.tile(1, 0).o = Side::Player;
    d.game.bridgework.wear = {TileTimer{at(1, 0), 0.01f}};
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.step(u);  // the decision finds the worn bridge
    ASSERT_EQ(d.unit(u).job, job_at(JobKind::MendBridge, at(1, 0)));
    // The step that made the decision is not in this count; the job then needs two more until it
    // is over.
    const int steps = d.work_until_idle(u);
    EXPECT_TRUE(d.game.bridgework.wear.empty());
    EXPECT_EQ(steps, 2);
}

// The job is set by hand, so it is the job's own step, and not just the decision, that turns the
// burning bridge down. The wear has to stay at 0.5, neither mended nor removed.
TEST(MendBridgeJob, ABurningBridgeIsLeft) {
    Drawn d({"P."});
    d.tile(1, 0).k = TileKind::Bridge;
    d.game.bridgework.wear = {TileTimer{at(1, 0), 0.5f}};
    d.game.bridgework.burning = {TileTimer{at(1, 0), 1.0f}};
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.unit(u).job = job_at(JobKind::MendBridge, at(1, 0));
    d.step(u);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
    EXPECT_EQ(d.game.bridgework.wear[0].t, 0.5f);
}

// ---- Reinforce -------------------------------------------------------------------------------------------

TEST(ReinforceJob, TwoAndAHalfSecondsToAHardWall) {
    Drawn d({"PE"});
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    // No decision ran here to reserve the wall, so the test does it; otherwise the 0 checked at
    // the end would prove nothing.
    d.tile(1, 0).r = reservation_key(d.unit(u));
    d.unit(u).job = job_at(JobKind::Reinforce, at(1, 0));
    const int steps = d.work_until_idle(u);
    // 2.5 s / 0.02 s = 125 steps.
    EXPECT_NEAR(steps, 125, 1);
    EXPECT_TRUE(d.tile(1, 0).rf);
    EXPECT_EQ(d.tile(1, 0).h, 12.0f);
    EXPECT_EQ(d.tile(1, 0).r, 0u);
}

// A mark asks for the wall to be dug away, so the job ends in its first step instead of hardening
// it.
TEST(ReinforceJob, AMarkedWallIsNotReinforced) {
    Drawn d({"PE"});
    d.tile(1, 0).m = true;
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.unit(u).job = job_at(JobKind::Reinforce, at(1, 0));
    d.step(u);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
    EXPECT_FALSE(d.tile(1, 0).rf);
}

// ---- Help ---------------------------------------------------------------------------------------------------

TEST(HelpJob, StaysWhileTheWorkGoesOnAndLeavesWhenItStops) {
    // Both workers stand beside the Earth tile in the middle. The helper alone is stepped: what
    // holds it there is the digger's job, not any progress on the tile.
    Drawn d({"PPP", "PEP", "PPP"});
    const size_t digger = d.add(UnitKind::Worker, 0, 1);
    d.unit(digger).job = job_at(JobKind::Dig, at(1, 1));
    const size_t helper = d.add(UnitKind::Worker, 1, 0);
    d.unit(helper).job = job_at(JobKind::Help, at(1, 1));
    // While helping, think is the time left for the job, and the fixture's step takes 0.02 s off
    // it.
    d.unit(helper).think = 1.5f;
    d.step(helper);
    EXPECT_EQ(d.unit(helper).job.kind, JobKind::Help);
    EXPECT_TRUE(d.unit(helper).working);
    d.unit(digger).job = job_none();
    d.step(helper);
    EXPECT_EQ(d.unit(helper).job.kind, JobKind::None);
    // Without a reset think would be 1.5 - 2 * 0.02 = 1.46. The short wait lets the worker look
    // for other work soon.
    EXPECT_EQ(d.unit(helper).think, 0.2f);
}

TEST(HelpJob, MoreThanFourHelpersAtTheTileSendsOneAway) {
    Drawn d({"PPP", "PEP", "PPP"});
    d.unit(d.add(UnitKind::Worker, 0, 1)).job = job_at(JobKind::Dig, at(1, 1));
    // Five helpers stand around the tile before the extra one comes, three of them on its corners.
    // With the extra one there are six, and that one is stepped.
    const int spots[5][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    for (auto [x, y] : spots) d.unit(d.add(UnitKind::Worker, x, y)).job = job_at(JobKind::Help, at(1, 1));
    const size_t extra = d.add(UnitKind::Worker, 0, 2);
    d.unit(extra).job = job_at(JobKind::Help, at(1, 1));
    d.unit(extra).think = 1.0f;
    d.step(extra);
    EXPECT_EQ(d.unit(extra).job.kind, JobKind::None);
    EXPECT_EQ(d.unit(extra).think, 0.2f);
}

TEST(HelpJob, EndsWhenItsThinkingTimeRunsOut) {
    Drawn d({"PPP", "PEP"});
    d.unit(d.add(UnitKind::Worker, 0, 1)).job = job_at(JobKind::Dig, at(1, 1));
    const size_t helper = d.add(UnitKind::Worker, 1, 0);
    d.unit(helper).job = job_at(JobKind::Help, at(1, 1));
    // The step takes 0.02 s off first, so the job sees -0.01. The digger still has its job, which
    // leaves the time as the reason for ending.
    d.unit(helper).think = 0.01f;
    d.step(helper);
    EXPECT_EQ(d.unit(helper).job.kind, JobKind::None);
}

// A helper stays only while a worker of its own side works the tile: a rival's worker digging,
// claiming or reinforcing the same tile keeps nobody of the player's there.
TEST(HelpJob, OnlyItsOwnSidesWorkKeepsAHelper) {
    struct Row {
        const char* what;
        // The side of the worker at the tile; the helper is on side 0 in each row.
        SideIndex worker_side;
        JobKind work;
        bool stays;
    };
    // The middle tile is Earth in each row and the first worker is not stepped, so a Claim there
    // counts as work although nothing gets claimed: the job's kind, its target and the worker's
    // side decide.
    const Row rows[] = {
        {"the player's digger", 0, JobKind::Dig, true},
        {"the player's claimer", 0, JobKind::Claim, true},
        {"a rival's digger", 2, JobKind::Dig, false},
        {"a rival's claimer", 2, JobKind::Claim, false},
        {"a rival's reinforcer", 3, JobKind::Reinforce, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Drawn d({"PPP", "PEP", "PPP"});
        d.unit(d.add(UnitKind::Worker, 0, 1, row.worker_side)).job = job_at(row.work, at(1, 1));
        const size_t helper = d.add(UnitKind::Worker, 1, 0);
        d.unit(helper).job = job_at(JobKind::Help, at(1, 1));
        d.unit(helper).think = 1.5f;
        d.step(helper);
        EXPECT_EQ(d.unit(helper).job.kind == JobKind::Help, row.stays);
    }
}

}  // namespace
}  // namespace bm
