// Tests of the worker's step: the order of its choices, digging, claiming and delivering.
#include "rules/workers.h"

#include "model/room_counts.h"
#include "model/stats.h"
#include "world/paths.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace bm {
namespace {

using test::at;
using test::Drawn;

// Marks a tile for digging by the player's side.
void mark(Drawn& d, int x, int y) {
    // The mark alone is not enough: mb names the side that gave it, here the player's 0. The
    // tile's reservation is left untouched.
    d.tile(x, y).m = true;
    d.tile(x, y).mb = 0;
}

// Steps until the tile's gold or hit points change; returns the steps taken.
int steps_to_next_strike(Drawn& d, size_t u, int x, int y) {
    // The tile is compared with its state on entry, so the strike that opens it counts too. The
    // first step is number 1, and -1 means that 9999 steps passed without a change.
    const float h = d.tile(x, y).h;
    const int32_t g = d.tile(x, y).g;
    for (int n = 1; n < 10000; ++n) {
        d.step(u);
        if (d.tile(x, y).h != h || d.tile(x, y).g != g || d.tile(x, y).k == TileKind::Floor) return n;
    }
    return -1;
}

TEST(ClaimQuota, OneMoreClaimerPerTenWorkers) {
    // The quota is workers / 10 in whole numbers, plus one: 19 gives 1 + 1 = 2 and 20 gives 2 + 1
    // = 3. Without workers it is still 1.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {29, 3}};
    for (auto [workers, quota] : cases) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(claim_quota(workers), quota);
    }
}

TEST(WorkerDig, StrikesPerTileKind) {
    struct Case {
        const char* what;
        TileKind kind;
        float h;
        int32_t g;
        int strikes;
        int32_t carry;
    };
    // Earth, steel and tree lose one point of h a strike, so h is the number of strikes. The rows
    // with g do not follow their h of 6: gold 60 is used up after three strikes and diamond 120
    // after two, so there the amount in the tile decides.
    const Case cases[] = {
        {"earth", TileKind::Earth, 6, 0, 6, 0},
        {"steel", TileKind::Steel, 40, 0, 40, 0},
        {"tree", TileKind::Tree, 3, 0, 3, 0},
        {"gold 60: 25, 25, 10", TileKind::Gold, 6, 60, 3, 60},
        {"silver 50", TileKind::Silver, 6, 50, 3, 50},
        {"ruby 100", TileKind::Ruby, 6, 100, 3, 100},
        {"diamond 120", TileKind::Diamond, 6, 120, 2, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"P."});
        d.tile(1, 0).k = c.kind;
        d.tile(1, 0).h = c.h;
        d.tile(1, 0).g = c.g;
        mark(d, 1, 0);
        const size_t u = d.add(UnitKind::Worker, 0, 0);
        d.unit(u).job = job_at(JobKind::Dig, at(1, 0));
        int strikes = 0;
        while (d.tile(1, 0).k != TileKind::Floor && strikes < 1000) {
            // The assertion also catches the -1 of a worker that has stopped striking, which would
            // otherwise repeat its 9999 steps up to a thousand times.
            ASSERT_GT(steps_to_next_strike(d, u, 1, 0), 0);
            ++strikes;
        }
        EXPECT_EQ(strikes, c.strikes);
        // The whole amount ends up in the load, the smaller last strike included. The largest
        // here, 120, is far below a full load, so no delivery cuts in.
        EXPECT_EQ(d.unit(u).carry, c.carry);
        EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
        // Digging opens the tile but does not take it; that is left to a Claim job.
        EXPECT_EQ(d.tile(1, 0).o, Side::None);
    }
}

TEST(WorkerDig, GoldComesInStrikesOfTwentyFive) {
    Drawn d({"PG"});
    d.tile(1, 0).g = 60;
    mark(d, 1, 0);
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.unit(u).job = job_at(JobKind::Dig, at(1, 0));
    std::vector<int32_t> loads;
    while (d.tile(1, 0).k == TileKind::Gold) {
        steps_to_next_strike(d, u, 1, 0);
        loads.push_back(d.unit(u).carry);
    }
    // The last strike takes the 10 that are left, not 25, so the load ends at 60.
    EXPECT_EQ(loads, (std::vector<int32_t>{25, 50, 60}));
    EXPECT_EQ(d.unit(u).carry_res, 0);
}

TEST(WorkerDig, StrikeRateByHelpersAbilityAndBuilder) {
    struct Case {
        const char* what;
        uint32_t level;
        uint8_t builder;
        int helpers;
        int steps;
    };
    // A strike is due after 0.45 s divided by the speed, counted in steps of 0.02 s and rounded
    // up. Plain: 0.45 / 0.02 = 22.5, so 23. With 1.625: 0.277 / 0.02 = 13.8, so 14. Twice as fast:
    // 0.225 / 0.02 = 11.25, so 12.
    const Case cases[] = {
        {"plain: 0.45 s", 1, 0, 0, 23},
        {"dig ability and builder rank 2: 1.625 times as fast", 3, 2, 0, 14},
        {"four helpers: twice as fast", 1, 0, 4, 12},
        {"a fifth helper adds nothing", 1, 0, 5, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"PPPP", "PEPP", "PPPP"});
        mark(d, 1, 1);
        // Entry 0 of the talents is the builder rank that the digging reads; the dig ability comes
        // from the worker's level of 3.
        d.game.talents.lv[0] = c.builder;
        const size_t u = d.add(UnitKind::Worker, 0, 1, 0, c.level);
        d.unit(u).job = job_at(JobKind::Dig, at(1, 1));
        // Two of the first four spots touch the tile just at a corner, and these helpers have to
        // count as well to make the digging twice as fast.
        const int spots[5][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
        for (int i = 0; i < c.helpers; ++i) {
            d.unit(d.add(UnitKind::Worker, spots[i][0], spots[i][1])).job = job_at(JobKind::Help, at(1, 1));
        }
        // The count starts with the job itself, so the first strike also takes a full interval and
        // does not fall at once.
        EXPECT_EQ(steps_to_next_strike(d, u, 1, 1), c.steps);
    }
}

TEST(WorkerDig, InvalidTargetsEndTheJobAndFreeTheTile) {
    struct Case {
        const char* what;
        bool marked;
        uint8_t by;
        float growth;
        int worker_x;
    };
    // Each row breaks one condition and keeps the others: the last one, for example, is marked by
    // the player and fully grown, but the worker at (3, 0) is two tiles away.
    const Case cases[] = {
        {"unmarked", false, 0, 0, 0},
        {"marked by a rival", true, 2, 0, 0},
        {"a mushroom still growing", true, 0, 5, 0},
        {"not beside the worker", true, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"PMPP"});
        d.tile(1, 0).m = c.marked;
        d.tile(1, 0).mb = c.by;
        d.tile(1, 0).f = c.growth;
        const size_t u = d.add(UnitKind::Worker, c.worker_x, 0);
        // Reserved by hand, as a decision would have done, so that the release can be seen. A
        // reservation left behind would keep the tile from other workers after this one has gone.
        d.tile(1, 0).r = reservation_key(d.unit(u));
        d.unit(u).job = job_at(JobKind::Dig, at(1, 0));
        d.step(u);
        EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
        EXPECT_EQ(d.tile(1, 0).r, 0u);
        EXPECT_EQ(d.tile(1, 0).k, TileKind::Mushroom);
    }
}

// A worker carries one resource at a time. With 40 of resource 1 on its back it may not strike
// gold, so the Dig job turns into Deliver within the same step and the gold stays at 100.
TEST(WorkerDig, ACarrierOfSilverDeliversBeforeDiggingGold) {
    Drawn d({"TPG"});
    d.tile(0, 0).o = Side::Player;
    d.tile(0, 0).k = TileKind::Treasury;
    d.tile(2, 0).g = 100;
    mark(d, 2, 0);
    // The tile was turned into a Treasury by hand, which does not update the room counts by
    // itself.
    recount_rooms(d.game);
    const size_t u = d.add(UnitKind::Worker, 1, 0);
    d.unit(u).carry = 40;
    d.unit(u).carry_res = 1;
    d.unit(u).job = job_at(JobKind::Dig, at(2, 0));
    d.step(u);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::Deliver);
    EXPECT_EQ(d.unit(u).path, (Path{at(0, 0)}));
    EXPECT_EQ(d.tile(2, 0).g, 100);
}

// With 290 the load is not full yet, so the strike goes ahead and is not trimmed: 290 + 25 = 315.
// The step that passes 300 also changes the job and frees the tile, in which 475 gold are left for
// others.
TEST(WorkerDig, AFullLoadGoesToTheTreasury) {
    Drawn d({"TPG"});
    d.tile(0, 0).o = Side::Player;
    d.tile(0, 0).k = TileKind::Treasury;
    d.tile(2, 0).g = 500;
    mark(d, 2, 0);
    recount_rooms(d.game);
    const size_t u = d.add(UnitKind::Worker, 1, 0);
    d.unit(u).carry = 290;
    d.unit(u).job = job_at(JobKind::Dig, at(2, 0));
    steps_to_next_strike(d, u, 2, 0);
    EXPECT_EQ(d.unit(u).carry, 315);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::Deliver);
    EXPECT_EQ(d.tile(2, 0).r, 0u);
}

TEST(WorkerClaim, TimesByOwner) {
    struct Case {
        const char* what;
        Side owner;
        int steps;
    };
    // At 0.02 s a step, 50 steps are one second and 150 are three. One step more is allowed below
    // for float rounding.
    const Case cases[] = {{"unowned", Side::None, 50}, {"a rival's", Side::Rival1, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"P."});
        d.tile(1, 0).o = c.owner;
        // A rival's floor is claimed under the guard of the player's own army.
        if (c.owner != Side::None) d.add(UnitKind::Kobold, 0, 0);
        const size_t u = d.add(UnitKind::Worker, 1, 0);
        d.tile(1, 0).r = reservation_key(d.unit(u));
        d.unit(u).job = job_at(JobKind::Claim, at(1, 0));
        const int steps = d.work_until_idle(u);
        EXPECT_GE(steps, c.steps);
        EXPECT_LE(steps, c.steps + 1);
        EXPECT_EQ(d.tile(1, 0).o, Side::Player);
        EXPECT_EQ(d.tile(1, 0).r, 0u);
        // The sound belongs to the finished claim: one entry in total, however many steps the work
        // took.
        EXPECT_TRUE(d.game.sounds.size() == 1 && d.game.sounds[0].sound == 3);
    }
}

// The guard stands nine tiles from the claimed tile and is not stepped, so its Attack job can come
// from nowhere but the worker's claim. The job names the worker by id.
TEST(WorkerClaim, AHeroTileAlertsTheGuards) {
    Drawn d({"P..........."});
    d.tile(1, 0).o = Side::Hero;
    const size_t guard = d.add(UnitKind::Knight, 10, 0, 1);
    d.unit(guard).hero = true;
    d.unit(guard).guard = true;
    const size_t u = d.add(UnitKind::Worker, 1, 0);
    d.unit(u).job = job_at(JobKind::Claim, at(1, 0));
    d.work_until_idle(u);
    EXPECT_EQ(d.tile(1, 0).o, Side::Player);
    EXPECT_EQ(d.unit(guard).job, job_on(JobKind::Attack, d.unit(u).id));
}

TEST(WorkerClaim, OneTileOfAPortalClaimsAllNine) {
    Drawn d({"P....", ".....", ".....", "....."});
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) d.tile(x, y).k = TileKind::Portal;
    // The player's tile right above (1, 1) joins the portal to the player's ground.
    d.tile(1, 0).o = Side::Player;
    // The portal is listed by its upper left corner, which is also the tile the worker claims; the
    // other eight follow from it.
    d.game.map.portals = {TilePoint{1, 1}};
    const size_t u = d.add(UnitKind::Worker, 1, 1);
    d.unit(u).job = job_at(JobKind::Claim, at(1, 1));
    d.work_until_idle(u);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) EXPECT_EQ(d.tile(x, y).o, Side::Player);
    // One message for the portal, not one for each of its nine tiles.
    ASSERT_EQ(d.game.log.size(), 1u);
    EXPECT_EQ(d.game.log[0].key, "msg.portal_claimed");
}

TEST(WorkerDeliver, MerchantBonusAndOverflow) {
    struct Case {
        const char* what;
        float gold;
        uint8_t merchant;
        float expected_gold;
        bool hint;
    };
    // One Treasury tile holds 500 + 2000.
    const Case cases[] = {
        {"plain", 1000, 0, 1100, false},
        {"merchant rank 2", 1000, 2, 1112, false},
        {"treasury nearly full: the rest is lost", 2450, 0, 2500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"T."});
        d.tile(0, 0).o = Side::Player;
        d.tile(0, 0).k = TileKind::Treasury;
        recount_rooms(d.game);
        d.game.gold = c.gold;
        d.game.talents.lv[3] = c.merchant;
        const size_t u = d.add(UnitKind::Worker, 0, 0);
        d.unit(u).carry = 100;
        d.unit(u).job = job_of(JobKind::Deliver);
        d.step(u);
        EXPECT_FLOAT_EQ(d.game.gold, c.expected_gold);
        // The load is gone even where part of it found no room; the worker does not keep the rest.
        EXPECT_EQ(d.unit(u).carry, 0);
        EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
        EXPECT_EQ(d.game.log.size() == 1 && d.game.log[0].key == "hint.treasury_full", c.hint);
        ASSERT_EQ(d.game.incoming.size(), 1u);
        EXPECT_EQ(d.game.incoming[0].tile, std::optional<TileIndex>(at(0, 0)));
        // The statistics count what was really banked, bonus included: 112 with the merchant and
        // 50 in the nearly full treasury.
        EXPECT_FLOAT_EQ(d.game.stats.c[static_cast<size_t>(StatKind::Gold)], c.expected_gold - c.gold);
    }
}

TEST(WorkerDeliver, WithoutTreasuryBesideTheSidesOwnCore) {
    // A rival's worker stands beside both Cores: only its own takes the load.
    Drawn d({"C.c"});
    // The acting side is held both as an index and as a Side, since units carry the one and tiles
    // the other. Index 2 goes with Rival1, and the two have to be changed together.
    d.game.cur_side = 2;
    d.game.cur_owner = Side::Rival1;
    d.game.viewer_side = 2;
    const size_t u = d.add(UnitKind::Worker, 1, 0, 2);
    d.unit(u).carry = 50;
    d.unit(u).job = job_of(JobKind::Deliver);
    const float before = d.game.gold;
    d.step(u);
    EXPECT_FLOAT_EQ(d.game.gold, before + 50);

    d.tile(2, 0).o = Side::Player;  // now both Cores are the player's
    d.unit(u).carry = 50;
    d.unit(u).job = job_of(JobKind::Deliver);
    d.step(u);
    // With no Core of its own in reach the worker keeps its load, drops the job and waits a second
    // before it decides again, rather than trying anew in each step.
    EXPECT_EQ(d.unit(u).carry, 50);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
    EXPECT_EQ(d.unit(u).think, 1.0f);
}

// The job a worker of the drawn match chooses at its first decision.
JobKind first_choice(Drawn& d, size_t u) {
    // One step is enough, as a new unit has no job and no cooldown to wait for.
    d.step(u);
    return d.unit(u).job.kind;
}

TEST(WorkerDecision, OrderOfChoices) {
    // Row 0: the worker's own ground with a Treasury at the west end; a marked Earth tile and an
    // unowned floor beside it.
    struct Case {
        const char* what;
        int32_t carry;
        bool claimable;
        bool other_claims;
        JobKind expected;
    };
    // The rows peel the order off from the top. A load of 300 goes home although there is ground
    // to claim and a tile to dig; with 100 the free claim comes first, then digging, and the
    // delivery of a part load has to wait behind both.
    const Case cases[] = {
        {"a full load is delivered before anything", 300, true, true, JobKind::Deliver},
        {"a lone worker claims before digging", 100, true, false, JobKind::Claim},
        {"claiming is full: digging", 100, true, true, JobKind::Dig},
        {"digging comes before delivering", 100, false, false, JobKind::Dig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"TPPPE", "P####", "PPP.#"});
        d.tile(0, 0).o = Side::Player;
        d.tile(0, 0).k = TileKind::Treasury;
        mark(d, 4, 0);
        // Rock takes away the one unowned floor, so there is nothing left to claim.
        if (!c.claimable) d.tile(3, 2).k = TileKind::Rock;
        recount_rooms(d.game);
        const size_t u = d.add(UnitKind::Worker, 2, 0);
        d.unit(u).carry = c.carry;
        // Two workers have a quota of one claimer, so this job fills it. The second worker is not
        // stepped and its job stays as it is.
        if (c.other_claims) d.unit(d.add(UnitKind::Worker, 0, 2)).job = job_at(JobKind::Claim, at(0, 2));
        EXPECT_EQ(first_choice(d, u), c.expected);
        // The wait after a decision is held to a range here, not to one value.
        EXPECT_GE(d.unit(u).think, 0.3f);
        EXPECT_LT(d.unit(u).think, 0.5f);
    }
}

TEST(WorkerDecision, ALoadGoesHomeBeforeCratesRepairsAndWalls) {
    Drawn d({"TPPPP"});
    d.tile(0, 0).o = Side::Player;
    d.tile(0, 0).k = TileKind::Treasury;
    recount_rooms(d.game);
    Trap crate;
    crate.id = 60;
    crate.stage = 1;
    crate.crate_tile = at(4, 0);
    d.game.traps.push_back(crate);
    // The plan lies on the crate's tile, so both kinds of work are equally far away and the order
    // of the choices decides between them.
    d.game.wall_plans = {WallPlan{at(4, 0), 0}};
    const size_t u = d.add(UnitKind::Worker, 2, 0);
    d.unit(d.add(UnitKind::Worker, 3, 0)).job = job_at(JobKind::Claim, at(3, 0));  // quota taken
    // Even 10 is worth the walk home: once there is nothing to claim or dig, any of the remaining
    // work comes after the load.
    d.unit(u).carry = 10;
    EXPECT_EQ(first_choice(d, u), JobKind::Deliver);
    // Job, path and cooldown are all cleared, so that the same worker decides again, this time
    // with empty hands.
    d.unit(u).job = job_none();
    d.unit(u).path.clear();
    d.unit(u).think = 0.0f;
    d.unit(u).carry = 0;
    EXPECT_EQ(first_choice(d, u), JobKind::Install);
    EXPECT_EQ(d.game.traps[0].carrier, reservation_key(d.unit(u)));
}

TEST(WorkerDecision, TakingADigJobReservesTheTile) {
    Drawn d({"PPE"});
    mark(d, 2, 0);
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.unit(d.add(UnitKind::Worker, 0, 0)).job = job_at(JobKind::Claim, 0);  // quota taken
    ASSERT_EQ(first_choice(d, u), JobKind::Dig);
    EXPECT_EQ(d.unit(u).job.target, at(2, 0));
    // The way ends beside the target and not on it, since the Earth at (2, 0) cannot be entered
    // before it is dug.
    EXPECT_EQ(d.unit(u).path, (Path{at(1, 0)}));
    EXPECT_EQ(d.tile(2, 0).r, reservation_key(d.unit(u)));
    d.work_until_idle(u);
    EXPECT_EQ(d.tile(2, 0).k, TileKind::Floor);
}

TEST(WorkerDecision, WaitsForItsCooldownAndWandersWithNothingToDo) {
    Drawn d({"PPP", "PPP", "PPP"});
    const size_t u = d.add(UnitKind::Worker, 1, 1);
    // After the step 0.48 s of the cooldown are left, so no decision is made and the worker stays
    // without a job.
    d.unit(u).think = 0.5f;
    d.step(u);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
    d.unit(u).think = 0.0f;
    d.step(u);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::Wander);
    // Wandering comes with a full second of waiting, longer than the 0.3 to 0.5 s after a choice
    // of real work.
    EXPECT_EQ(d.unit(u).think, 1.0f);
}

// March is a job that workers do not carry out. The step ends it, so that the worker can decide
// for itself again.
TEST(WorkerStep, ACreatureJobIsDropped) {
    Drawn d({"PP"});
    const size_t u = d.add(UnitKind::Worker, 0, 0);
    d.unit(u).job = job_at(JobKind::March, 1);
    d.step(u);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::None);
}

// A claim walk keeps off enemy ground that the guard rule keeps the worker from claiming: the
// only way to the free tile at (5, 0), beside the player's lone tile below it, runs over
// Mossgrim's floor.
TEST(WorkerDecision, AClaimWalkKeepsOffEnemyGroundItMayNotClaim) {
    struct Case {
        const char* what;
        char between;                    // the ground of (1..4, 0)
        bool guard;                      // a kobold of the player's stands by
        std::optional<TileIndex> claim;  // the tile claimed
    };
    // With a guard the rival's floor may be claimed, so the nearest tile (1, 0) is taken, just as
    // on nobody's floor. Without one neither that floor nor the free tile behind it is a target.
    const Case cases[] = {
        {"over Mossgrim's unguarded floor", 'Q', false, std::nullopt},
        {"over Mossgrim's floor under the player's guard", 'Q', true, at(1, 0)},
        {"over nobody's floor", '.', false, at(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built as a named string because Drawn takes its rows as views, which need the text to
        // stay alive while the map is read.
        const std::string top = std::string("P") + std::string(4, c.between) + ".";
        Drawn d({top, "#####P"});
        const size_t u = d.add(UnitKind::Worker, 0, 0);
        if (c.guard) d.add(UnitKind::Kobold, 0, 0);
        d.step(u);
        if (!c.claim) {
            // Other jobs are allowed here; the row just rules out a claim.
            EXPECT_NE(d.unit(u).job.kind, JobKind::Claim);
            continue;
        }
        EXPECT_EQ(d.unit(u).job, job_at(JobKind::Claim, *c.claim));
    }
}

// Where a way around Mossgrim's unguarded floor leads over the player's own ground, the claim
// walk takes it instead of being refused; where rock bars the way around, the claim is refused.
TEST(WorkerDecision, AClaimWalkGoesAroundEnemyGroundItMayNotClaim) {
    struct Case {
        const char* what;
        const char* below;   // the row under Mossgrim's floor
        bool claims;         // the free tile at (5, 0) is claimed
    };
    // The way around is (0, 1) to (5, 1) and then up to (5, 0). Rock at (2, 1) cuts it, and the
    // free tile is then given up rather than reached over the rival's floor.
    const Case cases[] = {
        {"around over the player's own floor", "PPPPPP", true},
        {"around barred by rock", "PP#PPP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"PQQQQ.", c.below});
        const size_t u = d.add(UnitKind::Worker, 0, 0);
        d.step(u);
        if (!c.claims) {
            EXPECT_NE(d.unit(u).job.kind, JobKind::Claim);
            continue;
        }
        ASSERT_EQ(d.unit(u).job, job_at(JobKind::Claim, at(5, 0)));
        // The job alone would not prove the detour, as a straight walk along the top row would end
        // with the same claim. So the tiles of the path are checked for their owner.
        const bool over = std::any_of(d.unit(u).path.begin(), d.unit(u).path.end(),
                                      [&](TileIndex t) { return d.game.map.t[t].o == Side::Rival1; });
        EXPECT_FALSE(over);
    }
}

}  // namespace
}  // namespace bm
