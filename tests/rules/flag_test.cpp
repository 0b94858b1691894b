// Tests of the rally flag, the march of creatures to it and at the Hero Gate, and lightning.
#include "rules/flag.h"

#include "model/stats.h"
#include "rules/work_rest.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace bm {
namespace {

using test::at;
using test::Drawn;

bool logged(const Game& game, std::string_view key) {
    return std::any_of(game.log.begin(), game.log.end(), [&](const LogMessage& m) { return m.key == key; });
}

TEST(ToggleFlag, SetMoveAndRemove) {
    Drawn d({"PP#"});
    toggle_flag(d.game, 0, 0);
    EXPECT_EQ(d.game.flag, std::optional<TileIndex>(at(0, 0)));
    EXPECT_TRUE(logged(d.game, "msg.flag_set"));
    d.game.log.clear();
    toggle_flag(d.game, 1, 0);
    EXPECT_EQ(d.game.flag, std::optional<TileIndex>(at(1, 0)));
    EXPECT_FALSE(logged(d.game, "msg.flag_removed"));
    toggle_flag(d.game, 1, 0);
    EXPECT_FALSE(d.game.flag.has_value());
    EXPECT_TRUE(logged(d.game, "msg.flag_removed"));
}

TEST(ToggleFlag, RefusesWallsAndIgnoresOffMapPoints) {
    Drawn d({"PP#"});
    toggle_flag(d.game, 2, 0);
    EXPECT_FALSE(d.game.flag.has_value());
    EXPECT_TRUE(logged(d.game, "hint.flag_ground"));
    EXPECT_EQ(d.game.sounds.back().sound, 28);
    d.game.log.clear();
    d.game.sounds.clear();
    toggle_flag(d.game, -1, 0);
    toggle_flag(d.game, 0, 7);
    EXPECT_TRUE(d.game.log.empty());
    EXPECT_TRUE(d.game.sounds.empty());
}

TEST(ToggleFlag, InterruptsIdleCreaturesButNotBusyOnes) {
    struct Case {
        JobKind job;
        bool interrupted;
    };
    const Case cases[] = {{JobKind::None, true},   {JobKind::Wander, true}, {JobKind::Train, true},
                          {JobKind::Study, true},  {JobKind::Rally, true},  {JobKind::Sleep, false},
                          {JobKind::Attack, false}, {JobKind::Eat, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(job_kind_name(c.job));
        Drawn d({"PPP"});
        const size_t u = d.add(UnitKind::Ogre, 0, 0);
        d.unit(u).job = job_of(c.job);
        d.unit(u).path = {at(1, 0)};
        d.tile(2, 0).r = d.unit(u).id + 1;
        toggle_flag(d.game, 1, 0);
        EXPECT_EQ(d.unit(u).path.empty(), c.interrupted);
        EXPECT_EQ(d.tile(2, 0).r == 0, c.interrupted);
    }
}

TEST(GoToFlag, OnlyBattleReadyCreaturesMarch) {
    struct Case {
        const char* what;
        float hp;
        float energy;
        float hunger;
        bool marches;
    };
    const Case cases[] = {
        {"fit", 100, 1, 0, true},
        {"at 29 % of its hit points", 29, 1, 0, false},
        {"at 31 %", 31, 1, 0, true},
        {"worn out", 100, 0.05f, 0, false},
        {"starving", 100, 1, 2.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"PPPPP"});
        d.game.gate_hp = 0.0f;  // no Hero Gate in this match
        const size_t u = d.add(UnitKind::Ogre, 0, 0);
        d.unit(u).hp = c.hp;
        d.unit(u).energy = c.energy;
        d.unit(u).hunger = c.hunger;
        d.unit(u).job = job_of(JobKind::Rally);
        go_to_flag(d.game, d.unit(u), at(4, 0), 0.02f);
        EXPECT_EQ(d.unit(u).job.kind == JobKind::Rally, c.marches);
        EXPECT_EQ(d.unit(u).x > 0.5f, c.marches);
    }
}

// Worn out on the way away from home, a creature lies down where it stands, its bed near or far
// (a walk to it would leave the march), and once rested takes up its march again from where it lay.
// Beside its Core it goes to its bed, or to look for one. Near an enemy (a hostile unit within 12
// tiles, beyond the 8.5 it wakes for, or the enemy's land underfoot) it never lies down: it marches
// on, unless it is starving or badly hurt as well, when it goes home as before.
TEST(GoToFlag, WornOutFarFromItsBedItLiesDownWhereItStands) {
    enum class Enemy { None, Knight, Rival8, RivalLand };
    struct Case {
        const char* what;
        std::optional<int> bed;  // the bed's column in the row
        float hunger;
        Enemy enemy;
        JobKind after;  // None: goes home; Sleep: lies down; Rally: marches on
        int32_t core = 0;  // the column of its master's Core
        int knight = 0;    // the hero's distance ahead
    };
    // An Ogre at 0.05 energy walks 0.05 x 110 x 1.8 = 9.9 tiles.
    const Case cases[] = {
        {"bed 9 tiles away", 69, 0, Enemy::None, JobKind::Sleep},
        {"bed 9 tiles away, its Core beside it", 69, 0, Enemy::None, JobKind::None, 57},
        {"bed 11 tiles away", 71, 0, Enemy::None, JobKind::Sleep},
        {"bed at the far end", 0, 0, Enemy::None, JobKind::Sleep},
        {"no bed, far along its own ground", std::nullopt, 0, Enemy::None, JobKind::Sleep},
        {"no bed, its Core beside it", std::nullopt, 0, Enemy::None, JobKind::None, 57},
        {"starving as well", 0, 2.3f, Enemy::None, JobKind::None},
        {"a hero 8 tiles ahead", 0, 0, Enemy::Knight, JobKind::Rally, 0, 8},
        {"a hero 11 tiles ahead", 0, 0, Enemy::Knight, JobKind::Rally, 0, 11},
        {"a hero 12 tiles ahead", 0, 0, Enemy::Knight, JobKind::Sleep, 0, 12},
        {"a rival's creature 8 tiles ahead", 0, 0, Enemy::Rival8, JobKind::Rally},
        {"on the rival's land", 0, 0, Enemy::RivalLand, JobKind::Rally},
        {"starving beside a hero", 0, 2.3f, Enemy::Knight, JobKind::None, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({std::string(80, 'P')});
        d.game.gate_hp = 0.0f;
        d.game.map.core = TilePoint{c.core, 0};
        if (c.enemy == Enemy::RivalLand)
            for (int x = 55; x < 80; ++x) d.tile(x, 0).o = Side::Rival1;
        if (c.enemy == Enemy::Knight) {
            const size_t k = d.add(UnitKind::Knight, 60 + c.knight, 0, hero_side);
            d.unit(k).hero = true;
        }
        if (c.enemy == Enemy::Rival8) d.add(UnitKind::Kobold, 68, 0, 2);
        const size_t u = d.add(UnitKind::Ogre, 60, 0);
        Ent& ogre = d.unit(u);
        ogre.energy = 0.05f;
        ogre.hunger = c.hunger;
        if (c.bed) ogre.bed = at(*c.bed, 0);
        ogre.job = job_of(JobKind::Rally);
        ogre.path = {at(61, 0)};
        d.game.flag = at(79, 0);
        go_to_flag(d.game, ogre, at(79, 0), 0.02f);
        EXPECT_EQ(ogre.job.kind, c.after);
        if (c.after == JobKind::Rally) {
            EXPECT_GT(ogre.x, 60.5f);
            continue;
        }
        EXPECT_TRUE(ogre.path.empty());
        EXPECT_EQ(ogre.x, 60.5f);
        if (c.after == JobKind::None) continue;
        EXPECT_EQ(ogre.job, job_at(JobKind::Sleep, at(60, 0)));
        int steps = 0;
        while (ogre.job.kind == JobKind::Sleep && steps++ < 2000) job_arrival_step(d.game, ogre, 0.02f);
        EXPECT_EQ(ogre.job.kind, JobKind::Rally);
        EXPECT_EQ(ogre.energy, 1.0f);
        EXPECT_EQ(ogre.x, 60.5f);
    }
}

// What keeps a spent creature on its feet on the rival's land ends where its march ends: standing
// at the flag with nothing to fight it goes to rest (its bed is far: it lies down, to be woken on
// that land and sent home), while on the way there, or with a rival's creature in sight, it marches
// on.
TEST(GoToFlag, SpentAtItsGoalWithNothingToFightItGoesToRest) {
    struct Case {
        const char* what;
        int flag;            // the flag's column; the Ogre stands at 60
        bool rival_in_sight;
        bool marches_on;
    };
    const Case cases[] = {
        {"on its way", 79, false, true},
        {"at the flag", 60, false, false},
        {"at the flag, a rival's creature in sight", 60, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({std::string(80, 'P')});
        d.game.gate_hp = 0.0f;
        for (int x = 40; x < 80; ++x) d.tile(x, 0).o = Side::Rival1;
        if (c.rival_in_sight) d.add(UnitKind::Kobold, 66, 0, 2);
        const size_t u = d.add(UnitKind::Ogre, 60, 0);
        Ent& ogre = d.unit(u);
        ogre.energy = 0.05f;
        ogre.bed = at(0, 0);
        ogre.job = job_of(JobKind::Rally);
        go_to_flag(d.game, ogre, at(c.flag, 0), 0.02f);
        EXPECT_EQ(ogre.job.kind == JobKind::Rally, c.marches_on);
    }
}

// Creatures marching on the same attack mark keep the pace of the slowest of them, so that the
// army arrives together; a creature on another mark, at the flag, fallen or of another master sets
// no pace. A Spider
// walks 2.9 tiles a second, an Ogre 1.8.
TEST(GoToFlag, CreaturesMarchingOnOneMarkKeepThePaceOfTheSlowest) {
    enum class Ogre { None, SameMark, OtherMark, AtTheFlag, Fallen, OtherSide };
    struct Case {
        const char* what;
        Ogre ogre;
        float tiles;  // the Spider's walk in one second
    };
    const Case cases[] = {
        {"alone", Ogre::None, 2.9f},
        {"an Ogre on the same mark", Ogre::SameMark, 1.8f},
        {"an Ogre on another mark", Ogre::OtherMark, 2.9f},
        {"an Ogre answering the flag", Ogre::AtTheFlag, 2.9f},
        {"a fallen Ogre that marched on the mark", Ogre::Fallen, 2.9f},
        {"another master's Ogre marching on the same tile", Ogre::OtherSide, 2.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({std::string(80, 'P'), std::string(80, 'P')});
        d.game.gate_hp = 0.0f;
        d.game.attack_marks = {at(79, 0), at(79, 1)};
        d.game.flag = at(79, 1);
        if (c.ogre != Ogre::None) {
            const size_t o = d.add(UnitKind::Ogre, 0, 1, c.ogre == Ogre::OtherSide ? SideIndex{2} : player_side);
            Ent& ogre = d.unit(o);
            ogre.job = c.ogre == Ogre::AtTheFlag   ? job_of(JobKind::Rally)
                       : c.ogre == Ogre::OtherMark ? job_at(JobKind::March, at(79, 1))
                                                   : job_at(JobKind::March, at(79, 0));
            ogre.alive = c.ogre != Ogre::Fallen;
        }
        const size_t s = d.add(UnitKind::Spider, 10, 0);
        d.unit(s).job = job_at(JobKind::March, at(79, 0));
        for (int step = 0; step < 50; ++step) go_to_flag(d.game, d.unit(s), at(79, 0), 0.02f);
        EXPECT_NEAR(d.unit(s).x - 10.5f, c.tiles, 0.15f);
    }
}

// A column rests as one: while a quarter of the creatures marching on its mark lie down on the
// way, a tired creature of it lies down where it stands too and a rested one waits there, so that
// the column goes on together. Fewer lying down do not stop it, nor do creatures asleep in their
// beds or of another column; near a hostile, still at home or within reach of its mark, it walks on.
TEST(GoToFlag, AColumnRestsAsOne) {
    enum class Sleeper { OnTheWay, InItsBed, OtherMaster };
    struct Case {
        const char* what;
        int others;        // other creatures marching on the mark
        Sleeper sleeper;   // one creature lying down
        float energy;      // the Spider's
        JobKind after;     // Sleep: lies down; March: waits or walks on
        bool walks;
        bool hero = false;  // a hero 11 tiles ahead
        int32_t core = 0;   // the column of its master's Core
        int mark = 79;      // the column of the mark
    };
    const Case cases[] = {
        {"a quarter lies down, tired", 2, Sleeper::OnTheWay, 0.5f, JobKind::Sleep, false},
        {"a quarter lies down, rested", 2, Sleeper::OnTheWay, 0.95f, JobKind::March, false},
        {"fewer than a quarter lie down", 4, Sleeper::OnTheWay, 0.5f, JobKind::March, true},
        {"the one lying down is in its bed", 2, Sleeper::InItsBed, 0.5f, JobKind::March, true},
        {"the one lying down is another master's", 2, Sleeper::OtherMaster, 0.5f, JobKind::March, true},
        {"a hero 11 tiles ahead", 2, Sleeper::OnTheWay, 0.5f, JobKind::March, true, true},
        {"still at home beside its Core", 2, Sleeper::OnTheWay, 0.5f, JobKind::March, true, false, 37},
        {"within reach of its mark", 2, Sleeper::OnTheWay, 0.5f, JobKind::March, true, false, 0, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({std::string(80, 'P'), std::string(80, 'P')});
        d.game.gate_hp = 0.0f;
        d.game.map.core = TilePoint{c.core, 0};
        const TileIndex mark = at(c.mark, 0);
        d.game.attack_marks = {mark};
        for (int i = 0; i < c.others; ++i) d.unit(d.add(UnitKind::Spider, 30 + i, 1)).job = job_at(JobKind::March, mark);
        const size_t z = d.add(UnitKind::Ogre, 35, 1, c.sleeper == Sleeper::OtherMaster ? SideIndex{2} : player_side);
        d.unit(z).bed = c.sleeper == Sleeper::InItsBed ? at(35, 1) : at(0, 1);
        d.unit(z).job = job_at(JobKind::Sleep, at(35, 1));
        if (c.hero) d.unit(d.add(UnitKind::Knight, 51, 0, hero_side)).hero = true;
        const size_t s = d.add(UnitKind::Spider, 40, 0);
        d.unit(s).energy = c.energy;
        d.unit(s).job = job_at(JobKind::March, mark);
        for (int step = 0; step < 50 && d.unit(s).job.kind == JobKind::March; ++step)
            go_to_flag(d.game, d.unit(s), mark, 0.02f);
        EXPECT_EQ(d.unit(s).job.kind, c.after);
        EXPECT_EQ(d.unit(s).x > 41.0f, c.walks);
        if (c.after == JobKind::Sleep) {
            EXPECT_EQ(d.unit(s).job.target, at(40, 0));
        }
    }
}

TEST(GoToFlag, ArrivesAndWaitsOrWandersWhenUnreachable) {
    Drawn d({"PP#P"});
    d.game.gate_hp = 0.0f;
    const size_t u = d.add(UnitKind::Ogre, 0, 0);
    d.unit(u).job = job_of(JobKind::Rally);
    go_to_flag(d.game, d.unit(u), at(1, 0), 0.02f);  // within 1.5 tiles: arrived
    EXPECT_EQ(d.unit(u).x, 0.5f);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::Rally);
    go_to_flag(d.game, d.unit(u), at(3, 0), 0.02f);
    EXPECT_EQ(d.unit(u).job.kind, JobKind::Wander);
    EXPECT_EQ(d.unit(u).timer, 3.0f);
    EXPECT_TRUE(logged(d.game, "hint.flag_unreachable"));
}

// A flag beside the Hero Gate at (8, 0): the unit stands at `x`, with earth at (5, 1) in the
// middle row when `wall`.
struct GateScene {
    Drawn d{{"............", "............", "............"}};
    size_t unit = 0;

    GateScene(UnitKind kind, float x, bool wall) {
        d.game.map.gate = TilePoint{8, 0};
        for (int y = 0; y < 3; ++y)
            for (int gx = 8; gx < 11; ++gx) d.tile(gx, y).k = TileKind::Gate;
        if (wall) d.tile(5, 1).k = TileKind::Earth;
        unit = d.add(kind, 0, 1);
        d.unit(unit).x = x;
        d.unit(unit).job = job_of(JobKind::Rally);
    }
};

TEST(GoToFlag, AnArcherShootsTheGateOnlyOverAClearLine) {
    for (bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "wall in the line" : "clear line");
        GateScene s(UnitKind::Archer, 4.5f, wall);  // 5 tiles from the gate's centre (9.5, 1.5)
        const float gate_before = s.d.game.gate_hp;
        go_to_flag(s.d.game, s.d.unit(s.unit), at(7, 1), 0.02f);
        EXPECT_EQ(s.d.game.gate_hp < gate_before, !wall);
        EXPECT_EQ(s.d.unit(s.unit).working, !wall);
    }
}

TEST(GoToFlag, AKnightStrikesFromItsReachPlusOnePointSix) {
    for (float x : {6.9f, 6.89f}) {
        SCOPED_TRACE(x);
        GateScene s(UnitKind::Knight, x, false);
        const float gate_before = s.d.game.gate_hp;
        go_to_flag(s.d.game, s.d.unit(s.unit), at(7, 1), 0.02f);
        const bool in_reach = 9.5f - x <= 2.6f;
        EXPECT_EQ(s.d.game.gate_hp < gate_before, in_reach);
        EXPECT_EQ(s.d.unit(s.unit).x > x, !in_reach);
    }
}

TEST(CastLightning, CostHitsAndImmunities) {
    Drawn d({"....."});
    d.game.mana = 100.0f;
    d.game.talents.lv[2] = 5;
    const size_t near = d.add(UnitKind::Knight, 0, 0, 1);
    const size_t edge = d.add(UnitKind::Knight, 0, 0, 1);
    const size_t monk = d.add(UnitKind::Monk, 0, 0, 1);
    const size_t creature = d.add(UnitKind::Ogre, 0, 0);
    for (size_t i : {near, edge, monk}) d.unit(i).hero = true;
    d.unit(near).x = 2.0f;
    d.unit(near).y = std::sqrt(2.59f);
    d.unit(edge).x = 2.0f + std::sqrt(2.6f);
    d.unit(edge).y = 0.0f;
    d.unit(monk).x = 2.0f;
    d.unit(monk).y = 0.0f;
    d.unit(creature).x = 2.0f;
    d.unit(creature).y = 0.0f;
    cast_lightning(d.game, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(d.game.mana, 65.0f);
    EXPECT_EQ(d.unit(near).hp, 45.0f);
    EXPECT_EQ(d.unit(near).flash, 0.2f);
    EXPECT_EQ(d.unit(edge).hp, 100.0f);
    EXPECT_EQ(d.unit(monk).hp, 100.0f);
    EXPECT_EQ(d.unit(creature).hp, 100.0f);
    EXPECT_EQ(d.game.stats.c[static_cast<size_t>(StatKind::Spells)], 1.0f);
}

TEST(CastLightning, AMasterHoldingExactlyTheCostCasts) {
    Drawn d({"..."});
    d.game.mana = 35.0f;
    d.game.talents.lv[2] = 5;
    cast_lightning(d.game, 1.5f, 0.5f);
    EXPECT_FALSE(logged(d.game, "msg.no_mana_bolt"));
    EXPECT_EQ(d.game.mana, 0.0f);
}

TEST(CastLightning, APointOffTheMapStrikesNothing) {
    for (MapPoint p : {MapPoint{-0.5f, 0.5f}, MapPoint{3.0f, 0.5f}, MapPoint{0.5f, 1.0f}, MapPoint{3e38f, -3e38f}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        Drawn d({"..."});
        d.game.mana = 100.0f;
        const Game before = d.game;
        cast_lightning(d.game, p.x, p.y);
        EXPECT_TRUE(d.game == before);
    }
}

TEST(CastLightning, KillsInUnitOrderAndRefusesWithoutMana) {
    Drawn d({"..."});
    d.game.mana = 50.0f;
    const size_t a = d.add(UnitKind::Knight, 1, 0, 1);
    const size_t b = d.add(UnitKind::Archer, 1, 0, 1);
    for (size_t i : {a, b}) {
        d.unit(i).hero = true;
        d.unit(i).hp = 30.0f;
    }
    cast_lightning(d.game, 1.5f, 0.5f);
    EXPECT_FALSE(d.unit(a).alive);
    EXPECT_FALSE(d.unit(b).alive);
    EXPECT_EQ(d.game.mana, 0.0f);
    cast_lightning(d.game, 1.5f, 0.5f);
    EXPECT_TRUE(logged(d.game, "msg.no_mana_bolt"));
    EXPECT_EQ(d.game.sounds.back().sound, 28);
    EXPECT_EQ(d.game.mana, 0.0f);
}

}  // namespace
}  // namespace bm
