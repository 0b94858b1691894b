// Tests of creature behaviour: upkeep, decisions, moods and brawls, the Priestess's healing,
// abilities, siege engines, and strength ranking.
#include "rules/creatures.h"

#include "creature_fixture.h"
#include "rules/strength.h"

#include <gtest/gtest.h>

#include <limits>

namespace bm {
namespace {

using test::Dungeon;
using test::rng_drawing;

// A creature that will not decide, check its mood or use an ability this step.
Ent quiet(Dungeon& d, UnitKind kind, int32_t x, int32_t y) {
    Ent e = d.creature(kind, x, y);
    e.think = 100.0f;
    e.mood_t = 100.0f;
    e.ab_cd = 100.0f;
    return e;
}

TEST(CreatureUpkeep, HungerTiresAndSulksOnlyPastItsLimits) {
    Dungeon d;
    Ent k = quiet(d, UnitKind::Kobold, 5, 5);
    k.job = job_of(JobKind::Wander);
    k.timer = 100.0f;
    k.hunger = 1.8f;
    creature_step(d.game, k, 0.02f);
    EXPECT_FLOAT_EQ(k.hunger, 1.8f + 0.02f / 75.0f);
    EXPECT_FLOAT_EQ(k.energy, 1.0f - 0.02f / 110.0f);
    EXPECT_FLOAT_EQ(k.happy, 1.0f - 0.004f * 0.02f);

    Ent sleeper = quiet(d, UnitKind::Kobold, 5, 5);
    sleeper.job = job_at(JobKind::Sleep, d.index(5, 5));
    sleeper.energy = 0.5f;
    sleeper.hunger = 1.0f;
    creature_step(d.game, sleeper, 0.02f);
    EXPECT_FLOAT_EQ(sleeper.energy, 0.5f + 0.02f / 14.0f);  // rests instead of tiring
    EXPECT_EQ(sleeper.happy, 1.0f);

    Ent rev = quiet(d, UnitKind::Revenant, 5, 5);
    rev.hunger = 3.0f;
    rev.energy = 0.0f;
    rev.job = job_of(JobKind::Wander);
    rev.timer = 100.0f;
    creature_step(d.game, rev, 0.02f);
    EXPECT_EQ(rev.hunger, 0.0f);
    EXPECT_EQ(rev.energy, 1.0f);
}

// A creature marching (to the flag or a mark) or asleep on the way, away from its bed, feels no
// hunger: a meal is a walk home. At home it does.
TEST(CreatureUpkeep, HungerWaitsOnAMarch) {
    struct Case {
        const char* what;
        JobKind job;
        bool on_bed;
        bool hungers;
    };
    const Case cases[] = {
        {"to the flag", JobKind::Rally, false, false}, {"to an attack mark", JobKind::March, false, false},
        {"asleep on the way", JobKind::Sleep, false, false}, {"asleep in its bed", JobKind::Sleep, true, true},
        {"wandering", JobKind::Wander, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dungeon d;
        d.game.flag = d.index(15, 15);
        Ent k = quiet(d, UnitKind::Kobold, 5, 5);
        k.bed = c.on_bed ? d.index(5, 5) : d.index(0, 0);
        k.job = c.job == JobKind::March ? job_at(JobKind::March, d.index(15, 15)) : job_at(c.job, d.index(5, 5));
        k.timer = 100.0f;
        k.hunger = 0.5f;
        if (c.job == JobKind::March) d.game.attack_marks.push_back(d.index(15, 15));
        creature_step(d.game, k, 0.02f);
        EXPECT_EQ(k.hunger > 0.5f, c.hungers);
    }
}

// Asleep on a march, away from its bed, a creature gets up the step an enemy comes within 8.5
// tiles, farther than an Ogre sees (7) and whatever its decisions' timer says.
TEST(CreatureDecisions, AsleepOnAMarchItGetsUpForAnEnemyWithinReach) {
    for (const int distance : {8, 9}) {
        SCOPED_TRACE(distance);
        Dungeon d;
        Ent hero = d.creature(UnitKind::Knight, 2 + distance, 2, hero_side);
        hero.hero = true;
        d.place(hero);
        Ent u = quiet(d, UnitKind::Ogre, 2, 2);
        u.bed = d.index(15, 15);
        u.energy = 0.5f;
        u.job = job_at(JobKind::Sleep, d.index(2, 2));
        creature_step(d.game, u, 0.02f);
        EXPECT_EQ(u.job.kind == JobKind::Sleep && u.path.empty(), distance > 8);
    }
}

// A creature without a bed lies down where it stands when worn out, but not within reach of an
// enemy: it heads home to its Core awake instead.
TEST(CreatureNeeds, WithoutABedItLiesDownOnlyOutOfAnEnemysReach) {
    for (const bool enemy : {false, true}) {
        SCOPED_TRACE(enemy ? "a hero 8 tiles away" : "nobody near");
        Dungeon d;
        d.room(0, 0, 2, 2, TileKind::Core);
        d.game.map.core = TilePoint{0, 0};
        if (enemy) {
            Ent hero = d.creature(UnitKind::Knight, 14, 12, hero_side);
            hero.hero = true;
            d.place(hero);
        }
        Ent u = quiet(d, UnitKind::Ogre, 14, 4);
        u.energy = 0.2f;
        creature_step(d.game, u, 0.02f);
        if (!enemy) {
            EXPECT_EQ(u.job, job_at(JobKind::Sleep, d.index(14, 4)));
            continue;
        }
        EXPECT_EQ(u.job.kind, JobKind::Wander);
        ASSERT_FALSE(u.path.empty());
        EXPECT_EQ(d.game.map.t[u.path.back()].k, TileKind::Floor);
        const TilePoint end = tile_xy(u.path.back());
        EXPECT_LE(std::max(end.x, end.y), 3);  // beside the Core
    }
}

TEST(CreatureDecisions, SightRadiusByKindAndJob) {
    struct Case {
        UnitKind kind;
        JobKind job;
        int distance;
        bool attacks;
    };
    const Case cases[] = {
        {UnitKind::Kobold, JobKind::Wander, 8, true}, {UnitKind::Ogre, JobKind::Wander, 8, false},
        {UnitKind::Ogre, JobKind::Wander, 6, true},   {UnitKind::Kobold, JobKind::Rally, 9, false},
        {UnitKind::Ogre, JobKind::Guard, 9, true},    {UnitKind::Ogre, JobKind::Rest, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << static_cast<int>(c.job) << " " << c.distance);
        Dungeon d;
        Ent hero = d.creature(UnitKind::Knight, 2 + c.distance, 2, hero_side);
        hero.hero = true;
        d.place(hero);
        Ent u = d.creature(c.kind, 2, 2);
        u.job = job_at(c.job, d.index(2, 2));
        u.timer = 100.0f;
        u.mood_t = 100.0f;
        d.game.flag = d.index(2, 2);
        d.at(2, 2).r = u.id + 1;
        d.game.rng = rng_drawing({{0.0f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}});
        creature_step(d.game, u, 0.02f);
        EXPECT_EQ(u.job == job_on(JobKind::Attack, hero.id), c.attacks);
        if (c.attacks) {
            EXPECT_EQ(d.at(2, 2).r, 0u);  // an attack lets go of the room tile
        }
    }
}

TEST(CreatureDecisions, ABadlyHurtCreatureRetreatsToItsBedOnThirtyPercent) {
    for (const float draw : {0.29f, 0.31f}) {
        SCOPED_TRACE(draw);
        Dungeon d;
        d.room(12, 2, 12, 2, TileKind::Lair);
        Ent k = d.creature(UnitKind::Kobold, 2, 2);
        k.hp = 24.0f;
        k.bed = d.index(12, 2);
        d.at(12, 2).b = k.id + 1;
        k.mood_t = 100.0f;
        d.game.rng = rng_drawing({{0.0f, 1.0f}, {draw, draw + 0.005f}, {0.5f, 1.0f}});
        creature_step(d.game, k, 0.02f);
        EXPECT_EQ(k.job == job_at(JobKind::Rest, d.index(12, 2)), draw < 0.3f);
    }
}

TEST(CreatureDecisions, ARestingCreatureDoesNotRetreatAgain) {
    Dungeon d;
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.hp = 10.0f;
    k.job = job_at(JobKind::Rest, d.index(9, 9));
    k.path = {d.index(3, 3)};
    k.mood_t = 100.0f;
    d.game.rng = rng_drawing({{0.0f, 1.0f}, {0.5f, 1.0f}});
    creature_step(d.game, k, 0.02f);
    EXPECT_EQ(k.job, job_at(JobKind::Rest, d.index(9, 9)));
}

TEST(CreatureDecisions, AnIdleCreatureClaimsAFreeBedWithoutWalking) {
    Dungeon d;
    d.room(12, 2, 12, 2, TileKind::Lair);
    Ent k = d.creature(UnitKind::Kobold, 2, 2);
    k.mood_t = 100.0f;
    k.job = job_of(JobKind::Wander);
    k.timer = 100.0f;
    d.game.rng = rng_drawing({{0.0f, 1.0f}, {0.0f, 0.15f}});
    creature_step(d.game, k, 0.02f);
    ASSERT_TRUE(k.bed.has_value());
    EXPECT_EQ(*k.bed, d.index(12, 2));
    EXPECT_EQ(d.at(12, 2).b, k.id + 1);
    EXPECT_TRUE(k.path.empty());
    EXPECT_EQ(k.job.kind, JobKind::Wander);
}

TEST(Mood, AHatedNeighbourCostsMoodAndIdleOnesMayBrawl) {
    struct Case {
        JobKind other_job;
        float draw;
        bool brawl;
    };
    for (const Case c : {Case{JobKind::None, 0.1f, true}, Case{JobKind::Wander, 0.1f, true},
                         Case{JobKind::None, 0.2f, false}, Case{JobKind::Train, 0.1f, false}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.other_job) << " " << c.draw);
        Dungeon d;
        Ent mage = d.creature(UnitKind::Mage, 4, 4);
        mage.job = job_of(c.other_job);
        d.place(mage);
        Ent k = quiet(d, UnitKind::Kobold, 5, 5);
        k.mood_t = 0.01f;
        k.job = job_of(JobKind::Wander);
        k.timer = 100.0f;
        d.game.rng = rng_drawing({{c.draw, c.draw + 0.01f}});
        creature_step(d.game, k, 0.02f);
        EXPECT_FLOAT_EQ(k.mood_t, 4.0f);
        EXPECT_FLOAT_EQ(k.happy, 1.0f - 0.015f);
        EXPECT_EQ(k.job == job_on(JobKind::Brawl, mage.id), c.brawl);
        EXPECT_EQ(d.game.ents[0].job == job_on(JobKind::Brawl, k.id), c.brawl);
        EXPECT_EQ(d.logged("msg.brawl"), c.brawl);
    }
}

TEST(Mood, TheFavouriteRoomCheersUp) {
    Dungeon d;
    d.room(5, 5, 5, 5, TileKind::Training);
    Ent k = quiet(d, UnitKind::Kobold, 5, 5);
    k.happy = 0.5f;
    k.mood_t = 0.01f;
    k.job = job_of(JobKind::Wander);
    k.timer = 100.0f;
    creature_step(d.game, k, 0.02f);
    EXPECT_FLOAT_EQ(k.happy, 0.53f);
}

TEST(Brawl, BlowsStopAtAQuarterAndTheFightEndsBelowThirtyPercent) {
    Dungeon d;
    Ent mage = d.creature(UnitKind::Mage, 5, 5);
    Ent ogre = quiet(d, UnitKind::Ogre, 5, 5);
    mage.job = job_on(JobKind::Brawl, ogre.id);
    mage.hp = 31.0f;
    mage.max_hp = 100.0f;
    d.place(mage);
    ogre.job = job_on(JobKind::Brawl, mage.id);
    ogre.x = 5.9f;
    brawl_step(d.game, ogre, mage.id, 0.02f);
    EXPECT_FLOAT_EQ(d.game.ents[0].hp, 25.0f);  // 8 damage, held at a quarter
    EXPECT_TRUE(ogre.working);
    EXPECT_GT(ogre.cd, 0.0f);
    EXPECT_TRUE(d.sounded(7));

    brawl_step(d.game, ogre, mage.id, 0.02f);  // the partner is below 30 %
    EXPECT_EQ(ogre.job.kind, JobKind::None);
    EXPECT_EQ(d.game.ents[0].job.kind, JobKind::None);
    EXPECT_FLOAT_EQ(ogre.happy, 0.97f);
}

TEST(Brawl, EndsAfterEightSecondsOrWhenThePartnerStopped) {
    Dungeon d;
    Ent mage = d.creature(UnitKind::Mage, 5, 5);
    Ent ogre = quiet(d, UnitKind::Ogre, 5, 5);
    mage.job = job_on(JobKind::Brawl, ogre.id);
    d.place(mage);
    ogre.job = job_on(JobKind::Brawl, mage.id);
    ogre.timer = 7.99f;
    brawl_step(d.game, ogre, mage.id, 0.02f);
    EXPECT_EQ(ogre.job.kind, JobKind::None);
    EXPECT_EQ(d.game.ents[0].job.kind, JobKind::None);

    d.game.ents[0].job = job_of(JobKind::Train);
    ogre.job = job_on(JobKind::Brawl, mage.id);
    ogre.timer = 0.0f;
    brawl_step(d.game, ogre, mage.id, 0.02f);
    EXPECT_EQ(ogre.job.kind, JobKind::None);
    EXPECT_EQ(d.game.ents[0].job.kind, JobKind::Train);  // not its brawl: left alone
}

TEST(Priestess, HealsTheWeakestNearbyAllyOrHerself) {
    Dungeon d;
    Ent a = d.creature(UnitKind::Kobold, 6, 5);
    a.hp = 60.0f;
    Ent b = d.creature(UnitKind::Ogre, 7, 5);
    b.hp = 40.0f;
    Ent far = d.creature(UnitKind::Ogre, 12, 5);
    far.hp = 10.0f;
    for (const Ent& e : {a, b, far}) d.place(e);
    Ent p = quiet(d, UnitKind::Priestess, 5, 5);
    p.job = job_of(JobKind::Wander);
    p.timer = 100.0f;
    creature_step(d.game, p, 0.02f);
    EXPECT_FLOAT_EQ(d.game.ents[1].hp, 60.0f);
    EXPECT_FLOAT_EQ(p.skill_cd, 2.5f);

    for (Ent& e : d.game.ents) e.hp = e.max_hp;
    p.skill_cd = 0.0f;
    creature_step(d.game, p, 0.02f);
    EXPECT_FLOAT_EQ(p.skill_cd, 1.0f);  // nobody hurt: she looks again in a second

    p.hp = 50.0f;
    p.skill_cd = 0.0f;
    creature_step(d.game, p, 0.02f);
    EXPECT_FLOAT_EQ(p.hp, 70.0f);
}

TEST(Abilities, PulseNeedsTwoWoundedAlliesAndGargoylesTurnToStone) {
    Dungeon d;
    Ent a = d.creature(UnitKind::Kobold, 6, 5);
    a.hp = 60.0f;
    d.place(a);
    Ent p = quiet(d, UnitKind::Priestess, 5, 5);
    p.level = 5;
    p.ab_cd = 0.0f;
    p.skill_cd = 100.0f;
    p.job = job_of(JobKind::Wander);
    p.timer = 100.0f;
    creature_step(d.game, p, 0.02f);
    EXPECT_EQ(p.ab_cd, 0.0f);
    EXPECT_FLOAT_EQ(d.game.ents[0].hp, 60.0f);

    Ent b = d.creature(UnitKind::Ogre, 4, 5);
    b.hp = 50.0f;
    d.place(b);
    creature_step(d.game, p, 0.02f);
    EXPECT_EQ(p.ab_cd, 12.0f);
    EXPECT_FLOAT_EQ(d.game.ents[0].hp, 90.0f);
    EXPECT_FLOAT_EQ(d.game.ents[1].hp, 80.0f);

    Ent g = quiet(d, UnitKind::Gargoyle, 8, 8);
    g.level = 5;
    g.ab_cd = 0.0f;
    g.hp = 39.0f;
    g.job = job_of(JobKind::Wander);
    g.timer = 100.0f;
    creature_step(d.game, g, 0.02f);
    EXPECT_EQ(g.shield, 6.0f);
    EXPECT_EQ(g.ab_cd, 25.0f);
}

TEST(SiegeEngines, ARamStrikesTheGateOnlyFromClose) {
    for (const float distance : {2.6f, 2.8f}) {
        SCOPED_TRACE(distance);
        Dungeon d;
        d.game.map.gate = TilePoint{10, 4};
        d.game.flag = d.index(11, 5);
        Ent ram = quiet(d, UnitKind::Ram, 0, 0);
        ram.x = 11.5f - distance;
        ram.y = 5.5f;
        const float before = d.game.gate_hp;
        creature_step(d.game, ram, 0.02f);
        EXPECT_EQ(d.game.gate_hp < before, distance < 2.7f);
        if (distance < 2.7f) {
            EXPECT_FLOAT_EQ(ram.cd, 1.8f);
        }
    }
}

TEST(Strength, RatingIgnoresWoundsAndCountsGearUpToThree) {
    Ent kobold;
    kobold.kind = UnitKind::Kobold;
    kobold.level = 10;
    kobold.max_hp = 100.0f;
    Ent ogre = kobold;
    ogre.kind = UnitKind::Ogre;
    ogre.level = 1;
    EXPECT_TRUE(stronger_than(kobold, ogre));  // 16.64 / 0.9 beats 20 / 1.4

    Ent hurt = ogre;
    hurt.hp = 1.0f;
    EXPECT_EQ(unit_power(hurt), unit_power(ogre));
    Ent geared = ogre;
    geared.gear = 5;
    Ent three = ogre;
    three.gear = 3;
    EXPECT_EQ(unit_power(geared), unit_power(three));
    EXPECT_FLOAT_EQ(unit_power(ogre), 100.0f * 20.0f / 1.4f);
}

TEST(Strength, EqualRatingsKeepIdOrderOrListOrder) {
    std::vector<Ent> units(4);
    const uint32_t ids[] = {7, 3, 9, 1};
    for (size_t i = 0; i < units.size(); ++i) {
        units[i].kind = UnitKind::Kobold;
        units[i].max_hp = 75.0f;
        units[i].id = ids[i];
    }
    units[2].max_hp = 200.0f;
    units[3].max_hp = std::numeric_limits<float>::quiet_NaN();

    std::vector<Ent> by_id = units;
    sort_by_strength(by_id);
    // The NaN rating ties with everything and so goes by its id, the smallest.
    EXPECT_EQ(by_id[0].id, 1u);
    EXPECT_EQ(by_id[1].id, 9u);
    EXPECT_EQ(by_id[2].id, 3u);
    EXPECT_EQ(by_id[3].id, 7u);

    std::vector<Ent> by_list = units;
    sort_stronger_first(by_list);
    EXPECT_EQ(by_list[0].id, 9u);
    EXPECT_EQ(by_list[1].id, 7u);
    EXPECT_EQ(by_list[2].id, 3u);
    EXPECT_EQ(by_list[3].id, 1u);
}

TEST(Strength, LongListsMergeStably) {
    std::vector<Ent> units(45);
    for (size_t i = 0; i < units.size(); ++i) {
        units[i].kind = i % 3 == 0 ? UnitKind::Ogre : UnitKind::Kobold;
        units[i].max_hp = 100.0f;
        units[i].id = static_cast<uint32_t>(100 - i);
    }
    std::vector<Ent> by_list = units;
    sort_stronger_first(by_list);
    for (size_t i = 1; i < by_list.size(); ++i) {
        ASSERT_FALSE(stronger_than(by_list[i], by_list[i - 1]));
        if (by_list[i].kind == by_list[i - 1].kind) {
            ASSERT_LT(by_list[i].id, by_list[i - 1].id);  // list order kept
        }
    }
    std::vector<Ent> by_id = units;
    sort_by_strength(by_id);
    for (size_t i = 1; i < by_id.size(); ++i) ASSERT_TRUE(compare_strength(by_id[i - 1], by_id[i]));
}

}  // namespace
}  // namespace bm
