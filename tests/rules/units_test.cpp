// Tests of the unit step: timers and pace, levelling, plague, stun, prisoners and torture,
// chained creatures, sides without a master, and deaths after all units acted.
#include "rules/units.h"

#include "creature_fixture.h"
#include "model/master_swap.h"
#include "world/masters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace bm {
namespace {

using test::draws_between;
using test::DrawRange;
using test::Dungeon;
using test::rng_drawing;

// Looks a unit up by id because list positions shift when units leave. The id must belong to a
// unit still in the list, as the result is dereferenced unchecked.
Ent& only(Dungeon& d, uint32_t id) {
    return *std::find_if(d.game.ents.begin(), d.game.ents.end(), [&](const Ent& e) { return e.id == id; });
}

TEST(UnitStep, PaceRunsTheCooldownsFasterWhileBoostedOrHasted) {
    struct Case {
        float boost, haste, pace;
    };
    // One step lasts 0.02 seconds. Boost multiplies the pace by 1.5 and haste by 1.6, and the two
    // combine by multiplication: 0.02 * 1.5 * 1.6 = 0.048.
    for (const Case c : {Case{0, 0, 0.02f}, Case{1, 0, 0.03f}, Case{0, 1, 0.032f}, Case{1, 1, 0.048f}}) {
        SCOPED_TRACE(testing::Message() << c.boost << " " << c.haste);
        Ent e;
        e.boost = c.boost;
        e.haste = c.haste;
        EXPECT_FLOAT_EQ(unit_pace(e), c.pace);
    }
    // A boost that runs out in this step's countdown no longer counts.
    Dungeon d;
    Ent k = d.creature(UnitKind::Kobold, 3, 3);
    // The boost equals one step, so it reaches zero before the pace is taken. The cooldown then
    // falls by 0.02 to 0.98, not by 0.03 to 0.97.
    k.boost = 0.02f;
    k.cd = 1.0f;
    k.think = 10.0f;
    d.place(k);
    update_units(d.game);
    EXPECT_FLOAT_EQ(d.game.ents[0].cd, 0.98f);
}

TEST(UnitStep, AStunnedUnitOnlyCountsItsStunAndSomeTimers) {
    Dungeon d;
    Ent k = d.creature(UnitKind::Kobold, 3, 3);
    k.stun = 1.0f;
    k.flash = 0.5f;
    // This timer starts at zero to show that it runs on below zero and is not clamped.
    k.skill_cd = 0.0f;
    k.haste = 2.0f;
    k.invis = 2.0f;
    k.cd = 1.0f;
    k.plague = 5.0f;
    // Enough experience for a level, which a stunned unit must not gain: its level is still 1
    // after the step.
    k.xp = 500.0f;
    k.hunger = 0.5f;
    d.place(k);
    update_units(d.game);
    const Ent& after = d.game.ents[0];
    EXPECT_FLOAT_EQ(after.stun, 0.98f);
    EXPECT_FLOAT_EQ(after.flash, 0.48f);
    EXPECT_FLOAT_EQ(after.skill_cd, -0.02f);
    EXPECT_EQ(after.haste, 2.0f);
    EXPECT_EQ(after.invis, 2.0f);
    EXPECT_EQ(after.cd, 1.0f);
    EXPECT_EQ(after.plague, 5.0f);
    EXPECT_EQ(after.level, 1u);
    EXPECT_EQ(after.hunger, 0.5f);
}

TEST(LevelUp, SeveralLevelsFromOneGain) {
    Dungeon d;
    Ent k = d.creature(UnitKind::Kobold, 3, 3);
    k.max_hp = 75.0f;
    k.hp = 50.0f;
    // The nine rises to level 10 cost 4500 together, as 100 times the current level does (100 +
    // 200 + ... + 900), which leaves 500.
    k.xp = 5000.0f;
    level_up(d.game, k);
    EXPECT_EQ(k.level, 10u);
    EXPECT_FLOAT_EQ(k.xp, 500.0f);
    // Each level above the first adds 15 percent of the base maximum, not compounded: 75 * 2.35 =
    // 176.25. Current hit points rise by the same 101.25, so the wound of 25 stays as it was.
    const float top = 75.0f * (1.0f + 0.15f * 9.0f);
    EXPECT_FLOAT_EQ(k.max_hp, top);
    EXPECT_FLOAT_EQ(k.hp, 50.0f + top - 75.0f);
    EXPECT_EQ(d.game.effects.size(), 9u);
    EXPECT_EQ(std::count_if(d.game.sounds.begin(), d.game.sounds.end(), [](const SoundCue& s) { return s.sound == 20; }),
              9);
    // Nine rises give nine effects and nine sounds but only eight messages, because reaching level
    // 2 is not announced.
    ASSERT_EQ(d.game.log.size(), 8u);  // levels 3 to 10
    EXPECT_EQ(d.game.log.front().args.back(), "3");
    EXPECT_EQ(d.game.log.back().args.back(), "10");

    // Level 10 is the top, so further experience is kept and not spent.
    k.xp = 5000.0f;
    level_up(d.game, k);
    EXPECT_EQ(k.level, 10u);
    EXPECT_EQ(k.xp, 5000.0f);
}

TEST(LevelUp, GearRaisesTheNewMaximumAndHeroesLevelQuietly) {
    Dungeon d;
    Ent knight = d.creature(UnitKind::Knight, 3, 3, hero_side);
    knight.hero = true;
    knight.gear = 2;
    // Gear of 2 multiplies the maximum by 1.22. The new maximum has to be worked out from the base
    // of 140 and the level, then multiplied by the gear once; applying it to the old maximum again
    // would count the gear twice.
    knight.max_hp = 140.0f * 1.22f;
    knight.hp = knight.max_hp;
    knight.xp = 100.0f;
    level_up(d.game, knight);
    EXPECT_EQ(knight.level, 2u);
    EXPECT_FLOAT_EQ(knight.max_hp, 140.0f * 1.15f * 1.22f);
    EXPECT_EQ(d.game.effects.size(), 1u);
    EXPECT_TRUE(d.game.sounds.empty());
    EXPECT_TRUE(d.game.log.empty());
}

// The spread is a rule of the match and draws from its generator; only the puff draws from the
// visual one, which two machines (or a loaded game) draw at their own pace.
TEST(Plague, HurtsAndSpreadsFromTheMatchGeneratorButNeverToThePlayersCreatures) {
    struct Case {
        const char* name;
        DrawRange sim;
        DrawRange fx;
        bool spreads;
        int sim_draws;  // the spread checks: the knight caught it and checks too
        int fx_draws;   // the puff checks, and the puff's own draw
        size_t puffs;
    };
    // When the plague spreads, the knight stands later in the list and makes its own spread and
    // puff checks in the same step, hence two draws from each generator. In the second case only
    // the sick unit checks: one match draw, then a puff check that succeeds and the draw of the
    // puff itself.
    for (const Case& c : {Case{"spread drawn", {0.0f, 0.02f}, {0.5f, 1.0f}, true, 2, 2, 0},
                          Case{"only the visual draw is low", {0.5f, 1.0f}, {0.0f, 0.02f}, false, 1, 2, 1}}) {
        SCOPED_TRACE(c.name);
        Dungeon d;
        Ent sick = d.creature(UnitKind::Knight, 5, 5, hero_side);
        sick.hero = true;
        sick.plague = 3.0f;
        sick.think = 10.0f;
        Ent knight = d.creature(UnitKind::Knight, 5, 6, hero_side);
        knight.hero = true;
        knight.think = 10.0f;
        // The monk shares the knight's tile, so distance cannot be why it stays healthy; only its
        // kind differs.
        Ent monk = knight;
        monk.id = d.game.next_id++;
        monk.kind = UnitKind::Monk;
        Ent own = d.creature(UnitKind::Kobold, 6, 5);
        own.think = 10.0f;
        own.job = job_of(JobKind::Wander);
        own.timer = 100.0f;
        Ent far = knight;
        far.id = d.game.next_id++;
        // Three tiles further east the copy of the knight is out of the plague's reach.
        far.x += 3.0f;
        for (const Ent& e : {sick, knight, monk, own, far}) d.place(e);
        d.game.rng = rng_drawing({c.sim});
        // The second range keeps the newly infected knight's puff check from succeeding in the
        // first case, where no puff is expected.
        d.game.fx_rng = rng_drawing({c.fx, {0.5f, 1.0f}});
        const XorShift32 sim = d.game.rng;
        const XorShift32 fx = d.game.fx_rng;
        d.game.ents[1].think = d.game.ents[2].think = 10.0f;
        // Long timers keep the other heroes from choosing new goals or paths, which could add
        // draws and upset the counts below.
        d.game.ents[1].repath = d.game.ents[2].repath = d.game.ents[4].repath = 10.0f;
        update_units(d.game);
        // The plague costs 4 hit points a second, so one step of 0.02 takes 0.08.
        EXPECT_FLOAT_EQ(only(d, sick.id).hp, 100.0f - 0.08f);
        EXPECT_FLOAT_EQ(only(d, sick.id).plague, 2.98f);
        // The bound is loose because the knight's fresh plague may already have counted down in
        // its own turn of this step.
        if (c.spreads)
            EXPECT_GT(only(d, knight.id).plague, 9.9f);
        else
            EXPECT_EQ(only(d, knight.id).plague, 0.0f);
        EXPECT_EQ(only(d, monk.id).plague, 0.0f);
        EXPECT_EQ(only(d, own.id).plague, 0.0f);
        EXPECT_EQ(only(d, far.id).plague, 0.0f);
        EXPECT_EQ(draws_between(sim, d.game.rng), c.sim_draws);
        EXPECT_EQ(draws_between(fx, d.game.fx_rng), c.fx_draws);
        EXPECT_EQ(d.game.particles.size(), c.puffs);
    }
}

// A captured hero laid on a tile of `kind`, waiting `torture_t` seconds into its bout.
struct Prisoner {
    // The captive field runs through three states in these tests: 1 lies where it fell, 2 is being
    // carried, 3 is placed in a room. Zero means free.
    Dungeon d;
    uint32_t id = 0;

    // The prisoner is the first unit placed, so tests reach it as ents[0] before the step.
    // Afterwards they go through prisoner(), since it may have left the list.
    Prisoner(TileKind kind, UnitKind hero_kind, float torture_t) {
        d.room(5, 5, 7, 7, kind);
        Ent p = d.creature(hero_kind, 6, 6, player_side);
        p.hero = true;
        p.captive = 3;
        p.torture_t = torture_t;
        id = p.id;
        d.place(p);
    }

    // Stands on the tile next to the prisoner. The long timers keep it in the state given here,
    // and a jailer that is not standing still has one tile left to walk.
    void add_jailer(bool tormenting, bool standing) {
        Ent j = d.creature(UnitKind::Jailer, 7, 6);
        j.think = 100.0f;
        j.mood_t = 100.0f;
        if (tormenting) j.job = job_on(JobKind::Torment, id);
        if (!standing) j.path = {d.index(8, 6)};
        j.timer = 100.0f;
        d.place(j);
    }

    // Null once the prisoner has died and been removed, which is how the tests recognise a death.
    const Ent* prisoner() const {
        for (const Ent& e : d.game.ents) {
            if (e.id == id) return &e;
        }
        return nullptr;
    }
};

TEST(Torture, DefectionChanceDependsOnAJailerAtWorkAndOnPaladins) {
    struct Case {
        UnitKind kind;
        bool jailer;
        float draw;
        bool defects;
    };
    // Each pair brackets one chance from both sides. A knight's lies between 0.0250 and 0.0253, or
    // 0.0629 and 0.0631 with a jailer at work, about 2.5 times as much; a paladin's is lower in
    // both situations.
    const Case cases[] = {
        {UnitKind::Knight, false, 0.0250f, true},   {UnitKind::Knight, false, 0.0253f, false},
        {UnitKind::Knight, true, 0.0629f, true},    {UnitKind::Knight, true, 0.0631f, false},
        {UnitKind::Paladin, false, 0.0142f, true},  {UnitKind::Paladin, false, 0.0144f, false},
        {UnitKind::Paladin, true, 0.0357f, true},   {UnitKind::Paladin, true, 0.0358f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.jailer << " " << c.draw);
        // A bout ends at 5 seconds, so 4.99 makes the defection draw fall in the very next step.
        Prisoner p(TileKind::Torture, c.kind, 4.99f);
        if (c.jailer) p.add_jailer(true, true);
        // The window is 0.0001 wide, the smallest gap between two draws of a pair, so 0.0357 and
        // 0.0358 give windows that meet but do not overlap.
        p.d.game.rng = rng_drawing({{c.draw - 0.00005f, c.draw + 0.00005f}});
        const XorShift32 before = p.d.game.rng;
        update_units(p.d.game);
        const Ent* after = p.prisoner();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(!after->hero, c.defects);
        EXPECT_EQ(draws_between(before, p.d.game.rng), 1);
        if (!c.defects) continue;
        EXPECT_EQ(after->captive, 0);
        EXPECT_EQ(after->side, player_side);
        EXPECT_FLOAT_EQ(after->hp, 0.5f * after->max_hp);
        EXPECT_TRUE(p.d.logged("msg.defected"));
    }
}

TEST(Torture, AJailerCountsOnlyWhileTormentingThisPrisonerAndStandingStill) {
    for (const bool tormenting : {true, false}) {
        for (const bool standing : {true, false}) {
            SCOPED_TRACE(testing::Message() << tormenting << " " << standing);
            Prisoner p(TileKind::Torture, UnitKind::Knight, 4.99f);
            p.add_jailer(tormenting, standing);
            // The draw lies between a knight's chance without a jailer, about 0.025, and with one,
            // about 0.063. It therefore defects exactly when the jailer counts.
            p.d.game.rng = rng_drawing({{0.04f, 0.041f}});
            update_units(p.d.game);
            EXPECT_EQ(!p.prisoner()->hero, tormenting && standing);
        }
    }
}

TEST(Torture, TortureWearsTheHeroDownUntilItDies) {
    Prisoner p(TileKind::Torture, UnitKind::Knight, 0.0f);
    p.d.game.ents[0].hp = 0.5f;  // 1 hit point a second at 100
    p.d.game.rng = rng_drawing({{0.5f, 1.0f}});
    // Half a hit point lasts 25 steps of 0.02 seconds; five more leave room for rounding. That is
    // 0.6 seconds, too short to reach the end of a bout and a chance to defect.
    for (int i = 0; i < 30; ++i) update_units(p.d.game);
    EXPECT_EQ(p.prisoner(), nullptr);
    EXPECT_TRUE(p.d.logged("msg.prisoner_died"));
}

TEST(Prisoners, LyingCarriedPlacedAndEscaped) {
    {
        Prisoner p(TileKind::Floor, UnitKind::Knight, 0.0f);
        p.d.game.ents[0].captive = 1;
        // A hero left lying dies after 60 seconds: the first step brings the timer to 59.99, the
        // second to 60.01.
        p.d.game.ents[0].torture_t = 59.97f;
        update_units(p.d.game);
        ASSERT_NE(p.prisoner(), nullptr);
        update_units(p.d.game);
        EXPECT_EQ(p.prisoner(), nullptr);
    }
    {
        Prisoner p(TileKind::Floor, UnitKind::Knight, 0.0f);
        p.d.game.ents[0].captive = 2;
        // No unit has this id, so the carrier counts as gone: the prisoner is dropped and lies on
        // the ground again.
        p.d.game.ents[0].carrier = 999;
        update_units(p.d.game);
        EXPECT_EQ(p.prisoner()->captive, 1);
        EXPECT_EQ(p.prisoner()->carrier, 0u);
    }
    {
        Prisoner p(TileKind::Floor, UnitKind::Knight, 0.0f);  // its room was sold
        // A tile's reservation is stored as the unit's id plus one, so that zero can mean
        // unreserved. The escape has to clear it, or the tile would stay taken.
        p.d.at(6, 6).r = p.id + 1;
        update_units(p.d.game);
        EXPECT_EQ(p.prisoner()->captive, 0);
        EXPECT_FLOAT_EQ(p.prisoner()->hp, 30.0f);
        EXPECT_EQ(p.d.at(6, 6).r, 0u);
    }
    {
        Prisoner p(TileKind::Prison, UnitKind::Knight, 0.0f);
        // A cell takes 100 / 180 hit points a second. This is 0.03 seconds' worth, so the prisoner
        // survives one step of 0.02 and starves in the second.
        p.d.game.ents[0].hp = 100.0f / 180.0f * 0.03f;
        update_units(p.d.game);
        ASSERT_NE(p.prisoner(), nullptr);
        update_units(p.d.game);
        EXPECT_EQ(p.prisoner(), nullptr);
        EXPECT_TRUE(p.d.logged("msg.prisoner_starved"));
    }
}

// A prisoner takes its turn under whichever master had the turn before: its death, starving and
// defection are told to the side that holds it all the same, and to no one else.
TEST(Prisoners, TheirNewsReachesTheirHolderWhoeverActs) {
    struct Case {
        const char* what;
        TileKind cell;
        float hp;
        float draw;
        const char* key;
    };
    const Case cases[] = {
        {"starves in a cell", TileKind::Prison, 100.0f / 180.0f * 0.01f, 0.5f, "msg.prisoner_starved"},
        {"dies under torture", TileKind::Torture, 0.5f, 0.5f, "msg.prisoner_died"},
        {"defects", TileKind::Torture, 100.0f, 0.0f, "msg.defected"},
    };
    for (const Case& c : cases) {
        for (const Side holder : {Side::Player, Side::Rival1}) {
            SCOPED_TRACE(testing::Message() << c.what << " " << static_cast<int>(holder));
            Prisoner p(c.cell, UnitKind::Knight, 4.99f);
            // The room is laid again under the holder's ownership, because the constructor gives
            // it the fixture's default owner.
            p.d.room(5, 5, 7, 7, c.cell, holder);
            p.d.game.ents[0].side = holder == Side::Player ? player_side : SideIndex{2};
            p.d.game.ents[0].hp = c.hp;
            p.d.game.rng = rng_drawing({{c.draw, c.draw + 0.0001f}});
            add_master(p.d.game, 2, 0, 0);
            // The side that does not hold the prisoner is made the acting one, so news sent to
            // whoever acts would reach the wrong master.
            switch_master(p.d.game, holder == Side::Player ? SideIndex{2} : player_side);
            // Covers both endings: a dead prisoner is gone from the list, and a defector is still
            // there but no longer a hero.
            const auto held = [&] { return p.prisoner() != nullptr && p.prisoner()->hero; };
            for (int i = 0; i < 60 && held(); ++i) update_units(p.d.game);
            EXPECT_FALSE(held());
            // The log read here is the player's, so with a rival as holder the message must be
            // absent.
            EXPECT_EQ(p.d.logged(c.key), holder == Side::Player);
        }
    }
}

TEST(Chained, FreedBesideItsSidesGroundEvenDiagonally) {
    for (const bool diagonal_own : {true, false}) {
        SCOPED_TRACE(diagonal_own);
        Dungeon d;
        // All ground starts without an owner, so the single tile at (4, 4) is the ogre's only
        // contact with its side, and it touches (5, 5) just at a corner.
        d.room(0, 0, 15, 15, TileKind::Floor, Side::None);
        if (diagonal_own) d.room(4, 4, 4, 4, TileKind::Floor, Side::Player);
        Ent c = d.creature(UnitKind::Ogre, 5, 5);
        c.chained = true;
        c.settled = true;
        d.place(c);
        update_units(d.game);
        const Ent& after = d.game.ents[0];
        EXPECT_EQ(after.chained, !diagonal_own);
        if (!diagonal_own) continue;
        EXPECT_FALSE(after.settled);
        EXPECT_EQ(after.job.kind, JobKind::Register);
        EXPECT_FLOAT_EQ(after.timer, 1.0f);
        EXPECT_EQ(d.game.freed, 1u);
        ASSERT_TRUE(d.logged("msg.creature_freed"));
        ASSERT_FALSE(d.game.log.empty());
        EXPECT_EQ(d.game.log.back().args, std::vector<std::string>{"@unit.ogre"});
    }
}

TEST(UnitStep, AUnitActsUnderItsOwnSidesMaster) {
    Dungeon d;
    MasterState rival;
    rival.side = 2;
    rival.gold = 777.0f;
    // The rival waits in the list of masters. When its kobold takes its turn, its state is swapped
    // into the game, so gold then reads 777 and the wage of 10 leaves 767.
    d.game.masters.push_back(rival);
    Ent k = d.creature(UnitKind::Kobold, 3, 3, 2);
    k.pay_due = 10.0f;
    k.pay_t = 0.0f;
    d.place(k);
    update_units(d.game);
    EXPECT_EQ(d.game.cur_side, 2);
    // The wage came from the rival's treasury, not the player's.
    EXPECT_EQ(d.game.ents[0].pay_due, 0.0f);
    EXPECT_FLOAT_EQ(d.game.gold, 767.0f);
    // Only after switching back does gold mean the player's again, and the 1500 it started with is
    // untouched.
    switch_master(d.game, 0);
    EXPECT_FLOAT_EQ(d.game.gold, 1500.0f);
}

TEST(UnitStep, DeathsComeAfterAllActedAndTheDeadLeaveInOrder) {
    Dungeon d;
    Ent a = d.creature(UnitKind::Kobold, 2, 2);
    a.hp = -1.0f;
    Ent held = d.creature(UnitKind::Kobold, 3, 2);
    held.hp = 0.0f;
    // A held unit at zero hit points stays in the list.
    held.held = true;
    Ent nan = d.creature(UnitKind::Kobold, 4, 2);
    // Every comparison with NaN is false, so a test for zero or less does not count this unit as
    // dead.
    nan.hp = std::numeric_limits<float>::quiet_NaN();
    Ent b = d.creature(UnitKind::Kobold, 5, 2);
    for (Ent* e : {&a, &held, &nan, &b}) {
        e->think = 10.0f;
        e->mood_t = 10.0f;
        e->path = {d.index(static_cast<int32_t>(e->x), 3)};
        d.place(*e);
    }
    update_units(d.game);
    ASSERT_EQ(d.game.ents.size(), 3u);
    EXPECT_EQ(d.game.ents[0].id, held.id);
    EXPECT_EQ(d.game.ents[1].id, nan.id);
    EXPECT_EQ(d.game.ents[2].id, b.id);
    // No id was handed out during the step, so the death brought no new unit into the list.
    EXPECT_EQ(d.game.next_id, b.id + 1);
    EXPECT_TRUE(d.logged("msg.creature_died"));
}

TEST(NeutralBeasts, AttackOnlyWhatComesNearTheirHome) {
    struct Case {
        int distance;  // of the intruder from the beast, which stands at its home
        bool attacks;
    };
    // The beast stands at its home, so the distance from it and from home are the same here: 6
    // tiles is near enough to attack, 7 is not.
    for (const Case c : {Case{6, true}, Case{7, false}}) {
        SCOPED_TRACE(c.distance);
        Dungeon d;
        Ent bear = d.creature(UnitKind::CaveBear, 4, 4, neutral_side);
        bear.home = MapPoint{4.5f, 4.5f};
        bear.repath = 100.0f;
        d.place(bear);
        Ent k = d.creature(UnitKind::Kobold, 4 + c.distance, 4);
        k.think = 100.0f;
        k.mood_t = 100.0f;
        k.job = job_of(JobKind::Wander);
        k.timer = 100.0f;
        d.place(k);
        update_units(d.game);
        EXPECT_EQ(d.game.ents[0].job == job_on(JobKind::Attack, k.id), c.attacks);
        // The think timer is set to 0.4 in both cases, which shows that the beast did look around
        // and chose not to attack.
        EXPECT_FLOAT_EQ(d.game.ents[0].think, 0.4f);
    }
}

TEST(MasterlessUnits, EveryThirdUnitIgnoresTheRallyFlag) {
    // 6 is divisible by 3 and ignores the flag, while 7 follows it. The id is set by hand, as the
    // choice rests on it alone.
    for (const uint32_t id : {6u, 7u}) {
        SCOPED_TRACE(id);
        Dungeon d;
        d.game.all_allied = true;
        // Side 2 takes part but no master is added for it, which is what makes its kobold
        // masterless.
        d.game.participants = {0, 2};
        d.game.session_mode = 0;
        d.game.flag = d.index(12, 12);
        Ent partner = d.creature(UnitKind::Kobold, 2, 2, 2);
        partner.id = id;
        partner.think = 100.0f;
        partner.repath = 0.0f;
        d.place(partner);
        update_units(d.game);
        const bool rallies = !d.game.ents[0].path.empty() && d.game.ents[0].path.back() == d.index(12, 12);
        EXPECT_EQ(rallies, id % 3 != 0);
    }
}

TEST(TitleDemo, PrisonersAreRemovedAtOnce) {
    Dungeon d;
    d.game.demo = DemoState{};
    Ent knight = d.creature(UnitKind::Knight, 4, 4, hero_side);
    knight.hero = true;
    // Outside the demo a hero in this state would lie for 60 seconds before dying; here a single
    // step empties the list.
    knight.captive = 1;
    d.place(knight);
    update_units(d.game);
    EXPECT_TRUE(d.game.ents.empty());
}

TEST(UnitStep, FacesWhereItMovedOrWhatItWorksOn) {
    Dungeon d;
    Ent walker = d.creature(UnitKind::Kobold, 4, 4);
    walker.think = 100.0f;
    walker.mood_t = 100.0f;
    walker.path = {d.index(4, 5)};
    d.place(walker);
    Ent mage = d.creature(UnitKind::Mage, 8, 8);
    Ent ogre = d.creature(UnitKind::Ogre, 9, 8);
    ogre.think = 100.0f;
    ogre.mood_t = 100.0f;
    // Both units are created before either job is set, because each job needs the other's id.
    ogre.job = job_on(JobKind::Brawl, mage.id);
    mage.job = job_on(JobKind::Brawl, ogre.id);
    mage.think = 100.0f;
    mage.mood_t = 100.0f;
    mage.cd = 100.0f;
    // Puts the ogre just east of the mage, whose tile centre is at 8.5, so facing its opponent
    // means facing west.
    ogre.x = 8.7f;
    d.place(mage);
    d.place(ogre);
    update_units(d.game);
    // Directions are angles in radians with y growing southwards: a quarter turn is south and a
    // half turn is west.
    EXPECT_NEAR(d.game.ents[0].dir, 1.5707964f, 1e-5f);  // walked south
    EXPECT_NEAR(d.game.ents[2].dir, 3.1415927f, 1e-5f);  // brawling with the Mage to its west
}

}  // namespace
}  // namespace bm
