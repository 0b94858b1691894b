// Tests of traps going off by kind, clouds, boulders, heroes wrecking traps, the worker's search
// for a trap crate, and doors locked, hammered at and broken.
#include "rules/traps.h"

#include "model/unit_kinds.h"
#include "model/master_swap.h"
#include "rules/command_apply.h"
#include "world/masters.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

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
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().key, "msg.door_broken");
}

// A hero smashes a door under whichever master had the turn before its own: the door's owner is
// told all the same, and no one else.
TEST(DoorAttacked, TheOwnerIsToldWhoeverActs) {
    for (const Side owner : {Side::Player, Side::Rival1}) {
        SCOPED_TRACE(static_cast<int>(owner));
        Drawn d({".D"});
        add_master(d.game, 2, 0, 0);
        switch_master(d.game, 2);
        d.tile(1, 0).o = owner;
        const size_t u = d.add(UnitKind::Knight, 0, 0, 1);
        Trap door;
        door.kind = TrapKind::WoodDoor;
        door.tile = at(1, 0);
        door.stage = 3;
        door.hp = 1.0f;
        d.game.traps.push_back(door);
        for (int steps = 0; !d.game.traps.empty() && steps < 1000; ++steps) {
            door_attacked(d.game, d.unit(u), at(1, 0), 0.02f);
        }
        EXPECT_TRUE(d.game.traps.empty());
        EXPECT_EQ(d.game.log.size(), owner == Side::Player ? 1u : 0u);
    }
}

// ---- traps going off --------------------------------------------------------------------

Trap installed(TrapKind kind, TileIndex tile) {
    Trap t;
    t.id = 500 + static_cast<uint32_t>(tile);
    t.kind = kind;
    t.tile = tile;
    t.stage = 3;
    t.hp = 150.0f;
    t.fired = 99.0f;
    return t;
}

// A 9 x 9 floor of the player's with the unit-adding helpers of the drawn matches.
struct Field : Drawn {
    Field()
        : Drawn({"PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP",
                 "PPPPPPPPP", "PPPPPPPPP"}) {}

    size_t hero(UnitKind kind, float x, float y) {
        const size_t i = add(kind, 0, 0, hero_side);
        unit(i).hero = true;
        unit(i).x = x;
        unit(i).y = y;
        return i;
    }

    size_t creature(UnitKind kind, float x, float y, SideIndex side = 0) {
        const size_t i = add(kind, 0, 0, side);
        unit(i).x = x;
        unit(i).y = y;
        return i;
    }

    void pass(int n = 1) {
        for (int k = 0; k < n; ++k) {
            for (Trap& t : game.traps) {
                t.cd -= 0.02f;
                t.fired += 0.02f;
            }
            update_traps(game);
        }
    }
};

TEST(UnitsInTrapRadius, TrapsSpareThePlayersSeatButNotItsHeroes) {
    Field f;
    const size_t hero = f.hero(UnitKind::Knight, 4.5f, 4.9f);
    f.creature(UnitKind::Ogre, 4.5f, 4.6f);                         // the player's seat
    const size_t rival = f.creature(UnitKind::Ogre, 4.9f, 4.5f, 2);
    const size_t held = f.hero(UnitKind::Knight, 4.5f, 4.5f);
    f.unit(held).held = true;
    const size_t caught = f.hero(UnitKind::Knight, 4.5f, 4.5f);
    f.unit(caught).captive = 1;
    const size_t chained = f.creature(UnitKind::Ogre, 4.5f, 4.5f, 2);
    f.unit(chained).chained = true;
    f.hero(UnitKind::Knight, 4.5f, 5.0f);                           // exactly 0.5 away
    EXPECT_EQ(units_in_trap_radius(f.game.ents, 4.5f, 4.5f, 0.5f), (std::vector<size_t>{hero, rival}));
}

TEST(UpdateTraps, SpikesStrikeAndWait) {
    Field f;
    f.game.traps = {installed(TrapKind::Spikes, at(4, 4))};
    const size_t near = f.hero(UnitKind::Knight, 4.9f, 4.9f);
    const size_t far = f.hero(UnitKind::Knight, 4.5f, 5.3f);
    f.pass();
    EXPECT_FLOAT_EQ(f.unit(near).hp, 55.0f);
    EXPECT_FLOAT_EQ(f.unit(far).hp, 100.0f);
    EXPECT_FLOAT_EQ(f.game.traps[0].cd, 2.5f);
    EXPECT_TRUE(f.game.traps[0].sprung);
    EXPECT_FLOAT_EQ(f.game.traps[0].fired, 0.0f);
    f.pass(124);  // 2.48 s
    EXPECT_FLOAT_EQ(f.unit(near).hp, 55.0f);
    f.pass(2);
    EXPECT_FLOAT_EQ(f.unit(near).hp, 10.0f);
    f.pass(127);
    EXPECT_FALSE(f.unit(near).alive);
}

TEST(UpdateTraps, PoisonCloudsHurtForSixSeconds) {
    Field f;
    f.game.traps = {installed(TrapKind::Poison, at(4, 4))};
    const size_t hero = f.hero(UnitKind::Knight, 4.5f, 5.3f);
    const size_t own = f.creature(UnitKind::Ogre, 4.5f, 4.5f);
    const size_t edge = f.hero(UnitKind::Knight, 6.3f, 4.5f);  // 1.8 tiles: outside
    f.pass();
    ASSERT_EQ(f.game.clouds.size(), 1u);
    EXPECT_FLOAT_EQ(f.game.traps[0].cd, 12.0f);
    f.unit(hero).x = 5.5f;  // stepped off the trap, still in the cloud
    f.pass(298);
    EXPECT_EQ(f.game.clouds.size(), 1u);
    EXPECT_NEAR(f.unit(hero).hp, 100.0f - 0.18f * 298.0f, 0.01f);
    f.pass(3);
    EXPECT_EQ(f.game.clouds.size(), 0u);
    EXPECT_NEAR(f.unit(hero).hp, 100.0f - 0.18f * 299.5f, 0.1f);
    EXPECT_FLOAT_EQ(f.unit(own).hp, 100.0f);
    EXPECT_FLOAT_EQ(f.unit(edge).hp, 100.0f);
}

TEST(UpdateTraps, AFireJetAimsAtTheFirstUnitInTheListAndBurnsWhatLiesInIt) {
    Field f;
    f.game.traps = {installed(TrapKind::Fire, at(4, 4))};
    f.tile(4, 7).k = TileKind::Bridge;
    const size_t first = f.hero(UnitKind::Knight, 4.5f, 7.5f);  // 3 tiles south
    const size_t nearer = f.hero(UnitKind::Knight, 5.5f, 4.5f);  // 1 tile east, not in the jet
    const size_t in_line = f.creature(UnitKind::Ogre, 4.9f, 6.0f, 2);
    const size_t behind = f.hero(UnitKind::Knight, 4.5f, 3.5f);
    f.pass();
    EXPECT_FLOAT_EQ(f.game.traps[0].cd, 4.0f);
    EXPECT_NEAR(f.game.traps[0].aim, std::atan2(1.0f, 0.0f), 1e-5f);
    EXPECT_FLOAT_EQ(f.unit(first).hp, 45.0f);
    EXPECT_FLOAT_EQ(f.unit(in_line).hp, 45.0f);
    EXPECT_FLOAT_EQ(f.unit(nearer).hp, 100.0f);
    EXPECT_FLOAT_EQ(f.unit(behind).hp, 100.0f);
    ASSERT_EQ(f.game.bridgework.burning.size(), 1u);
    EXPECT_EQ(f.game.bridgework.burning[0].tile, at(4, 7));
}

TEST(UpdateTraps, ABoulderRollsAlongTheMainAxisAndStrikesEachUnitOnce) {
    Field f;
    for (int y = 0; y < 9; ++y) f.tile(8, y).k = TileKind::Rock;
    f.game.traps = {installed(TrapKind::Roller, at(4, 4))};
    const size_t target = f.hero(UnitKind::Knight, 7.5f, 5.4f);  // more east than south
    f.unit(target).hp = 200.0f;
    f.pass();
    ASSERT_EQ(f.game.rollers.size(), 1u);
    EXPECT_FLOAT_EQ(f.game.rollers[0].dx, 1.0f);
    EXPECT_FLOAT_EQ(f.game.rollers[0].dy, 0.0f);
    EXPECT_FLOAT_EQ(f.game.traps[0].cd, 18.0f);
    f.unit(target).y = 4.5f;
    f.pass(60);
    EXPECT_FLOAT_EQ(f.unit(target).hp, 130.0f);
    ASSERT_TRUE(f.game.rollers.empty());  // stopped before the wall and gone in that pass
    EXPECT_LT(f.unit(target).x, 8.0f);
}

TEST(UpdateTraps, TheAlarmSendsTheActingMastersCreatures) {
    Field f;
    f.game.traps = {installed(TrapKind::Alarm, at(1, 1))};
    const size_t intruder = f.hero(UnitKind::Thief, 3.0f, 2.0f);
    const size_t guard = f.creature(UnitKind::Ogre, 8.5f, 8.5f);
    const size_t worker = f.creature(UnitKind::Worker, 2.5f, 2.5f);
    const size_t busy = f.creature(UnitKind::Ogre, 2.5f, 2.5f);
    f.unit(busy).job = job_on(JobKind::Attack, 999);
    const size_t rival = f.creature(UnitKind::Ogre, 2.5f, 2.5f, 2);
    f.unit(guard).path = {3, 4};
    f.pass();
    EXPECT_EQ(f.unit(guard).job, job_on(JobKind::Attack, f.unit(intruder).id));
    EXPECT_TRUE(f.unit(guard).path.empty());
    EXPECT_EQ(f.unit(worker).job.kind, JobKind::None);
    EXPECT_EQ(f.unit(busy).job, job_on(JobKind::Attack, 999));
    EXPECT_EQ(f.unit(rival).job.kind, JobKind::None);
    ASSERT_FALSE(f.game.log.empty());
    EXPECT_EQ(f.game.log.back().key, "msg.alarm");
    EXPECT_FLOAT_EQ(f.game.traps[0].cd, 20.0f);
}

TEST(UpdateTraps, AMineIsUsedUpAndTheNextTrapWaitsAPass) {
    Field f;
    f.game.traps = {installed(TrapKind::Mine, at(4, 4)), installed(TrapKind::Spikes, at(6, 4))};
    const size_t on_mine = f.hero(UnitKind::Knight, 4.5f, 4.5f);
    f.unit(on_mine).hp = 300.0f;
    const size_t on_spikes = f.hero(UnitKind::Knight, 6.5f, 4.5f);  // 2 tiles from the mine
    f.unit(on_spikes).hp = 300.0f;
    const size_t own = f.creature(UnitKind::Ogre, 5.0f, 4.5f);
    f.pass();
    ASSERT_EQ(f.game.traps.size(), 1u);
    EXPECT_EQ(f.game.traps[0].kind, TrapKind::Spikes);
    EXPECT_FLOAT_EQ(f.unit(on_mine).hp, 140.0f);
    EXPECT_FLOAT_EQ(f.unit(on_spikes).hp, 140.0f);
    EXPECT_FLOAT_EQ(f.unit(own).hp, 100.0f);
    f.pass();
    EXPECT_FLOAT_EQ(f.unit(on_spikes).hp, 95.0f);
}

TEST(UpdateTraps, FrostActsEveryPass) {
    Field f;
    f.tile(6, 4).k = TileKind::Lava;
    f.game.traps = {installed(TrapKind::Frost, at(4, 4))};
    f.game.traps[0].cd = 50.0f;
    const size_t hero = f.hero(UnitKind::Knight, 5.5f, 5.5f);
    f.pass(10);
    EXPECT_NEAR(f.unit(hero).hp, 99.6f, 1e-4f);
    EXPECT_FLOAT_EQ(f.unit(hero).slow, 0.5f);
    EXPECT_EQ(f.tile(6, 4).k, TileKind::Obsidian);
    ASSERT_EQ(f.game.bridgework.cooled.size(), 1u);
    EXPECT_FLOAT_EQ(f.game.bridgework.cooled[0].t, 3.0f);
    EXPECT_FALSE(f.game.traps[0].sprung);
}

TEST(UpdateTraps, HeroesWreckOnlyTrapsAFairyHasSpottedUnlessAGiantComes) {
    struct Case {
        const char* what;
        std::vector<std::pair<UnitKind, float>> heroes;  // kind and distance east of the centre
        bool revealed;
        float hp_after_one_pass;
    };
    const Case cases[] = {
        {"a knight on a hidden trap", {{UnitKind::Knight, 0.5f}}, false, 150.0f},
        {"a giant on a hidden trap", {{UnitKind::Giant, 0.5f}}, false, 149.2f},
        {"a fairy near, a knight on it", {{UnitKind::Fairy, 2.9f}, {UnitKind::Knight, 0.5f}}, true, 149.7f},
        {"a knight before the fairy in the list", {{UnitKind::Knight, 0.5f}, {UnitKind::Fairy, 2.9f}}, true, 150.0f},
        {"a fairy on it", {{UnitKind::Fairy, 1.2f}}, true, 149.7f},
        {"a fairy too far", {{UnitKind::Fairy, 3.1f}, {UnitKind::Knight, 0.5f}}, false, 150.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        f.game.traps = {installed(TrapKind::Alarm, at(1, 4))};
        f.game.traps[0].cd = 99.0f;
        for (const auto& [kind, dx] : c.heroes) f.hero(kind, 1.5f + dx, 4.5f);
        f.pass();
        ASSERT_EQ(f.game.traps.size(), 1u);
        EXPECT_EQ(f.game.traps[0].revealed, c.revealed);
        EXPECT_NEAR(f.game.traps[0].hp, c.hp_after_one_pass, 1e-4f);
    }
}

// A worn-out trap is wrecked and its owner told, whichever master's part of the step wrecks it;
// no other side hears of it.
TEST(UpdateTraps, AWreckedTrapIsToldToItsOwnerWhoeverActs) {
    struct Case {
        Side owner;
        SideIndex acting;
    };
    for (const Case c : {Case{Side::Player, 0}, Case{Side::Player, 2}, Case{Side::Rival1, 0}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.owner) << " " << int{c.acting});
        Field f;
        add_master(f.game, 2, 0, 0);
        if (c.acting != 0) switch_master(f.game, c.acting);
        f.tile(1, 4).o = c.owner;
        f.game.traps = {installed(TrapKind::Spikes, at(1, 4))};
        f.game.traps[0].cd = 99.0f;
        f.game.traps[0].hp = 0.5f;
        f.hero(UnitKind::Giant, 1.5f, 4.5f);
        f.pass();
        EXPECT_TRUE(f.game.traps.empty());
        if (c.owner != Side::Player) {
            EXPECT_TRUE(f.game.log.empty());
            continue;
        }
        ASSERT_EQ(f.game.log.size(), 1u);
        EXPECT_EQ(f.game.log.back().key, "msg.trap_wrecked");
        EXPECT_EQ(f.game.log.back().args, std::vector<std::string>{"@trap.spikes"});
    }
}

TEST(UpdateTraps, OnlyInstalledTrapsAct) {
    Field f;
    for (uint8_t stage : {0, 1, 2}) {
        Trap t = installed(TrapKind::Spikes, at(4, 4));
        t.stage = stage;
        f.game.traps.push_back(t);
    }
    const size_t hero = f.hero(UnitKind::Giant, 4.5f, 4.5f);
    f.pass();
    EXPECT_FLOAT_EQ(f.unit(hero).hp, 100.0f);
    for (const Trap& t : f.game.traps) EXPECT_FLOAT_EQ(t.hp, 150.0f);
}

// ---- doors --------------------------------------------------------------------------------

Trap door_of(TrapKind kind, TileIndex tile, float hp) {
    Trap d = installed(kind, tile);
    d.hp = hp;
    return d;
}

TEST(DoorAttacked, BlowsByKindAndTheMagicDoorsZap) {
    struct Case {
        const char* what;
        TrapKind door;
        UnitKind attacker;
        float door_cd;
        float door_hp_after;
        float unit_hp_after;
        bool thrown;
    };
    const Case cases[] = {
        {"knight on wood", TrapKind::WoodDoor, UnitKind::Knight, 0.0f, 389.0f, 100.0f, false},
        {"giant on iron", TrapKind::IronDoor, UnitKind::Giant, 0.0f, 1100.0f - 102.0f, 100.0f, false},
        {"ram on iron", TrapKind::IronDoor, UnitKind::Ram, 0.0f, 1100.0f - 270.0f, 100.0f, false},
        {"knight on magic", TrapKind::MagicDoor, UnitKind::Knight, 0.0f, 1589.0f, 88.0f, true},
        {"knight on magic still charging", TrapKind::MagicDoor, UnitKind::Knight, 0.5f, 1589.0f, 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"PPDPP"});
        const float hp = c.door == TrapKind::WoodDoor ? 400.0f : c.door == TrapKind::IronDoor ? 1100.0f : 1600.0f;
        d.game.traps = {door_of(c.door, at(2, 0), hp)};
        d.game.traps[0].cd = c.door_cd;
        const size_t u = d.add(c.attacker, 1, 0, hero_side);
        d.unit(u).hero = true;
        d.unit(u).path = {at(2, 0)};
        const float cooldown = unit_kind_info(c.attacker).cooldown;
        d.unit(u).timer = cooldown - 0.01f;
        EXPECT_TRUE(door_attacked(d.game, d.unit(u), at(2, 0), 0.02f));
        EXPECT_TRUE(d.unit(u).working);
        EXPECT_FLOAT_EQ(d.unit(u).face, 1.0f);
        EXPECT_FLOAT_EQ(d.unit(u).timer, 0.0f);
        EXPECT_NEAR(d.game.traps[0].hp, c.door_hp_after, 1e-3f);
        EXPECT_TRUE(d.game.traps[0].sprung);
        EXPECT_FLOAT_EQ(d.unit(u).hp, c.unit_hp_after);
        EXPECT_FLOAT_EQ(d.unit(u).x, c.thrown ? 0.7f : 1.5f);
        EXPECT_EQ(d.unit(u).path.empty(), c.thrown);
        if (c.thrown) { EXPECT_FLOAT_EQ(d.game.traps[0].cd, 1.5f); }
    }
}

TEST(DoorAttacked, ABrokenDoorLeavesFloor) {
    Drawn d({"PPdPP"});
    d.game.traps = {door_of(TrapKind::WoodDoor, at(2, 0), 5.0f)};
    d.game.traps[0].locked = true;
    const size_t u = d.add(UnitKind::Knight, 3, 0, hero_side);
    d.unit(u).hero = true;
    d.unit(u).timer = 5.0f;
    EXPECT_TRUE(door_attacked(d.game, d.unit(u), at(2, 0), 0.02f));
    EXPECT_FLOAT_EQ(d.unit(u).face, -1.0f);
    EXPECT_TRUE(d.game.traps.empty());
    EXPECT_EQ(d.tile(2, 0).k, TileKind::Floor);
    EXPECT_EQ(d.tile(2, 0).rs, 0);
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().key, "msg.door_broken");
}

TEST(TrapCommand, LocksAndUnlocksOnlyTheMastersOwnDoors) {
    Drawn d({"PDQ"});
    d.tile(1, 0).o = Side::Player;
    d.tile(2, 0).k = TileKind::Door;
    d.game.traps = {door_of(TrapKind::IronDoor, at(1, 0), 1100.0f), door_of(TrapKind::IronDoor, at(2, 0), 1100.0f)};
    const Command lock{act_with_tile(CommandTag::Trap, TilePoint{1, 0}, 0), 0, 0};
    apply_command(d.game, lock);
    EXPECT_TRUE(d.game.traps[0].locked);
    EXPECT_EQ(d.tile(1, 0).rs & rs_closed_bit, rs_closed_bit);
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().key, "msg.door_locked");
    apply_command(d.game, lock);
    EXPECT_FALSE(d.game.traps[0].locked);
    EXPECT_EQ(d.tile(1, 0).rs, 0);
    EXPECT_EQ(d.game.log.back().key, "msg.door_unlocked");
    apply_command(d.game, Command{act_with_tile(CommandTag::Trap, TilePoint{2, 0}, 0), 0, 0});
    EXPECT_FALSE(d.game.traps[1].locked);
    EXPECT_EQ(d.tile(2, 0).rs, 0);
}

}  // namespace
}  // namespace bm
