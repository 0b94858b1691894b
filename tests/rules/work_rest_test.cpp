// Tests of a creature's work on arrival: registering and making its bed, fetching wages,
// resting, eating, training, studying, guarding and leaving.
#include "rules/work_rest.h"

#include "creature_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::Dungeon;

// Steps the newcomer until it settles; returns the steps taken (or the limit).
int settle(Dungeon& d, Ent& u, int limit = 2000) {
    for (int n = 1; n <= limit; ++n) {
        u.working = false;
        newcomer_step(d.game, u, 0.02f);
        if (u.settled) return n;
    }
    return limit;
}

TEST(Newcomer, RegistersThenMakesItsBedAndSettles) {
    Dungeon d;
    d.room(8, 2, 9, 2, TileKind::Lair);
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.settled = false;
    k.job = job_of(JobKind::Wander);
    newcomer_step(d.game, k, 0.02f);
    EXPECT_EQ(k.job.kind, JobKind::Register);
    EXPECT_EQ(k.timer, 2.0f);

    const int steps = settle(d, k);
    EXPECT_TRUE(k.settled);
    EXPECT_EQ(k.job.kind, JobKind::None);
    ASSERT_TRUE(k.bed.has_value());
    EXPECT_EQ(*k.bed, d.index(8, 2));
    EXPECT_EQ(d.at(8, 2).b, k.id + 1);
    // 2 s registering, the walk of 6 tiles, then 4 s of bed making.
    EXPECT_GT(steps, 300);
    EXPECT_TRUE(d.sounded(5));
    EXPECT_EQ(d.game.effects.back().colour, (Rgba{255, 208, 64, 255}));
}

TEST(Newcomer, ABedTakenOnTheWaySettlesAtOnceWithoutTheBedMaking) {
    Dungeon d;
    d.room(8, 2, 8, 2, TileKind::Lair);
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.settled = false;
    k.job = job_of(JobKind::Register);
    k.timer = 0.01f;
    newcomer_step(d.game, k, 0.02f);
    ASSERT_EQ(k.job.kind, JobKind::MakeBed);
    d.at(8, 2).b = 99;
    settle(d, k);
    EXPECT_TRUE(k.settled);
    EXPECT_FALSE(d.sounded(5));
    EXPECT_EQ(*k.bed, d.index(8, 2));
}

// A newcomer may take a bed in a decision while it still registers; the registration then looks
// for its bed with that one let go: one creature, one bed, and the next newcomer on a strip of
// two beds finds the other.
TEST(Newcomer, ABedTakenWhileRegisteringIsTheOnlyOneItKeeps) {
    Dungeon d;
    d.room(8, 1, 8, 2, TileKind::Lair);  // a strip one tile wide
    Ent first = d.creature(UnitKind::Kobold, 8, 4);
    first.settled = false;
    first.job = job_of(JobKind::Register);
    first.timer = 0.01f;
    first.bed = d.index(8, 1);  // taken by a decision on the way in
    d.at(8, 1).b = first.id + 1;
    settle(d, first);
    ASSERT_TRUE(first.settled);
    ASSERT_TRUE(first.bed.has_value());
    size_t held = 0;
    for (const Tile& t : d.game.map.t) held += t.b == first.id + 1;
    EXPECT_EQ(held, 1u);
    EXPECT_EQ(d.game.map.t[*first.bed].b, first.id + 1);

    Ent second = d.creature(UnitKind::Kobold, 8, 4);
    second.settled = false;
    second.job = job_of(JobKind::Register);
    second.timer = 0.01f;
    settle(d, second);
    ASSERT_TRUE(second.bed.has_value()) << "the strip's other bed was kept by the first";
    EXPECT_NE(*second.bed, *first.bed);
}

TEST(Newcomer, WithoutAFreeBedItSettlesBedless) {
    Dungeon d;
    Ent bat = d.creature(UnitKind::Bat, 2, 2);
    d.room(8, 2, 8, 2, TileKind::Lair);  // a flyer wants an Aerie
    bat.settled = false;
    bat.job = job_of(JobKind::Register);
    bat.timer = 0.01f;
    newcomer_step(d.game, bat, 0.02f);
    EXPECT_TRUE(bat.settled);
    EXPECT_FALSE(bat.bed.has_value());
    EXPECT_EQ(bat.job.kind, JobKind::None);
}

TEST(Wages, ADueWageSendsItToTheTreasuryAndIsPaidThere) {
    Dungeon d;
    d.room(10, 2, 10, 2, TileKind::Treasury);
    d.at(10, 2).g = 30;
    d.game.gold = 100.0f;
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.pay_due = 20.0f;
    k.pay_t = 0.01f;
    k.happy = 0.5f;
    k.job = job_at(JobKind::Train, d.index(5, 5));
    d.at(5, 5).r = k.id + 1;
    ASSERT_TRUE(wage_and_rest_step(d.game, k, 0.02f));
    EXPECT_EQ(k.job, job_at(JobKind::FetchWage, d.index(10, 2)));
    EXPECT_EQ(d.at(5, 5).r, 0u);

    int steps = 0;
    while (k.job.kind == JobKind::FetchWage && steps++ < 1000) ASSERT_TRUE(wage_and_rest_step(d.game, k, 0.02f));
    EXPECT_EQ(k.job.kind, JobKind::None);
    EXPECT_EQ(k.pay_due, 0.0f);
    EXPECT_EQ(d.at(10, 2).g, 10);
    EXPECT_FLOAT_EQ(d.game.gold, 80.0f);
    EXPECT_FLOAT_EQ(k.happy, 0.7f);
}

// On the attack (on its way to the flag or an attack mark, asleep on the way off its bed, or
// fighting off its own ground while a mark stands) the wage falling due is paid where the creature stands, out of the
// master's gold, and the march goes on. Standing at its goal with nothing to fight, or fighting at
// home, it walks to the treasury for it as any other.
TEST(Wages, OnTheAttackTheWageIsPaidWhereItStands) {
    struct Case {
        const char* what;
        JobKind job;
        bool at_goal;
        bool paid_here;
        bool on_its_way = false;  // marching on an enemy Core (its `target`) when the fight began
        bool turned_back = false;  // its mark no longer beside that Core, the target kept
    };
    const Case cases[] = {
        {"on its way to the flag", JobKind::Rally, false, true},
        {"on its way to an attack mark", JobKind::March, false, true},
        {"asleep on the way", JobKind::Sleep, false, true},
        {"fighting on the way", JobKind::Attack, false, true},
        {"standing at the flag", JobKind::Rally, true, false},
        {"standing at its attack mark", JobKind::March, true, false},
        {"fighting at home", JobKind::Attack, true, false},
        {"fighting at home on its way to an enemy Core", JobKind::Attack, true, true, true},
        {"fighting at home, its army turned back from the enemy Core", JobKind::Attack, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dungeon d;
        d.game.gate_hp = 0.0f;  // no Hero Gate in this match
        d.room(10, 2, 10, 2, TileKind::Treasury);
        d.at(10, 2).g = 30;
        d.game.gold = 100.0f;
        const TileIndex goal = c.at_goal ? d.index(2, 2) : d.index(14, 2);
        d.game.flag = goal;
        d.game.attack_marks.push_back(goal);
        Ent k = d.creature(UnitKind::Kobold, 2, 2);
        k.bed = d.index(14, 14);
        k.pay_due = 20.0f;
        k.pay_t = 0.01f;
        k.happy = 0.5f;
        switch (c.job) {
            case JobKind::Rally: k.job = job_of(JobKind::Rally); break;
            case JobKind::March: k.job = job_at(JobKind::March, goal); break;
            case JobKind::Sleep: k.job = job_at(JobKind::Sleep, d.index(2, 2)); break;
            default:
                k.job = job_on(JobKind::Attack, 77);
                if (!c.at_goal) d.at(2, 2).o = Side::None;  // off its own ground
                if (c.on_its_way) k.target = SideIndex{2};
                if (c.on_its_way && !c.turned_back) test::stand_rival_core(d.game, 2, TilePoint{4, 4});  // beside the mark
                break;
        }
        const Job job = k.job;
        if (!c.paid_here) {
            EXPECT_TRUE(wage_and_rest_step(d.game, k, 0.02f));
            EXPECT_EQ(k.job.kind, JobKind::FetchWage);
            EXPECT_EQ(k.pay_due, 20.0f);
            continue;
        }
        EXPECT_FALSE(wage_and_rest_step(d.game, k, 0.02f));
        EXPECT_EQ(k.job, job);
        EXPECT_EQ(k.pay_due, 0.0f);
        EXPECT_FLOAT_EQ(d.game.gold, 80.0f);
        EXPECT_FLOAT_EQ(k.happy, 0.7f);
    }
}

TEST(Wages, ALeavingOrRestingCreatureDoesNotComeBackForItsPay) {
    for (const JobKind job : {JobKind::Leave, JobKind::Rest}) {
        SCOPED_TRACE(static_cast<int>(job));
        Dungeon d;
        Ent k = d.creature(UnitKind::Kobold, 2, 2);
        k.pay_due = 20.0f;
        k.pay_t = 0.0f;
        k.job = job_at(job, d.index(2, 2));
        k.path = {d.index(3, 2)};
        wage_and_rest_step(d.game, k, 0.02f);
        EXPECT_EQ(k.job.kind, job);
        EXPECT_EQ(k.pay_due, 20.0f);
    }
}

TEST(Rest, HealsTwiceAsFastInABedAsBesideTheCoreAndStopsAtThreeQuarters) {
    struct Case {
        TileKind refuge;
        float per_second;  // of max_hp
    };
    for (const Case c : {Case{TileKind::Lair, 1.0f / 12.0f}, Case{TileKind::Floor, 1.0f / 24.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.refuge));
        Dungeon d;
        d.room(4, 4, 4, 4, c.refuge);
        Ent k = d.creature(UnitKind::Kobold, 4, 4);
        k.hp = 20.0f;
        k.energy = 0.5f;
        k.job = job_at(JobKind::Rest, d.index(4, 4));
        ASSERT_TRUE(wage_and_rest_step(d.game, k, 0.02f));
        EXPECT_NEAR(k.hp, 20.0f + 100.0f * c.per_second * 0.02f, 1e-4f);
        int steps = 1;
        while (k.job.kind == JobKind::Rest && steps++ < 100000) wage_and_rest_step(d.game, k, 0.02f);
        EXPECT_GE(k.hp, 75.0f);
        EXPECT_LT(k.hp, 75.5f);
        EXPECT_NEAR(static_cast<float>(steps) * 0.02f, 55.0f / (100.0f * c.per_second), 0.05f);
    }
}

TEST(JobArrival, APriestessBesideHerOwnSidesCoreHealsIt) {
    Dungeon d;
    d.room(12, 12, 14, 14, TileKind::Core);
    d.room(1, 1, 3, 3, TileKind::Core, Side::Rival1);
    d.game.cur_side = 2;
    d.game.cur_owner = Side::Rival1;
    d.game.core_hp = 1000.0f;
    Ent p = d.creature(UnitKind::Priestess, 4, 2, 2);
    p.job = job_of(JobKind::HealCore);
    job_arrival_step(d.game, p, 0.5f);
    EXPECT_EQ(p.job.kind, JobKind::HealCore);
    EXPECT_FLOAT_EQ(d.game.core_hp, 1004.0f);
}

TEST(JobArrival, AMealTakesTwoSecondsAndNeedsAWholeUnitOfFood) {
    for (const float food : {0.9f, 1.5f}) {
        SCOPED_TRACE(food);
        Dungeon d;
        d.room(4, 4, 4, 4, TileKind::Farm);
        d.at(4, 4).f = food;
        d.game.room_level = std::vector<uint8_t>(14, 1);
        d.game.room_level[6] = 3;  // the Temple's level heals, not the Farm's
        Ent k = d.creature(UnitKind::Kobold, 4, 4);
        k.hunger = 1.4f;
        k.hp = 10.0f;
        k.job = job_at(JobKind::Eat, d.index(4, 4));
        d.at(4, 4).r = k.id + 1;
        for (int i = 0; i < 99; ++i) job_arrival_step(d.game, k, 0.02f);
        ASSERT_EQ(k.job.kind, JobKind::Eat);
        // Two seconds of 0.02 s steps, give or take the rounding of the sum.
        for (int i = 0; i < 2 && k.job.kind == JobKind::Eat; ++i) job_arrival_step(d.game, k, 0.02f);
        EXPECT_EQ(k.job.kind, JobKind::None);
        EXPECT_EQ(d.at(4, 4).r, 0u);
        const bool fed = food >= 1.0f;
        EXPECT_EQ(k.hunger, fed ? 0.0f : 1.4f);
        EXPECT_FLOAT_EQ(k.hp, fed ? 10.0f + 0.2f * 100.0f * 1.5f : 10.0f);
        EXPECT_NEAR(d.at(4, 4).f, fed ? food - 1.0f : food, 1e-6f);
    }
}

TEST(JobArrival, TrainingStopsWhenTheTreasuryCannotPayTheBill) {
    Dungeon d;
    d.room(4, 4, 4, 4, TileKind::Training);
    d.game.gold = 2.0f;
    Ent k = d.creature(UnitKind::Kobold, 4, 4);
    k.job = job_at(JobKind::Train, d.index(4, 4));
    k.timer = 10.0f;
    d.at(4, 4).r = k.id + 1;
    int steps = 0;
    while (k.job.kind == JobKind::Train && steps < 1000) {
        job_arrival_step(d.game, k, 0.02f);
        ++steps;
    }
    // The bill grows by 1.5 a second; at 1 it plus 1 passes the 2 gold.
    EXPECT_NEAR(d.game.training_bill, 1.0f, 0.031f);
    EXPECT_NEAR(k.xp, 7.0f * 0.02f * static_cast<float>(steps - 1), 0.01f);
    EXPECT_EQ(d.at(4, 4).r, 0u);
}

TEST(JobArrival, StudyRatesByKind) {
    struct Case {
        UnitKind kind;
        float mana_per_second;
        float research_per_second;
    };
    for (const Case c : {Case{UnitKind::Mage, 0.6f, 1.6f}, Case{UnitKind::Owl, 0.25f, 1.3f},
                         Case{UnitKind::Kobold, 0.25f, 0.5f}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Dungeon d;
        d.room(4, 4, 4, 4, TileKind::Library);
        d.game.mana = 0.0f;
        Ent u = d.creature(c.kind, 4, 4);
        u.job = job_at(JobKind::Study, d.index(4, 4));
        u.timer = 10.0f;
        job_arrival_step(d.game, u, 0.02f);
        EXPECT_FLOAT_EQ(d.game.mana, c.mana_per_second * 0.02f);
        EXPECT_TRUE(u.working);
        EXPECT_FLOAT_EQ(u.xp, 3.0f * 0.02f);
    }
}

TEST(JobArrival, AGuardStandsOnlyOnItsSidesWalkableTileWhileItsTimeLasts) {
    struct Case {
        Side owner;
        float timer;
        bool stands;
    };
    for (const Case c : {Case{Side::Player, 5.0f, true}, Case{Side::Rival1, 5.0f, false}, Case{Side::Player, 0.01f, false}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.owner) << " " << c.timer);
        Dungeon d;
        d.room(4, 4, 4, 4, TileKind::GuardPost, c.owner);
        Ent k = d.creature(UnitKind::Kobold, 4, 4);
        k.job = job_at(JobKind::Guard, d.index(4, 4));
        k.timer = c.timer;
        d.at(4, 4).r = k.id + 1;
        job_arrival_step(d.game, k, 0.02f);
        EXPECT_EQ(k.job.kind == JobKind::Guard, c.stands);
        EXPECT_EQ(d.at(4, 4).r == k.id + 1, c.stands);
    }
}

TEST(JobArrival, LeavingThroughAPortalOrLookingForOneAgain) {
    Dungeon d;
    d.room(2, 2, 2, 2, TileKind::Portal);
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.job = job_of(JobKind::Leave);
    k.bed = d.index(9, 9);
    d.at(9, 9).b = k.id + 1;
    job_arrival_step(d.game, k, 0.02f);
    EXPECT_FALSE(k.alive);
    EXPECT_EQ(d.at(9, 9).b, 0u);

    Ent late = d.creature(UnitKind::Kobold, 6, 6);  // its portal was lost on the way
    late.job = job_of(JobKind::Leave);
    job_arrival_step(d.game, late, 0.02f);
    EXPECT_TRUE(late.alive);
    EXPECT_EQ(late.path.back(), d.index(2, 2));
}

}  // namespace
}  // namespace bm
