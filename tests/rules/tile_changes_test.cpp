// Tests of the tile a worker digs away, the claim test, the counts of workers and helpers, the
// wander target, abilities and the forge's work test.
#include "rules/tile_changes.h"

#include "model/stats.h"
#include "model/thread_state.h"
#include "rules/claim_threats.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::Drawn;

TEST(DigOutTile, LeavesBareUnownedFloorAndCounts) {
    Drawn d({"R."});
    Tile& t = d.tile(0, 0);
    t.o = Side::Player;
    t.m = true;
    t.r = 7;
    t.g = 30;
    d.game.torches = {Torch{at(0, 0), 1, false}, Torch{at(1, 0), 0, true}};
    dig_out_tile(d.game, at(0, 0));
    EXPECT_EQ(t.k, TileKind::Floor);
    EXPECT_EQ(t.o, Side::None);
    EXPECT_FALSE(t.m);
    EXPECT_FALSE(t.rf);
    EXPECT_EQ(t.r, 0u);
    EXPECT_EQ(t.h, 0.0f);
    EXPECT_EQ(t.g, 0);
    ASSERT_EQ(d.game.torches.size(), 1u);
    EXPECT_EQ(d.game.torches[0].wall, at(1, 0));
    ASSERT_GT(d.game.stats.c.size(), static_cast<size_t>(StatKind::Dug));
    EXPECT_EQ(d.game.stats.c[static_cast<size_t>(StatKind::Dug)], 1.0f);
    EXPECT_EQ(d.game.sounds.size(), 1u);
}

TEST(DigOutTile, MushroomBecomesGroveOnlyWithItsBit) {
    Drawn d({"MM"});
    d.tile(0, 0).rs = 1;
    dig_out_tile(d.game, at(0, 0));
    dig_out_tile(d.game, at(1, 0));
    EXPECT_EQ(d.tile(0, 0).k, TileKind::Grove);
    EXPECT_EQ(d.tile(0, 0).rs, 0);
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Floor);
}

// Armed units and towers around the tile a claim is tested on.
enum Near : uint8_t {
    nobody = 0,
    own_creature = 1,    // the player's kobold two tiles off
    enemy_creature = 2,  // a rival's kobold two tiles off
    enemy_tower = 4,     // a rival's arrow tower two tiles off
};

// Another master's ground is claimed only under the guard of an armed unit of the claiming side
// within 8.5 tiles, with no hostile armed unit there and out of the enemy's towers' range. A tile
// refused names the first test it fails, in the rule's order: that is what its hover tells.
TEST(CanClaim, ByOwnerKindDangerReservationContactAndGuard) {
    using enum ClaimRefusal;
    struct Case {
        const char* what;
        TileKind kind;
        Side owner;
        bool danger;
        uint32_t reserved;
        bool own_beside;
        bool allied;
        uint8_t near;
        ClaimRefusal expected;
    };
    const Case cases[] = {
        {"unowned floor", TileKind::Floor, Side::None, false, 0, true, false, nobody, None},
        {"unowned floor with enemies near", TileKind::Floor, Side::None, true, 0, true, false, enemy_creature, None},
        {"unowned lair", TileKind::Lair, Side::None, false, 0, true, false, nobody, Kind},
        {"unowned grove", TileKind::Grove, Side::None, false, 0, true, false, nobody, GroveGround},
        {"unowned grove apart in an enemy tower's range", TileKind::Grove, Side::None, false, 0, false, false,
         enemy_tower, GroveGround},
        {"unowned portal", TileKind::Portal, Side::None, false, 0, true, false, nobody, None},
        {"enemy lair", TileKind::Lair, Side::Rival1, false, 0, true, false, own_creature, None},
        {"enemy lair unguarded", TileKind::Lair, Side::Rival1, false, 0, true, false, nobody, Unguarded},
        {"enemy floor guarded by the claimer and the enemy", TileKind::Floor, Side::Rival1, false, 0, true, false,
         own_creature | enemy_creature, Unguarded},
        {"enemy floor guarded in an enemy tower's range", TileKind::Floor, Side::Rival1, false, 0, true, false,
         own_creature | enemy_tower, Unguarded},
        {"enemy floor unguarded and apart", TileKind::Floor, Side::Rival1, false, 0, false, false, nobody,
         NoOwnGroundBeside},
        {"enemy portal", TileKind::Portal, Side::Rival1, false, 0, true, false, own_creature, Kind},
        {"enemy floor held by enemies", TileKind::Floor, Side::Rival1, true, 0, true, false, own_creature, EnemyNear},
        {"allied floor", TileKind::Floor, Side::Rival1, false, 0, true, true, own_creature, Allied},
        {"unowned floor in an enemy tower's range", TileKind::Floor, Side::None, false, 0, true, false, enemy_tower,
         UnderEnemyTower},
        {"unowned floor guarded in an enemy tower's range", TileKind::Floor, Side::None, false, 0, true, false,
         own_creature | enemy_tower, UnderEnemyTower},
        {"unowned floor apart in an enemy tower's range", TileKind::Floor, Side::None, false, 0, false, false,
         enemy_tower, NoOwnGroundBeside},
        {"hero floor", TileKind::Floor, Side::Hero, false, 0, true, false, nobody, None},
        {"hero floor in an enemy tower's range", TileKind::Floor, Side::Hero, false, 0, true, false, enemy_tower,
         UnderEnemyTower},
        {"hero floor in danger", TileKind::Floor, Side::Hero, true, 0, true, false, nobody, EnemyNear},
        {"own floor", TileKind::Floor, Side::Player, false, 0, true, false, nobody, Own},
        {"reserved by another", TileKind::Floor, Side::None, false, 9, true, false, nobody, Reserved},
        {"reserved by this worker", TileKind::Floor, Side::None, false, 5, true, false, nobody, None},
        {"own ground only diagonal", TileKind::Floor, Side::None, false, 0, false, false, nobody, NoOwnGroundBeside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({".....", ".....", ".....", ".....", "....."});
        Tile& t = d.tile(1, 1);
        t.k = c.kind;
        t.o = c.owner;
        t.r = c.reserved;
        d.tile(c.own_beside ? 1 : 0, 0).o = Side::Player;
        d.game.enemy_near.assign(25, 0);
        if (c.danger) d.game.enemy_near[at(1, 1)] = 1;
        if (c.allied) {
            d.game.participants = {2};
            d.game.all_allied = true;
        }
        if ((c.near & own_creature) != 0) d.add(UnitKind::Kobold, 1, 3, 0);
        if ((c.near & enemy_creature) != 0) d.add(UnitKind::Kobold, 3, 1, 2);
        if ((c.near & enemy_tower) != 0) {
            d.tile(3, 3).k = TileKind::Tower;
            d.tile(3, 3).o = Side::Rival1;
            d.game.towers.push_back(Tower{.id = 50, .kind = TowerKind::Arrow, .tile = at(3, 3), .level = 1, .hp = 300.0f});
        }
        EXPECT_EQ(claim_refusal(d.game, at(1, 1), 5), c.expected);
        EXPECT_EQ(can_claim(d.game, at(1, 1), 5), c.expected == None);
    }
}

// Within the unit step every claim looks at the armed units where they stood when the step
// began, whatever their turns have done since; outside it, where they stand.
TEST(ClaimThreats, WithinTheStepTheArmyStandsWhereTheStepFoundIt) {
    struct Row {
        const char* what;
        SideIndex side;       // of the kobold
        int from_x, to_x;     // on row 1, before and after its turn
        bool in_step;         // threatened while the step runs
        bool after;           // threatened once it is over
    };
    const Row rows[] = {
        {"the player's guard walks off", 0, 2, 13, false, true},
        {"the player's guard walks up", 0, 13, 2, true, false},
        {"a rival's kobold walks up", 2, 13, 2, false, true},
        {"a rival's kobold walks off", 2, 4, 13, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Drawn d({"PPPPPPPPPPPPPPPP", "QQQQQQQQQQQQQQQQ"});
        const size_t k = d.add(UnitKind::Kobold, row.from_x, 1, row.side);
        if (row.side != 0) d.add(UnitKind::Kobold, 2, 0, 0);  // a guard of the player's too
        begin_claim_threats(d.game);
        for (const Ent& e : d.game.ents) see_claim_threat_unit(e);
        d.unit(k).x = static_cast<float>(row.to_x) + 0.5f;
        EXPECT_EQ(claim_threatened(d.game, at(0, 1), 0), row.in_step);
        close_claim_threats();
        EXPECT_EQ(claim_threatened(d.game, at(0, 1), 0), row.after);
    }
}

TEST(WorkerCounts, EverySideButNotTheDeadOrHeroes) {
    Drawn d({"...."});
    d.add(UnitKind::Worker, 0, 0, 0);
    d.unit(d.add(UnitKind::Worker, 1, 0, 2)).job = job_at(JobKind::Claim, 3);
    d.unit(d.add(UnitKind::Worker, 2, 0, 0)).alive = false;
    d.unit(d.add(UnitKind::Worker, 3, 0, 1)).hero = true;
    d.add(UnitKind::Kobold, 3, 0, 0);
    EXPECT_EQ(count_workers(d.game.ents), 2u);
    EXPECT_EQ(count_claiming_workers(d.game.ents), 1u);
}

TEST(HelpersNear, OnlyArrivedHelpersClose) {
    Drawn d({".....", ".....", "....."});
    const TileIndex t = at(2, 1);
    d.unit(d.add(UnitKind::Worker, 1, 1)).job = job_at(JobKind::Help, t);
    const size_t walking = d.add(UnitKind::Worker, 3, 1);
    d.unit(walking).job = job_at(JobKind::Help, t);
    d.unit(walking).path = {at(2, 2)};
    d.unit(d.add(UnitKind::Worker, 4, 1)).job = job_at(JobKind::Help, t);  // 2 tiles off
    d.unit(d.add(UnitKind::Kobold, 2, 2)).job = job_at(JobKind::Help, t);  // not a worker
    d.unit(d.add(UnitKind::Worker, 2, 0)).job = job_at(JobKind::Help, at(0, 0));
    d.unit(d.add(UnitKind::Worker, 2, 1, 2)).job = job_at(JobKind::Help, t);  // another side's
    EXPECT_EQ(helpers_near(d.game.ents, t, 0), 1u);
    EXPECT_EQ(helpers_near(d.game.ents, t, 2), 1u);
}

TEST(RandomWalkableNear, WalksToOwnGroundWithinReach) {
    Drawn d({"PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP"});
    const size_t u = d.add(UnitKind::Worker, 3, 3);
    random_walkable_near(d.game, d.unit(u), 3);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::Wander);
    EXPECT_GE(d.unit(u).timer, 1.0f);
    EXPECT_LT(d.unit(u).timer, 3.0f);
    EXPECT_LE(d.unit(u).path.size(), 8u);
    ASSERT_FALSE(d.unit(u).path.empty());
    EXPECT_EQ(d.tile(tile_xy(d.unit(u).path.back()).x, tile_xy(d.unit(u).path.back()).y).o, Side::Player);
}

TEST(RandomWalkableNear, RefusesLongDetoursAndStillWanders) {
    // The only own tile near (4, 4) lies behind a wall: eleven steps round it, more than 2r + 2.
    Drawn d({"#########", "#########", "#########", "#########", "####.##P#", "####.##.#", "####.##.#",
             "####.##.#", "####....#"});
    const size_t u = d.add(UnitKind::Worker, 4, 4);
    XorShift32 expected = d.game.rng;
    for (int i = 0; i < 13; ++i) rng_next(expected);
    random_walkable_near(d.game, d.unit(u), 3);
    EXPECT_TRUE(d.unit(u).path.empty());
    EXPECT_EQ(d.unit(u).job.kind, JobKind::Wander);
    EXPECT_GE(d.unit(u).timer, 1.0f);
    EXPECT_LT(d.unit(u).timer, 3.0f);
    EXPECT_EQ(d.game.rng.state, expected.state);
}

TEST(HasAbility, UnlockedByLevelNeverForHeroes) {
    Ent worker;
    worker.kind = UnitKind::Worker;
    worker.level = 2;
    EXPECT_FALSE(has_ability(worker, "dig"));
    worker.level = 3;
    EXPECT_TRUE(has_ability(worker, "dig"));
    EXPECT_FALSE(has_ability(worker, "web"));
    worker.hero = true;
    EXPECT_FALSE(has_ability(worker, "dig"));
    Ent spider;
    spider.kind = UnitKind::Spider;
    spider.level = 4;
    EXPECT_TRUE(has_ability(spider, "web"));
}

TEST(ForgeHasWork, OrderedTrapsOrMissingGear) {
    const ScopedCurrentSide acting(0);  // the gear counted is the acting seat's
    Drawn d({"...."});
    const size_t c = d.add(UnitKind::Ogre, 0, 0);
    d.unit(c).gear = 3;
    EXPECT_FALSE(forge_has_work(d.game));
    d.game.traps.push_back(Trap{});
    EXPECT_TRUE(forge_has_work(d.game));
    d.game.traps.clear();
    d.unit(c).gear = 2;
    EXPECT_TRUE(forge_has_work(d.game));
    d.game.gear_stock = {0, 0, 1};
    EXPECT_FALSE(forge_has_work(d.game));
    d.game.gear_stock.clear();
    d.game.known.assign(32, false);
    d.game.known[19] = true;  // iron gear is the best the master knows
    EXPECT_FALSE(forge_has_work(d.game));
}

}  // namespace
}  // namespace bm
