// Tests of an idle creature's choice, rule by rule in the order they are tried, with the random
// draws each rule makes; and of sparring in the Arena.
#include "rules/needs.h"

#include "creature_fixture.h"
#include "model/defences.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::draws_between;
using test::Dungeon;
using test::rng_drawing;

// The creature's choice from a given generator; returns the number of draws it made.
int choose(Dungeon& d, Ent& unit, XorShift32 rng) {
    // The generator is passed by value, so the local copy still holds the starting state after the
    // choice. Counting the draws from there to the game's generator shows which rules were
    // reached, not just which one won.
    d.game.rng = rng;
    creature_needs(d.game, unit);
    return draws_between(rng, d.game.rng);
}

// Mood is tested before any random draw, hence the count of 0. The limit is at zero itself: a mood
// of 0.01 is enough to stay.
TEST(CreatureNeeds, LeavesOnlyWhenItsMoodIsGone) {
    Dungeon d;
    d.room(12, 12, 12, 12, TileKind::Portal);
    Ent gone = d.creature(UnitKind::Ogre, 2, 2);
    gone.happy = 0.0f;
    EXPECT_EQ(choose(d, gone, XorShift32{}), 0);
    EXPECT_EQ(gone.job.kind, JobKind::Leave);
    EXPECT_EQ(gone.path.back(), d.index(12, 12));
    ASSERT_TRUE(d.logged("msg.creature_leaves"));
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().args, std::vector<std::string>{"@unit.ogre"});

    Ent stays = d.creature(UnitKind::Ogre, 2, 2);
    stays.happy = 0.01f;
    choose(d, stays, XorShift32{});
    EXPECT_NE(stays.job.kind, JobKind::Leave);
}

// A claim is kept in two places that must agree: the unit's bed names the tile, and the tile's b
// holds the unit's id plus one, so that 0 can mean free. Of the beds at x = 10 to 12 the nearest
// to x = 2 is taken.
TEST(CreatureNeeds, TiredCreatureClaimsTheNearestFreeBedAndWalksThere) {
    Dungeon d;
    d.room(10, 2, 12, 2, TileKind::Lair);
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.energy = 0.2f;
    EXPECT_EQ(choose(d, k, XorShift32{}), 0);
    ASSERT_TRUE(k.bed.has_value());
    EXPECT_EQ(*k.bed, d.index(10, 2));
    EXPECT_EQ(d.at(10, 2).b, k.id + 1);
    EXPECT_EQ(k.job, job_at(JobKind::Sleep, d.index(10, 2)));
    EXPECT_EQ(k.path.back(), d.index(10, 2));
}

TEST(CreatureNeeds, AFlyerSeeksAnAerieNotALair) {
    Dungeon d;
    // The Lair is much nearer than the Aerie, so a choice by distance alone would send the bat to
    // the wrong room.
    d.room(4, 2, 4, 2, TileKind::Lair);
    d.room(12, 2, 12, 2, TileKind::Aerie);
    Ent bat = d.creature(UnitKind::Bat, 2, 2);
    bat.energy = 0.1f;
    choose(d, bat, XorShift32{});
    EXPECT_EQ(bat.job, job_at(JobKind::Sleep, d.index(12, 2)));
}

TEST(CreatureNeeds, ABedThatWasSoldIsGivenUpAndAnotherClaimed) {
    Dungeon d;
    d.room(10, 2, 10, 2, TileKind::Lair);
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.energy = 0.2f;
    k.bed = d.index(5, 5);  // plain floor now
    // The old claim is still on the tile although the room is gone. It has to be cleared, or it
    // would go on naming a creature that sleeps elsewhere.
    d.at(5, 5).b = k.id + 1;
    choose(d, k, XorShift32{});
    EXPECT_EQ(d.at(5, 5).b, 0u);
    EXPECT_EQ(*k.bed, d.index(10, 2));
}

TEST(CreatureNeeds, ABedHeldByAnotherIsForgottenWithoutTouchingItsClaim) {
    Dungeon d;
    d.room(10, 2, 11, 2, TileKind::Lair);
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.energy = 0.2f;
    k.bed = d.index(10, 2);
    // 77 stands for another creature's claim. The kobold may drop its own note of the bed but must
    // not clear the tile, or it would take the bed from its present owner.
    d.at(10, 2).b = 77;
    choose(d, k, XorShift32{});
    EXPECT_EQ(d.at(10, 2).b, 77u);
    EXPECT_EQ(*k.bed, d.index(11, 2));
}

// With no bed to be had, the job's target is the creature's own tile. Sleeping rough costs 0.1 of
// mood, from 0.5 to 0.4, and no claim is made, so a bed can still be sought later.
TEST(CreatureNeeds, WithoutABedItSleepsWhereItStandsAndSulks) {
    Dungeon d;
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.energy = 0.2f;
    k.happy = 0.5f;
    d.game.time = 100.0f;
    choose(d, k, XorShift32{});
    EXPECT_EQ(k.job, job_at(JobKind::Sleep, d.index(2, 2)));
    EXPECT_FLOAT_EQ(k.happy, 0.4f);
    EXPECT_TRUE(d.logged("hint.no_beds"));
    EXPECT_FALSE(k.bed.has_value());
}

// A farm tile is ripe when f reaches 1.0, so the nearer one at 0.9 is passed over. The tile is
// reserved with the id plus one to keep others off the same meal, and the old timer of 5 is
// cleared so that it cannot carry over into eating.
TEST(CreatureNeeds, HungerSendsItToAGrownFarmTile) {
    Dungeon d;
    d.room(8, 2, 9, 2, TileKind::Farm);
    d.at(8, 2).f = 0.9f;  // not grown yet
    d.at(9, 2).f = 1.0f;
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.hunger = 1.2f;
    k.timer = 5.0f;
    EXPECT_EQ(choose(d, k, XorShift32{}), 0);
    EXPECT_EQ(k.job, job_at(JobKind::Eat, d.index(9, 2)));
    EXPECT_EQ(d.at(9, 2).r, k.id + 1);
    EXPECT_EQ(k.timer, 0.0f);
}

// Hunger of 1.2 is enough to eat when no flag is set, as the test before shows. With a flag it has
// to be stronger: 1.2 rallies and 1.6 eats, though food is ready in both cases.
TEST(CreatureNeeds, TheRallyFlagComesBeforeAMildHungerButNotAStrongOne) {
    struct Case {
        float hunger;
        JobKind job;
    };
    for (const Case c : {Case{1.2f, JobKind::Rally}, Case{1.6f, JobKind::Eat}}) {
        SCOPED_TRACE(c.hunger);
        Dungeon d;
        d.room(8, 2, 8, 2, TileKind::Farm);
        d.at(8, 2).f = 2.0f;
        d.game.flag = d.index(12, 12);
        Ent k = d.creature(UnitKind::Kobold, 2, 2);
        k.hunger = c.hunger;
        choose(d, k, XorShift32{});
        EXPECT_EQ(k.job.kind, c.job);
    }
}

// Without food the hint asks for a bigger garden where there is one, and for a garden where
// there is none.
TEST(CreatureNeeds, AStarvingCreatureWithoutFoodIsHintedAndGoesOn) {
    for (const bool garden : {false, true}) {
        SCOPED_TRACE(garden ? "a garden without mushrooms" : "no garden");
        Dungeon d;
        if (garden) d.room(2, 2, 3, 2, TileKind::Farm);
        Ent k = d.creature(UnitKind::Kobold, 8, 8);
        k.hunger = 1.9f;
        d.game.time = 100.0f;
        // A draw of 0.9 or more fails the rules that go by chance, so the creature ends up
        // wandering. That shows the hunger rule gives its hint and then lets the later rules run.
        choose(d, k, rng_drawing({{0.9f, 1.0f}}));
        EXPECT_EQ(d.logged("hint.hungry"), garden);
        EXPECT_EQ(d.logged("hint.hungry_no_farm"), !garden);
        EXPECT_EQ(k.job.kind, JobKind::Wander);
    }
}

TEST(CreatureNeeds, TheRallyFlagIsAnsweredOnlyByFitCreatures) {
    struct Case {
        float hp, energy, hunger;
        bool rallies;
    };
    // The first row is fit, and each other row spoils one thing: hit points at 50, energy at 0.15
    // or hunger at 1.8. Exactly 50 is already too few. There is no farm, so the hungry creature is
    // not simply sent off to eat.
    for (const Case c : {Case{60, 0.5f, 0.0f, true}, Case{50, 0.5f, 0.0f, false}, Case{60, 0.15f, 0.0f, false},
                         Case{60, 0.5f, 1.8f, false}}) {
        SCOPED_TRACE(testing::Message() << c.hp << " " << c.energy << " " << c.hunger);
        Dungeon d;
        d.game.flag = d.index(12, 12);
        Ent k = d.creature(UnitKind::Kobold, 8, 8);
        k.hp = c.hp;
        k.energy = c.energy;
        k.hunger = c.hunger;
        // A leftover path, which rallying must drop; otherwise the creature would first walk where
        // it was going before. Setting repath to 0 goes with it.
        k.path = {d.index(9, 8)};
        const int draws = choose(d, k, rng_drawing({{0.9f, 1.0f}}));
        EXPECT_EQ(k.job.kind == JobKind::Rally, c.rallies);
        if (c.rallies) {
            EXPECT_EQ(draws, 0);
            EXPECT_TRUE(k.path.empty());
            EXPECT_EQ(k.repath, 0.0f);
        }
    }
}

TEST(CreatureNeeds, AWoundedCreatureSleepsWhenItsMasterHasALair) {
    Dungeon d;
    Ent without = d.creature(UnitKind::Bat, 8, 8);
    without.hp = 40.0f;
    choose(d, without, rng_drawing({{0.9f, 1.0f}}));
    EXPECT_EQ(without.job.kind, JobKind::Wander);

    // The bat sleeps in an Aerie, yet the rule for the wounded is about having a Lair, so both
    // rooms are built here.
    d.room(2, 2, 2, 2, TileKind::Lair);
    d.room(14, 14, 14, 14, TileKind::Aerie);
    Ent bat = d.creature(UnitKind::Bat, 8, 8);
    bat.hp = 40.0f;
    bat.energy = 0.9f;
    EXPECT_EQ(choose(d, bat, XorShift32{}), 0);
    // The wound rule works through tiredness: it lowers the energy from 0.9 to 0.2, and the search
    // for a bed then runs as it does for a tired creature.
    EXPECT_FLOAT_EQ(bat.energy, 0.2f);
    EXPECT_EQ(bat.job, job_at(JobKind::Sleep, d.index(14, 14)));
}

TEST(CreatureNeeds, APriestessHealsTheCoreOnlyWhenItIsHurtAndNoFoeIsNear) {
    struct Case {
        float core_hp;
        bool foe;
        bool heals;
    };
    // The second row changes just the Core's hit points and the third just the foe, so each
    // condition is shown to stop the healing by itself.
    for (const Case c : {Case{1700, false, true}, Case{1800, false, false}, Case{1700, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.core_hp << " " << c.foe);
        Dungeon d;
        d.room(12, 12, 14, 14, TileKind::Core);
        d.game.core_hp = c.core_hp;
        if (c.foe) {
            Ent hero = d.creature(UnitKind::Knight, 5, 8, hero_side);
            hero.hero = true;
            // The hero has to be placed among the game's units to be noticed; the creature made by
            // the fixture is a separate value until then.
            d.place(hero);
        }
        Ent p = d.creature(UnitKind::Priestess, 2, 8);
        choose(d, p, rng_drawing({{0.9f, 1.0f}}));
        EXPECT_EQ(p.job.kind == JobKind::HealCore, c.heals);
        if (c.heals) {
            // The walk ends on a tile beside the Core and not on the Core itself.
            EXPECT_TRUE(adjacent_core(d.game.map.t, p.path.back(), Side::Player).has_value());
        }
    }
}

TEST(CreatureNeeds, ARivalsPriestessHealsItsOwnCore) {
    Dungeon d;
    d.room(12, 12, 14, 14, TileKind::Core);
    d.room(1, 1, 3, 3, TileKind::Core, Side::Rival1);
    // The current side and its owner must be switched together, and core_hp is then the rival's.
    // The priestess stands at (10, 10), far nearer to the player's Core, so picking the nearest
    // Core without regard to the owner would fail.
    d.game.cur_side = 2;
    d.game.cur_owner = Side::Rival1;
    d.game.core_hp = 1700;
    Ent p = d.creature(UnitKind::Priestess, 10, 10, 2);
    choose(d, p, rng_drawing({{0.9f, 1.0f}}));
    ASSERT_EQ(p.job.kind, JobKind::HealCore);
    EXPECT_TRUE(adjacent_core(d.game.map.t, p.path.back(), Side::Rival1).has_value());
}

TEST(CreatureNeeds, TempleDrawFavoursThePriestess) {
    struct Case {
        UnitKind kind;
        float lo, hi;
        bool prays;
    };
    // The ranges meet at the limits: a kobold prays on a draw below 0.3 and a priestess below 0.7.
    // The range from 0.3 to 0.7 gives opposite answers for the two.
    for (const Case c : {Case{UnitKind::Kobold, 0.0f, 0.3f, true}, Case{UnitKind::Kobold, 0.3f, 0.7f, false},
                         Case{UnitKind::Priestess, 0.3f, 0.7f, true}, Case{UnitKind::Priestess, 0.7f, 1.0f, false}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.lo);
        Dungeon d;
        d.room(10, 10, 10, 10, TileKind::Temple);
        Ent u = d.creature(c.kind, 8, 8);
        const int draws = choose(d, u, rng_drawing({{c.lo, c.hi}, {0.5f, 0.51f}, {0.9f, 1.0f}}));
        EXPECT_EQ(u.job.kind == JobKind::Pray, c.prays);
        if (!c.prays) continue;
        EXPECT_EQ(draws, 2);
        EXPECT_EQ(u.job.target, d.index(10, 10));
        EXPECT_EQ(d.at(10, 10).r, u.id + 1);
        // The second draw sets the time: 8 + 6 * 0.5 = 11 seconds. It lies between 0.5 and 0.51,
        // which can add 0.06 at most, and that is the tolerance.
        EXPECT_NEAR(u.timer, 8.0f + 6.0f * 0.5f, 0.06f);
    }
}

TEST(CreatureNeeds, AJailerPicksAPrisonerNobodyTormentsYet) {
    Dungeon d;
    d.room(10, 4, 12, 4, TileKind::Torture);
    Ent first = d.creature(UnitKind::Knight, 10, 4, hero_side);
    first.hero = true;
    first.captive = 3;
    const uint32_t first_id = first.id;
    d.place(first);
    // The copy keeps the captive state and needs its own id, because a jailer's job names its
    // victim by id. With the same id both prisoners would look tormented by the busy jailer.
    Ent second = first;
    second.id = d.game.next_id++;
    second.x = 12.5f;
    d.place(second);
    Ent busy = d.creature(UnitKind::Jailer, 9, 4);
    busy.job = job_on(JobKind::Torment, first_id);
    d.place(busy);

    Ent j = d.creature(UnitKind::Jailer, 2, 4);
    const int draws = choose(d, j, rng_drawing({{0.0f, 0.85f}, {0.25f, 0.26f}}));
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(j.job, job_on(JobKind::Torment, second.id));
    EXPECT_TRUE(tiles_adjacent(j.path.back(), d.index(12, 4)));
    // 12 + 8 * 0.25 = 14 seconds, from the second draw; the first one decides whether to torment.
    EXPECT_NEAR(j.timer, 12.0f + 8.0f * 0.25f, 0.1f);
    // What keeps a second jailer away is the job that names the prisoner, so the prisoner's tile
    // is not reserved.
    EXPECT_EQ(d.at(12, 4).r, 0u);
}

TEST(CreatureNeeds, GuardPostArenaAndForgeByTheirDraws) {
    struct Case {
        TileKind room;
        UnitKind kind;
        float hp;
        float first;  // the deciding draw
        JobKind job;
        float base, spread;
    };
    // Rows come in pairs around a limit. The kobold guards at 0.1 but not at 0.25, spars with 81
    // hit points but not with 80, and forges at 0.2 but not at 0.5, while a Cogling still forges
    // at 0.85.
    const Case cases[] = {
        {TileKind::GuardPost, UnitKind::Kobold, 100, 0.1f, JobKind::Guard, 35, 20},
        {TileKind::GuardPost, UnitKind::Kobold, 100, 0.25f, JobKind::Wander, 0, 0},
        {TileKind::Arena, UnitKind::Kobold, 81, 0.2f, JobKind::Spar, 14, 6},
        {TileKind::Arena, UnitKind::Kobold, 80, 0.2f, JobKind::Wander, 0, 0},
        {TileKind::Forge, UnitKind::Kobold, 100, 0.2f, JobKind::Forge, 10, 6},
        {TileKind::Forge, UnitKind::Kobold, 100, 0.5f, JobKind::Wander, 0, 0},
        {TileKind::Forge, UnitKind::Cogling, 100, 0.85f, JobKind::Forge, 10, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.room) << " " << c.hp << " " << c.first);
        Dungeon d;
        d.room(11, 11, 11, 11, c.room);
        // Choosing to guard, spar or forge does not need gold, as those rows succeed with none.
        d.game.gold = 0.0f;
        Trap ordered;
        ordered.stage = 0;
        d.game.traps.push_back(ordered);
        Ent u = d.creature(c.kind, 8, 8);
        u.hp = c.hp;
        // An Arena at 80 % hit points draws nothing for it; the next draw then goes to the Library.
        const bool drawn = !(c.room == TileKind::Arena && c.hp <= 80.0f);
        XorShift32 rng = drawn ? rng_drawing({{c.first, c.first + 0.01f}, {0.5f, 0.51f}, {0.95f, 1.0f}})
                               : rng_drawing({{0.95f, 1.0f}});
        const int draws = choose(d, u, rng);
        EXPECT_EQ(u.job.kind, c.job);
        if (c.job == JobKind::Wander) continue;
        EXPECT_EQ(draws, 2);
        EXPECT_EQ(d.at(11, 11).r, u.id + 1);
        // For the guard post this is 35 + 20 * 0.5 = 45 seconds. The draw may be up to 0.01
        // higher, which adds 0.2 for the widest spread, so the tolerance is 0.25.
        EXPECT_NEAR(u.timer, c.base + c.spread * 0.5f, 0.25f);
    }
}

// One draw serves both rules, tried in order. A mage at 0.7 studies if there is a Library; if
// there is none, the same 0.7 is then measured against training and passes. At 0.85 a kobold does
// neither.
TEST(CreatureNeeds, LibraryThenTrainingWithTheSameDraw) {
    struct Case {
        UnitKind kind;
        bool library;
        float gold;
        float draw;
        JobKind job;
    };
    const Case cases[] = {
        {UnitKind::Kobold, true, 100, 0.1f, JobKind::Study},
        {UnitKind::Kobold, true, 100, 0.5f, JobKind::Train},
        {UnitKind::Mage, true, 100, 0.7f, JobKind::Study},
        {UnitKind::Mage, false, 100, 0.7f, JobKind::Train},  // no Library: the same draw trains
        {UnitKind::Mage, false, 4, 0.7f, JobKind::Wander},   // too poor to train
        {UnitKind::Kobold, true, 100, 0.85f, JobKind::Wander},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.library << " " << c.draw);
        Dungeon d;
        if (c.library) d.room(12, 3, 12, 3, TileKind::Library);
        d.room(3, 12, 3, 12, TileKind::Training);
        d.game.gold = c.gold;
        Ent u = d.creature(c.kind, 8, 8);
        const int draws = choose(d, u, rng_drawing({{c.draw, c.draw + 0.01f}, {0.5f, 0.51f}}));
        EXPECT_EQ(u.job.kind, c.job);
        if (c.job != JobKind::Wander) {
            // One draw for the choice and one for the time. A separate draw for training would
            // make three and shift the random numbers for whatever comes after.
            EXPECT_EQ(draws, 2);
        }
    }
}

TEST(CreatureNeeds, WithNothingToDoItWandersNearby) {
    Dungeon d;
    Ent k = d.creature(UnitKind::Kobold, 8, 8);
    const int draws = choose(d, k, rng_drawing({{0.95f, 1.0f}}));
    EXPECT_EQ(k.job.kind, JobKind::Wander);
    EXPECT_EQ(draws, 4);  // the Library draw, one try of two draws that finds a spot, the timer
    EXPECT_LE(k.path.size(), 10u);
    // The time to wander runs from 1 up to, but not including, 3 seconds.
    EXPECT_GE(k.timer, 1.0f);
    EXPECT_LT(k.timer, 3.0f);
}

TEST(RoomActivity, SparringNeedsTheArenaTileAndAPartnerAndStopsAtHalfHealth) {
    Dungeon d;
    d.room(4, 4, 6, 4, TileKind::Arena);
    Ent partner = d.creature(UnitKind::Ogre, 6, 4);
    partner.job = job_at(JobKind::Spar, d.index(6, 4));
    Ent k = d.creature(UnitKind::Kobold, 4, 4);
    k.job = job_at(JobKind::Spar, d.index(4, 4));
    k.timer = 10.0f;

    // The partner exists but is not yet among the game's units, so there is nobody to spar with.
    // The result is true because waiting keeps the job, and working stays false.
    EXPECT_TRUE(room_activity(d.game, k, d.index(4, 4), 0.02f));  // alone: it waits
    EXPECT_FALSE(k.working);
    EXPECT_FALSE(room_activity(d.game, k, d.index(5, 4), 0.02f));  // not on the job's tile

    d.place(partner);
    k.hp = 50.2f;
    // One second in steps of 0.02. Sparring would take more than the spare 0.2 hit points in that
    // time, so the loss has to stop at 50. Each step still returns true, which shows that exactly
    // half is enough to go on.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(room_activity(d.game, k, d.index(4, 4), 0.02f));
    EXPECT_TRUE(k.working);
    EXPECT_EQ(k.face, 1.0f);
    EXPECT_FLOAT_EQ(k.hp, 50.0f);  // never below half through sparring
    // Experience grows by 14 a second, so one second gives 14, even while the hit points are held
    // at half.
    EXPECT_NEAR(k.xp, 50 * 14.0f * 0.02f, 1e-3f);

    // From below half the sparring ends at once. The health is then put back to 100 so that the
    // last check can fail for no other reason than the timer, whose 0.01 is less than one step.
    k.hp = 49.0f;
    EXPECT_FALSE(room_activity(d.game, k, d.index(4, 4), 0.02f));
    k.hp = 100.0f;
    k.timer = 0.01f;
    EXPECT_FALSE(room_activity(d.game, k, d.index(4, 4), 0.02f));  // the time is up
}

TEST(RoomActivity, TheSparkDrawsFromTheVisualGenerator) {
    Dungeon d;
    d.room(4, 4, 5, 4, TileKind::Arena);
    Ent partner = d.creature(UnitKind::Ogre, 5, 4);
    partner.job = job_at(JobKind::Spar, d.index(5, 4));
    d.place(partner);
    Ent k = d.creature(UnitKind::Kobold, 4, 4);
    k.timer = 10.0f;
    // Copies of both generators as they were before the step. The spark may use just the visual
    // one: a draw from the game's generator would change later choices in the match for the sake
    // of an effect.
    const XorShift32 rng = d.game.rng;
    const XorShift32 fx = d.game.fx_rng;
    room_activity(d.game, k, d.index(4, 4), 0.02f);
    EXPECT_EQ(d.game.rng.state, rng.state);
    EXPECT_EQ(draws_between(fx, d.game.fx_rng), 1);
}

}  // namespace
}  // namespace bm
