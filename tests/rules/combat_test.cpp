// Tests of one unit fighting another: reach and cool-downs, sight, chasing, defences and
// retaliation. (Damage by level and gear is the unit kind table's.)
#include "rules/combat.h"

#include "combat_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::attack;
using test::Drawn;
using test::next_strike;
using test::open_floor;

// A chase returns true just as a strike does, so hit points, cool-down and position tell the two
// apart. The distances bracket each reach: a Knight strikes at 1.4 and walks at 1.5, a Mage
// strikes at 4.9 and walks at 5.0, while a Chainbreaker still strikes at 1.5.
TEST(AttackUnit, ReachDecidesBetweenStrikingAndChasing) {
    struct Case {
        UnitKind kind;
        float distance;
        bool strikes;
        float cooldown;
    };
    const Case cases[] = {
        {UnitKind::Knight, 1.4f, true, 1.1f},  {UnitKind::Knight, 1.5f, false, 0.0f},
        {UnitKind::Mage, 4.9f, true, 1.4f},    {UnitKind::Mage, 5.0f, false, 0.0f},
        {UnitKind::Bat, 1.4f, true, 0.7f},     {UnitKind::Catapult, 7.9f, true, 3.5f},
        {UnitKind::Chainbreaker, 1.5f, true, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(unit_kind_name(c.kind)) + " at " + std::to_string(c.distance));
        Drawn d = open_floor();
        const size_t a = d.add(c.kind, 1, 1, 1);
        d.unit(a).hero = true;
        const size_t t = d.add(UnitKind::Kobold, 1, 1, 0);
        d.unit(t).x += c.distance;
        // Read before the attack, because the strike takes this draw from the game's generator;
        // next_strike works on a copy and leaves the draw in place.
        const float blow = next_strike(d.game, d.unit(a));
        EXPECT_TRUE(attack(d, a, t));
        if (c.strikes) {
            EXPECT_FLOAT_EQ(d.unit(t).hp, 100.0f - blow);
            EXPECT_EQ(d.unit(a).cd, c.cooldown);
            EXPECT_TRUE(d.unit(a).working);
            EXPECT_NEAR(d.unit(a).xp, 0.6f * blow, 1e-4f);
        } else {
            EXPECT_EQ(d.unit(t).hp, 100.0f);
            EXPECT_GT(d.unit(a).x, 1.5f);  // on its way
        }
    }
}

TEST(AttackUnit, GivesUpBeyondTwelveTilesAndWithoutAPath) {
    Drawn d({"................"});
    const size_t a = d.add(UnitKind::Knight, 0, 0, 1);
    d.unit(a).hero = true;
    const size_t t = d.add(UnitKind::Kobold, 0, 0, 0);
    d.unit(t).x += 12.01f;
    EXPECT_FALSE(attack(d, a, t));
    // Set from the attacker's own x, so the gap is exactly 12 without rounding from the earlier
    // 12.01. The limit is inclusive: 12 is still chased.
    d.unit(t).x = d.unit(a).x + 12.0f;
    EXPECT_TRUE(attack(d, a, t));

    // With a single row there is no way round the wall, so the search for a path fails although
    // the target is just 3 tiles away.
    Drawn walled({"..#."});
    const size_t k = walled.add(UnitKind::Knight, 0, 0, 1);
    walled.unit(k).hero = true;
    const size_t v = walled.add(UnitKind::Kobold, 3, 0, 0);
    EXPECT_FALSE(attack(walled, k, v));
    EXPECT_EQ(walled.unit(k).repath, 0.6f);  // no new search before 0.6 s
    walled.unit(v).alive = false;
    EXPECT_FALSE(attack(walled, k, v));
}

TEST(AttackUnit, ArchersNeedASightLine) {
    for (TileKind between : {TileKind::Earth, TileKind::Door}) {
        SCOPED_TRACE(tile_kind_name(between));
        Drawn d({".....", ".....", "....."});
        d.tile(2, 1).k = between;
        const size_t a = d.add(UnitKind::Archer, 0, 1, 1);
        d.unit(a).hero = true;
        const size_t t = d.add(UnitKind::Kobold, 4, 1, 0);
        EXPECT_TRUE(attack(d, a, t));
        // Both targets are 4 tiles off and both steps return true. Earth stops the shot, so the
        // archer gets a path, which the open rows above and below make possible; a door lets the
        // shot through at once.
        if (between == TileKind::Earth) {
            EXPECT_EQ(d.unit(t).hp, 100.0f);
            EXPECT_FALSE(d.unit(a).path.empty());
        } else {
            EXPECT_LT(d.unit(t).hp, 100.0f);
        }
    }
}

TEST(AttackUnit, WaitsForItsCooldownFacingTheTarget) {
    Drawn d = open_floor();
    const size_t a = d.add(UnitKind::Knight, 3, 1, 1);
    d.unit(a).hero = true;
    // Less than the 0.02 s step, yet it is expected back unchanged: attack_unit waits on the
    // cool-down but does not count it down.
    d.unit(a).cd = 0.01f;
    d.unit(a).path = {at(5, 1)};
    const size_t t = d.add(UnitKind::Kobold, 2, 1, 0);
    EXPECT_TRUE(attack(d, a, t));
    EXPECT_EQ(d.unit(t).hp, 100.0f);
    EXPECT_TRUE(d.unit(a).path.empty());
    // The target stands at column 2, left of the attacker at column 3, hence the negative
    // direction.
    EXPECT_EQ(d.unit(a).face, -1.0f);
    EXPECT_EQ(d.unit(a).cd, 0.01f);
}

TEST(AttackUnit, ShieldAndWarlordRankSoftenTheBlow) {
    struct Case {
        bool shield;
        uint8_t warlord;
        float factor;
    };
    // The two effects multiply. Rank 2 divides the blow by 1.1 and a shield halves it, so a blow
    // of 22 lands as 20, as 11, or as 10 with both.
    const Case cases[] = {{false, 0, 1.0f}, {true, 0, 0.5f}, {false, 2, 1.0f / 1.1f}, {true, 2, 0.5f / 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.warlord) + (c.shield ? " shielded" : ""));
        Drawn d = open_floor();
        d.game.talents.lv[1] = c.warlord;
        const size_t a = d.add(UnitKind::Knight, 1, 1, 1);
        d.unit(a).hero = true;
        const size_t t = d.add(UnitKind::Ogre, 2, 1, 0);
        d.unit(t).shield = c.shield ? 3.0f : 0.0f;
        const float blow = next_strike(d.game, d.unit(a));
        attack(d, a, t);
        EXPECT_NEAR(100.0f - d.unit(t).hp, blow * c.factor, 1e-4f);
        // The striker's kind is stored plus one, so even a kind numbered 0 leaves a non-zero mark.
        EXPECT_EQ(d.unit(t).bane, static_cast<uint8_t>(UnitKind::Knight) + 1);
    }
}

TEST(AttackUnit, AWarlordsCreaturesStrikeHarder) {
    Drawn d = open_floor();
    d.game.talents.lv[1] = 4;
    const size_t a = d.add(UnitKind::Knight, 1, 1, 0);
    const size_t t = d.add(UnitKind::Ogre, 2, 1, 1);
    d.unit(t).hero = true;
    // next_strike knows nothing of talents, so the bonus is applied here: rank 4 gives a factor of
    // 1.2, and a plain blow of 10 would land as 12.
    const float blow = 1.2f * next_strike(d.game, d.unit(a));
    attack(d, a, t);
    EXPECT_NEAR(100.0f - d.unit(t).hp, blow, 1e-4f);
}

TEST(AttackUnit, SlayingAFreeHeroCountsAKill) {
    for (uint8_t captive : {0, 1}) {
        SCOPED_TRACE(captive);
        Drawn d = open_floor();
        const size_t a = d.add(UnitKind::Ogre, 1, 1, 0);
        const size_t t = d.add(UnitKind::Knight, 2, 1, 1);
        d.unit(t).hero = true;
        d.unit(t).captive = captive;
        // Low enough for one strike to kill whatever spread is drawn. The captive dies as well,
        // but its death adds nothing to the attacker's kills.
        d.unit(t).hp = 1.0f;
        attack(d, a, t);
        EXPECT_FALSE(d.unit(t).alive);
        EXPECT_EQ(d.unit(a).kills, captive == 0 ? 1u : 0u);
    }
}

TEST(AttackUnit, StruckCreaturesOfTheActingSideTurnOnTheAttacker) {
    struct Case {
        UnitKind kind;
        SideIndex side;
        bool busy;
        bool turns;
    };
    const Case cases[] = {
        {UnitKind::Kobold, 0, false, true},  {UnitKind::Worker, 0, false, false},
        {UnitKind::Kobold, 0, true, false},  {UnitKind::Kobold, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(unit_kind_name(c.kind)) + " of side " + std::to_string(c.side));
        Drawn d = open_floor();
        const size_t a = d.add(UnitKind::Knight, 1, 1, 1);
        d.unit(a).hero = true;
        const size_t t = d.add(c.kind, 2, 1, c.side);
        // Both values are raised so that the struck unit survives nearly whole and its job can be
        // compared after the blow.
        d.unit(t).max_hp = d.unit(t).hp = 500.0f;
        if (c.busy) d.unit(t).job = job_on(JobKind::Attack, 77);
        const Job before = d.unit(t).job;
        attack(d, a, t);
        // Just the idle Kobold of side 0 takes the attacker as its job. The worker, the unit
        // already holding an Attack job and the creature of side 2 keep what they had.
        EXPECT_EQ(d.unit(t).job, c.turns ? job_on(JobKind::Attack, d.unit(a).id) : before);
    }
}

// The other units start on the target's tile and are then shifted, so each shift is the distance
// from the target, where the splash is centred. A foe at 1.0 is hit and one at 1.3 is not; a unit
// of the striker's own side is spared even at 0.5.
TEST(AttackUnit, SplashStrikesOtherFoesNearTheTargetOnce) {
    Drawn d = open_floor();
    const size_t a = d.add(UnitKind::Priestess, 1, 1, 0);
    const size_t t = d.add(UnitKind::Knight, 4, 1, 1);
    d.unit(t).hero = true;
    const size_t near = d.add(UnitKind::Knight, 4, 1, 1);
    d.unit(near).hero = true;
    d.unit(near).x += 1.0f;
    d.unit(near).shield = 5.0f;  // a shield does not soften a splash
    const size_t far = d.add(UnitKind::Knight, 4, 1, 1);
    d.unit(far).hero = true;
    d.unit(far).x += 1.3f;
    const size_t own = d.add(UnitKind::Kobold, 4, 1, 0);
    d.unit(own).y += 0.5f;
    const float blow = next_strike(d.game, d.unit(a));
    attack(d, a, t);
    // The target loses the full blow and no extra half, so it is left out of its own splash. The
    // splash reuses the same draw: it is half of this blow, not a new roll.
    EXPECT_FLOAT_EQ(d.unit(t).hp, 100.0f - blow);
    EXPECT_FLOAT_EQ(d.unit(near).hp, 100.0f - 0.5f * blow);
    EXPECT_EQ(d.unit(far).hp, 100.0f);
    EXPECT_EQ(d.unit(own).hp, 100.0f);
}

// The two extra foes stand 1 tile from the attacker but 2 from the target, on its far side, so the
// cleave is measured from the attacker. They share one position, and the one earlier in the list
// takes the half blow.
TEST(AttackUnit, ChainbreakerCleavesOneMoreFoeBesideIt) {
    Drawn d = open_floor();
    const size_t a = d.add(UnitKind::Chainbreaker, 2, 1, 2);
    const size_t t = d.add(UnitKind::Knight, 3, 1, 1);
    d.unit(t).hero = true;
    std::vector<size_t> beside;
    for (int i = 0; i < 2; ++i) {
        beside.push_back(d.add(UnitKind::Knight, 1, 1, 1));
        d.unit(beside.back()).hero = true;
    }
    const float blow = next_strike(d.game, d.unit(a));
    attack(d, a, t);
    EXPECT_FLOAT_EQ(d.unit(beside[0]).hp, 100.0f - 0.5f * blow);
    EXPECT_EQ(d.unit(beside[1]).hp, 100.0f);
}

TEST(DamageUnit, ShieldHalvesAndZeroKills) {
    Drawn d = open_floor();
    const size_t u = d.add(UnitKind::Kobold, 1, 1, 2);
    d.unit(u).shield = 1.0f;
    damage_unit(d.game, u, 30.0f);
    EXPECT_EQ(d.unit(u).hp, 85.0f);
    EXPECT_EQ(d.unit(u).flash, 0.15f);
    // With the shield still up, 85 would be halved to 42.5 and the unit would live. Without it the
    // hit points reach exactly 0, which already counts as death.
    d.unit(u).shield = 0.0f;
    damage_unit(d.game, u, 85.0f);
    EXPECT_FALSE(d.unit(u).alive);
}

TEST(ApplySlapDamage, OnlyALivingUnitDiesOfIt) {
    Drawn d = open_floor();
    const size_t u = d.add(UnitKind::Kobold, 1, 1, 0);
    d.unit(u).hp = 10.0f;
    d.unit(u).alive = false;
    apply_slap_damage(d.game, u);
    // The slap's 15 points are taken even from a dead unit, 10 - 15 = -5, but the death is not
    // handled a second time.
    EXPECT_EQ(d.unit(u).hp, -5.0f);
    EXPECT_TRUE(d.game.log.empty());  // no death told

    const size_t v = d.add(UnitKind::Kobold, 2, 1, 0);
    d.unit(v).shield = 1.0f;
    apply_slap_damage(d.game, v);
    // A shield halves the slap too: 100 - 7.5.
    EXPECT_EQ(d.unit(v).hp, 92.5f);
    d.unit(v).hp = 15.0f;
    d.unit(v).shield = 0.0f;
    apply_slap_damage(d.game, v);
    EXPECT_FALSE(d.unit(v).alive);
}

TEST(NearestEnemy, NearestVisibleFreeFoeWithinSeven) {
    Drawn d = open_floor();
    // The searcher is not in the list, just as a unit is out of it during its own step.
    Ent self;
    self.x = 0.5f;
    self.y = 1.5f;
    self.side = 0;
    const size_t invisible = d.add(UnitKind::Knight, 1, 1, 1);
    d.unit(invisible).invis = 2.0f;
    const size_t chained = d.add(UnitKind::Knight, 1, 1, 1);
    d.unit(chained).chained = true;
    d.add(UnitKind::Knight, 1, 1, 0);
    // Both candidates are 3 tiles away, so the earlier in the list wins the tie. The hidden, the
    // chained and the own-side Knight are nearer, at 1 tile, and are passed over.
    const size_t first = d.add(UnitKind::Knight, 3, 1, 2);
    const size_t second = d.add(UnitKind::Knight, 3, 1, 1);
    EXPECT_EQ(nearest_enemy(d.game, self), d.unit(first).id);
    d.unit(first).alive = false;
    EXPECT_EQ(nearest_enemy(d.game, self), d.unit(second).id);
    d.unit(second).x = 7.5f;  // exactly 7 tiles
    EXPECT_EQ(nearest_enemy(d.game, self), std::nullopt);
}

TEST(EnemiesInRadius, OtherSidesStrictlyInsideInListOrder) {
    Drawn d = open_floor();
    const size_t a = d.add(UnitKind::Knight, 2, 1, 2);
    d.add(UnitKind::Knight, 2, 1, 0);
    const size_t hero = d.add(UnitKind::Knight, 3, 1, 0);
    d.unit(hero).hero = true;
    const size_t edge = d.add(UnitKind::Knight, 4, 1, 6);
    const size_t captive = d.add(UnitKind::Knight, 2, 1, 1);
    d.unit(captive).captive = 1;
    EXPECT_EQ(enemies_in_radius(d.game, 0, 2.5f, 1.5f, 2.0f, 0, d.game.ents.size()), (std::vector<size_t>{a, hero}));
    // The slightly larger radius takes in the unit exactly 2 tiles away, which the strict limit of
    // 2.0 left out. Starting at index 1 drops `a`. The hero counts as a foe although its side is
    // 0, and the captive is in neither result.
    EXPECT_EQ(enemies_in_radius(d.game, 0, 2.5f, 1.5f, 2.01f, 1, d.game.ents.size()), (std::vector<size_t>{hero, edge}));
}

TEST(LineOfFire, NeighboursAreAlwaysInSightWallsAndTowersBlock) {
    Drawn d({"#####", "#####", "#####", "#####", "#####"});
    // Nothing but wall surrounds the shooter, so these nine tiles, its own included, are in sight
    // through adjacency and not through an open line.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            EXPECT_TRUE(line_of_fire(d.game.map.t, 2.5f, 2.5f, at(2 + dx, 2 + dy)));
        }
    }
    Drawn row({"....."});
    EXPECT_TRUE(line_of_fire(row.game.map.t, 0.5f, 0.5f, at(4, 0)));
    // The line runs along the middle of the single row and must cross tile 2. Each pass overwrites
    // that tile, so no reset is needed between kinds.
    for (TileKind k : {TileKind::Core, TileKind::Door, TileKind::Water}) {
        row.tile(2, 0).k = k;
        EXPECT_TRUE(line_of_fire(row.game.map.t, 0.5f, 0.5f, at(4, 0))) << tile_kind_name(k);
    }
    for (TileKind k : {TileKind::Tower, TileKind::Earth, TileKind::Steel}) {
        row.tile(2, 0).k = k;
        EXPECT_FALSE(line_of_fire(row.game.map.t, 0.5f, 0.5f, at(4, 0))) << tile_kind_name(k);
    }
}

}  // namespace
}  // namespace bm
