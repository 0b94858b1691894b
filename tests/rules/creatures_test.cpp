// Tests of creature behaviour: upkeep, decisions, moods and brawls, the Priestess's healing,
// abilities, siege engines, and strength ranking.
#include "rules/creatures.h"

#include "creature_fixture.h"
#include "rules/flag.h"
#include "rules/strength.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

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

// A creature on the attack feels no hunger: on its way to the flag or a mark, asleep on the way
// off its bed, or fighting off its own ground, or at home on its way to an enemy Core, while a mark
// stands. Once it stands at its goal with nothing to fight, fights at home as a defender, or fights
// on after its mark and flag are taken away, it does, as it does in its bed.
TEST(CreatureUpkeep, HungerWaitsOnlyWhileOnTheAttack) {
    struct Case {
        const char* what;
        JobKind job;
        bool at_goal;
        bool enemy_in_sight;
        bool hungers;
        bool mark_stands = true;
        bool on_its_way = false;  // marching on an enemy Core (its `target`) when the fight began
        bool turned_back = false;  // its mark no longer beside that Core, the target kept
    };
    const Case cases[] = {
        {"on its way to the flag", JobKind::Rally, false, false, false},
        {"on its way to an attack mark", JobKind::March, false, false, false},
        {"asleep on the way", JobKind::Sleep, false, false, false},
        {"asleep in its bed", JobKind::Sleep, true, false, true},
        {"wandering", JobKind::Wander, false, false, true},
        {"standing at the flag with nothing to fight", JobKind::Rally, true, false, true},
        {"standing at its attack mark with nothing to fight", JobKind::March, true, false, true},
        {"standing at the flag with an enemy in sight", JobKind::Rally, true, true, false},
        {"fighting on the way, off its own ground", JobKind::Attack, false, true, false},
        {"fighting at home", JobKind::Attack, true, true, true},
        {"fighting at home on its way to an enemy Core", JobKind::Attack, true, true, false, true, true},
        {"fighting at home, its army turned back from the enemy Core", JobKind::Attack, true, true, true, true, true, true},
        {"fighting off its own ground once the mark and the flag are gone", JobKind::Attack, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dungeon d;
        d.game.gate_hp = 0.0f;  // no Hero Gate in this match
        const TileIndex goal = c.at_goal ? d.index(5, 5) : d.index(15, 15);
        if (c.mark_stands) {
            d.game.flag = goal;
            d.game.attack_marks.push_back(goal);
        }
        Ent hero = d.creature(UnitKind::Knight, 11, 5, hero_side);
        hero.hero = true;
        if (c.enemy_in_sight) d.place(hero);
        Ent k = quiet(d, UnitKind::Kobold, 5, 5);
        k.bed = c.at_goal ? d.index(5, 5) : d.index(0, 0);
        k.timer = 100.0f;
        k.hunger = 0.5f;
        if (c.job == JobKind::Attack) {
            if (!c.at_goal) d.at(5, 5).o = Side::None;
            k.job = job_on(JobKind::Attack, hero.id);
            if (c.on_its_way) k.target = SideIndex{2};
            if (c.on_its_way && !c.turned_back) test::stand_rival_core(d.game, 2, TilePoint{7, 7});  // beside the mark
        } else {
            k.job = c.job == JobKind::Rally ? job_of(JobKind::Rally) : job_at(c.job, c.job == JobKind::March ? goal : d.index(5, 5));
        }
        creature_step(d.game, k, 0.02f);
        EXPECT_EQ(k.hunger > 0.5f, c.hungers);
    }
}

// Along its own tunnel far from its Core, a creature on the attack is as much away from home as on
// a rival's land: lying down there without a bed, or fighting there while its master's mark
// stands, its hunger waits and its wage comes to it; at home, near its Core, it does not, unless
// the fight met it on its way to an enemy Core. Spent
// on the march without a bed, it lies down where it stands out there, but goes to find a free
// bed at home.
TEST(CreatureUpkeep, AlongItsOwnLongTunnelTheArmyIsAwayFromHome) {
    struct Case {
        const char* what;
        JobKind job;
        int32_t x;          // along the tunnel; the Core stands at its west end
        Side ground;
        bool mark_stands;
        bool on_the_attack;
        bool on_its_way = false;  // marching on an enemy Core (its `target`) when the fight began
        bool turned_back = false;  // its mark no longer beside that Core, the target kept
    };
    const Case cases[] = {
        {"asleep without a bed beside its Core", JobKind::Sleep, 6, Side::Player, true, false},
        {"asleep without a bed along its tunnel", JobKind::Sleep, 40, Side::Player, true, true},
        {"asleep without a bed on open ground", JobKind::Sleep, 40, Side::None, true, true},
        {"asleep without a bed out there, no mark standing", JobKind::Sleep, 40, Side::None, false, false},
        {"fighting beside its Core", JobKind::Attack, 6, Side::Player, true, false},
        {"fighting beside its Core on its way to an enemy Core", JobKind::Attack, 6, Side::Player, true, true, true},
        {"fighting beside its Core on its way, no mark standing", JobKind::Attack, 6, Side::Player, false, false, true},
        {"fighting beside its Core, its army turned back from the enemy Core", JobKind::Attack, 6, Side::Player, true, false,
         true, true},
        {"fighting along its tunnel", JobKind::Attack, 40, Side::Player, true, true},
        {"fighting along its tunnel, no mark standing", JobKind::Attack, 40, Side::Player, false, false},
        {"striking a heroes' tower beside its Core", JobKind::AttackTower, 6, Side::Player, true, false},
        {"striking a heroes' tower along its tunnel", JobKind::AttackTower, 40, Side::Player, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Match m(48, 8);
        Game& game = m.game;
        game.gate_hp = 0.0f;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 3; ++x) m.at(x, y + 2).k = TileKind::Core;
        game.map.core = TilePoint{0, 2};
        m.at(c.x, 4).o = c.ground;
        if (c.mark_stands) game.attack_marks.push_back(static_cast<TileIndex>(4 * 48 + 46));
        Ent& foe = m.add_unit(UnitKind::Knight, static_cast<float>(c.x) + 3.5f, 4.5f, hero_side);
        foe.hero = true;
        Ent u;
        u.id = game.next_id++;
        u.kind = UnitKind::Ogre;
        u.x = static_cast<float>(c.x) + 0.5f;
        u.y = 4.5f;
        u.max_hp = u.hp = 100.0f;
        u.energy = 0.5f;
        u.job = c.job == JobKind::Sleep ? job_at(JobKind::Sleep, static_cast<TileIndex>(4 * 48 + c.x))
                                        : job_on(c.job, foe.id);
        if (c.on_its_way) u.target = SideIndex{2};
        if (c.on_its_way && !c.turned_back) test::stand_rival_core(game, 2, TilePoint{43, 1});  // beside the mark
        EXPECT_EQ(on_the_attack(game, u), c.on_the_attack);
    }

    for (const bool far : {false, true}) {
        SCOPED_TRACE(far ? "spent along its tunnel" : "spent beside its Core");
        test::Match m(48, 8);
        Game& game = m.game;
        game.gate_hp = 0.0f;
        game.map.core = TilePoint{0, 0};
        for (int32_t x = 0; x < 3; ++x) m.at(x, 7).k = TileKind::Lair;
        recount_rooms(game);
        const TileIndex mark = static_cast<TileIndex>(4 * 48 + 46);
        game.attack_marks.push_back(mark);
        Ent u;
        u.id = game.next_id++;
        u.kind = UnitKind::Ogre;
        u.x = far ? 40.5f : 6.5f;
        u.y = 4.5f;
        u.max_hp = u.hp = 100.0f;
        u.happy = 1.0f;
        u.energy = 0.05f;
        u.think = u.mood_t = u.ab_cd = 100.0f;
        u.job = job_at(JobKind::March, mark);
        creature_step(game, u, 0.02f);
        creature_step(game, u, 0.02f);
        ASSERT_EQ(u.job.kind, JobKind::Sleep);
        EXPECT_EQ(u.path.empty(), far);  // at home it walks to a free bed
    }
}

// A heroes' tower struck on the way does not end the march either: once it is razed, a creature
// striking it on the rival's land takes its march up again.
TEST(CreatureDecisions, AHeroesTowerRazedOnTheWayDoesNotEndTheMarch) {
    for (const bool mark_stays : {true, false}) {
        SCOPED_TRACE(mark_stays ? "the mark stands" : "the mark taken away meanwhile");
        Dungeon d;
        d.game.gate_hp = 0.0f;
        d.room(0, 8, 15, 15, TileKind::Floor, Side::Rival1);
        const TileIndex mark = d.index(15, 15);
        d.game.attack_marks.push_back(mark);
        d.at(8, 9).k = TileKind::Tower;
        d.game.towers.push_back(Tower{.id = 40, .kind = TowerKind::Arrow, .tile = d.index(8, 9), .level = 1,
                                      .hp = 300.0f, .hero = true});
        Ent u = quiet(d, UnitKind::Ogre, 3, 9);
        u.think = 0.0f;
        u.job = job_at(JobKind::March, mark);
        creature_step(d.game, u, 0.02f);
        ASSERT_EQ(u.job, job_on(JobKind::AttackTower, 40u));
        EXPECT_TRUE(on_the_attack(d.game, u));
        d.game.towers.clear();
        d.at(8, 9).k = TileKind::Floor;
        if (!mark_stays) d.game.attack_marks.clear();
        u.think = 100.0f;
        creature_step(d.game, u, 0.02f);
        if (mark_stays) {
            EXPECT_EQ(u.job, job_at(JobKind::March, mark));
        } else {
            EXPECT_NE(u.job.kind, JobKind::March);
        }
    }
}

// Asleep on a march, away from its bed, a creature gets up the step an enemy comes within 8.5
// tiles, farther than an Ogre sees (7) and whatever its decisions' timer says, and takes up its
// march again at once: idle for a step, it would walk home to its bed.
TEST(CreatureDecisions, AsleepOnAMarchItGetsUpForAnEnemyWithinReach) {
    for (const bool mark : {false, true}) {
        for (const int distance : {8, 9}) {
            SCOPED_TRACE(testing::Message() << distance << (mark ? " tiles, its mark standing" : " tiles"));
            Dungeon d;
            d.room(0, 12, 0, 12, TileKind::Lair);
            if (mark) d.game.attack_marks.push_back(d.index(15, 2));
            Ent hero = d.creature(UnitKind::Knight, 2 + distance, 2, hero_side);
            hero.hero = true;
            d.place(hero);
            Ent u = quiet(d, UnitKind::Ogre, 2, 2);
            u.bed = d.index(0, 12);
            d.at(0, 12).b = u.id + 1;
            u.energy = 0.2f;
            u.job = job_at(JobKind::Sleep, d.index(2, 2));
            creature_step(d.game, u, 0.02f);
            if (distance > 8) {
                EXPECT_TRUE(u.job.kind == JobKind::Sleep && u.path.empty());
            } else if (mark) {
                EXPECT_EQ(u.job, job_at(JobKind::March, d.index(15, 2)));
            } else {
                EXPECT_NE(u.job, job_at(JobKind::Sleep, d.index(2, 2)));
            }
        }
    }
}

// A fight on the way does not end a march: once the enemy is dead, a creature fighting on the
// rival's land, or met at home on its way to the rival's Core, takes its march up again, to the
// nearest of its master's marks and flag, worn out or not; a defender that fought at home, or one
// whose mark is gone, is idle again.
TEST(CreatureDecisions, AFightOnTheWayDoesNotEndTheMarch) {
    struct Case {
        const char* what;
        JobKind sent;      // Wander: at home when the enemy came
        bool mark;         // an attack mark at (15, 15) after the fight
        bool flag;         // the flag at (3, 14)
        float energy;
        JobKind after;
        bool home = false;  // met at home
    };
    const Case cases[] = {
        {"sent by a mark", JobKind::March, true, false, 1.0f, JobKind::March},
        {"sent by the flag", JobKind::Rally, false, true, 1.0f, JobKind::Rally},
        {"sent by a mark, spent on the rival's land", JobKind::March, true, false, 0.05f, JobKind::March},
        {"sent by a mark taken away meanwhile", JobKind::March, false, false, 1.0f, JobKind::None},
        {"wandering at home", JobKind::Wander, true, false, 1.0f, JobKind::None},
        {"sent by a mark, met at home on its way to the rival's Core", JobKind::March, true, false, 1.0f,
         JobKind::March, true},
        {"sent by a mark, the flag nearer", JobKind::March, true, true, 1.0f, JobKind::Rally},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dungeon d;
        d.game.gate_hp = 0.0f;
        d.room(0, 8, 15, 15, TileKind::Floor, Side::Rival1);
        const TileIndex mark = d.index(15, 15);
        d.game.attack_marks.push_back(mark);
        if (c.flag) d.game.flag = d.index(3, 14);
        Ent hero = d.creature(UnitKind::Knight, 9, 6, hero_side);
        hero.hero = true;
        const size_t h = d.place(hero);
        const bool home = c.sent == JobKind::Wander || c.home;
        Ent u = quiet(d, UnitKind::Ogre, 3, home ? 6 : 9);
        u.think = 0.0f;
        u.energy = c.energy;
        u.job = c.sent == JobKind::March ? job_at(JobKind::March, mark) : job_of(c.sent);
        if (c.home && c.sent == JobKind::March) {
            u.target = SideIndex{2};
            test::stand_rival_core(d.game, 2, TilePoint{12, 12});  // beside the mark
        }
        u.timer = 100.0f;
        creature_step(d.game, u, 0.02f);
        ASSERT_EQ(u.job, job_on(JobKind::Attack, hero.id));
        d.game.ents[h].alive = false;
        if (!c.mark) d.game.attack_marks.clear();
        u.think = 100.0f;
        creature_step(d.game, u, 0.02f);
        if (c.after == JobKind::None) {
            EXPECT_NE(u.job.kind, JobKind::March);
            EXPECT_NE(u.job.kind, JobKind::Rally);
            continue;
        }
        EXPECT_EQ(u.job.kind, c.after);
        if (c.after == JobKind::March) {
            EXPECT_EQ(u.job.target, mark);
        }
        creature_step(d.game, u, 0.02f);
        EXPECT_EQ(u.job.kind, c.after);
        EXPECT_FALSE(u.path.empty());  // on its way again
    }
}

// A marching creature takes on only an enemy it can reach: one in a sealed camp beside the way is
// no target, and the march goes on.
TEST(CreatureDecisions, AMarchingCreatureIgnoresAnEnemyItHasNoWayTo) {
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed in rock" : "in the open");
        Dungeon d;
        d.game.gate_hp = 0.0f;
        if (sealed) {
            for (int32_t y = 0; y <= 4; ++y)
                for (int32_t x = 8; x <= 12; ++x)
                    if (y == 4 || x == 8 || x == 12) d.at(x, y).k = TileKind::Rock;
        }
        Ent dwarf = d.creature(UnitKind::Dwarf, 10, 1, 6);
        d.place(dwarf);
        const TileIndex mark = d.index(15, 15);
        d.game.attack_marks.push_back(mark);
        Ent u = quiet(d, UnitKind::Ogre, 5, 5);
        u.think = 0.0f;
        u.job = job_at(JobKind::March, mark);
        creature_step(d.game, u, 0.02f);
        if (sealed) {
            EXPECT_EQ(u.job, job_at(JobKind::March, mark));
        } else {
            EXPECT_EQ(u.job, job_on(JobKind::Attack, dwarf.id));
        }
    }
}

// Standing at the flag or its attack mark with nothing to fight, a creature that is hungry or
// tired lets the march go and eats or sleeps as any other; with an enemy in sight it stays.
TEST(CreatureDecisions, AtItsGoalWithNothingToFightItEatsAndSleepsAsAnyOther) {
    struct Case {
        const char* what;
        JobKind job;
        float hunger;
        float energy;
        bool enemy;
        JobKind after;
    };
    const Case cases[] = {
        {"hungry at the flag", JobKind::Rally, 1.2f, 1.0f, false, JobKind::Eat},
        {"tired at the flag", JobKind::Rally, 0.0f, 0.2f, false, JobKind::Sleep},
        {"hungry at its mark", JobKind::March, 1.2f, 1.0f, false, JobKind::Eat},
        {"fed and rested at the flag", JobKind::Rally, 0.5f, 1.0f, false, JobKind::Rally},
        {"hungry at the flag, an enemy in sight", JobKind::Rally, 1.2f, 1.0f, true, JobKind::Attack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dungeon d;
        d.game.gate_hp = 0.0f;
        d.room(0, 12, 3, 15, TileKind::Farm);
        for (int32_t y = 12; y <= 15; ++y)
            for (int32_t x = 0; x <= 3; ++x) d.at(x, y).f = 5.0f;
        d.room(12, 12, 15, 15, TileKind::Lair);
        const TileIndex goal = d.index(8, 4);
        if (c.job == JobKind::Rally) d.game.flag = goal;
        d.game.attack_marks.push_back(goal);
        if (c.enemy) {
            Ent hero = d.creature(UnitKind::Knight, 8, 10, hero_side);
            hero.hero = true;
            d.place(hero);
        }
        Ent u = quiet(d, UnitKind::Ogre, 8, 4);
        u.think = 0.0f;
        u.hunger = c.hunger;
        u.energy = c.energy;
        u.job = c.job == JobKind::Rally ? job_of(JobKind::Rally) : job_at(JobKind::March, goal);
        creature_step(d.game, u, 0.02f);
        EXPECT_EQ(u.job.kind, c.after);
    }
}

// A creature without a bed lies down where it stands when worn out, but not near an enemy, 11
// tiles off as well as within its sight: it heads home to its Core awake instead.
TEST(CreatureNeeds, WithoutABedItLiesDownOnlyOutOfAnEnemysReach) {
    for (const int distance : {0, 8, 11}) {
        SCOPED_TRACE(distance == 0 ? "nobody near" : "a hero " + std::to_string(distance) + " tiles away");
        const bool enemy = distance > 0;
        Dungeon d;
        d.room(0, 0, 2, 2, TileKind::Core);
        d.game.map.core = TilePoint{0, 0};
        if (enemy) {
            Ent hero = d.creature(UnitKind::Knight, 14, 4 + distance, hero_side);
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
