// Tests of the abilities that act while a unit attacks: their triggers and effects.
#include "rules/abilities.h"

#include "combat_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::attack;
using test::Drawn;
using test::next_strike;
using test::open_floor;
using test::rng_with_draw;

// Puts a Knight on side 1 and sets max_hp and hp together. 500 is large enough to survive the
// blows here, so damage reads as the difference from 500. The result is an index for d.unit, not a
// reference.
size_t add_hero(Drawn& d, int x, int y, float hp = 500.0f) {
    const size_t h = d.add(UnitKind::Knight, x, y, 1);
    d.unit(h).hero = true;
    d.unit(h).max_hp = d.unit(h).hp = hp;
    return h;
}

// Damage of a bare Ent with only kind and level set, so the expected values below contain no gear
// or other bonuses.
float unit_damage_of(UnitKind kind, uint32_t level) {
    Ent e;
    e.kind = kind;
    e.level = level;
    return unit_damage(e);
}

TEST(CreatureAbility, UnlockLevels) {
    struct Case {
        UnitKind kind;
        const char* name;
        uint32_t level;
    };
    const Case cases[] = {{UnitKind::Ogre, "stomp", 4},   {UnitKind::Bat, "shriek", 5},   {UnitKind::Cogling, "bomb", 4},
                          {UnitKind::Jailer, "shackle", 7}, {UnitKind::Wyrm, "inferno", 7}, {UnitKind::Kobold, "dash", 5}};
    for (const Case& c : cases) {
        const std::optional<CreatureAbility> a = creature_ability(c.kind);
        // Must be an ASSERT: the next lines dereference the optional.
        ASSERT_TRUE(a);
        EXPECT_EQ(a->name, c.name);
        EXPECT_EQ(a->level, c.level);
    }
    EXPECT_FALSE(creature_ability(UnitKind::Knight));
}

// The stomp replaces the ordinary blow rather than adding to it, and it needs at least two foes in
// reach. With one foe the ogre strikes normally and its ability cooldown stays at 0.
TEST(AreaAbilities, StompNeedsTwoFoesAndStrikesAllOfThem) {
    const float stomp = 0.6f * unit_damage_of(UnitKind::Ogre, 4);
    for (int foes : {1, 2}) {
        SCOPED_TRACE(foes);
        Drawn d = open_floor();
        const size_t ogre = d.add(UnitKind::Ogre, 2, 1, 0, 4);
        const size_t t = add_hero(d, 3, 1);
        // In the one-foe run the second hero still exists but stands four tiles from the ogre, so
        // he must not count towards the two.
        const size_t other = foes == 2 ? add_hero(d, 2, 2) : add_hero(d, 6, 1);
        // Taken before attack, so that it predicts the blow from the state the attack starts with.
        const float blow = next_strike(d.game, d.unit(ogre));
        EXPECT_TRUE(attack(d, ogre, t));
        if (foes == 1) {
            EXPECT_FLOAT_EQ(d.unit(t).hp, 500.0f - blow);
            EXPECT_EQ(d.unit(ogre).ab_cd, 0.0f);
            continue;
        }
        for (size_t h : {t, other}) {
            EXPECT_FLOAT_EQ(d.unit(h).hp, 500.0f - stomp);
            EXPECT_GE(d.unit(h).stun, 1.0f);
        }
        EXPECT_EQ(d.unit(ogre).ab_cd, 8.0f);
        // The stomp also sets the ordinary attack cooldown, so no normal blow follows at once.
        EXPECT_EQ(d.unit(ogre).cd, 1.4f);
    }
}

// Unlike the stomp, a single foe is enough to set off the shriek.
TEST(AreaAbilities, ShriekStunsWhateverTheNumber) {
    Drawn d = open_floor();
    const size_t bat = d.add(UnitKind::Bat, 2, 1, 0, 5);
    const size_t t = add_hero(d, 3, 1);
    d.unit(t).shield = 1.0f;
    attack(d, bat, t);
    // The 0.5 comes from the shield set above and the 0.6 is the shriek's share of the level-5
    // damage. The shield halves damage but does not shorten the stun.
    EXPECT_FLOAT_EQ(d.unit(t).hp, 500.0f - 0.5f * 0.6f * unit_damage_of(UnitKind::Bat, 5));
    EXPECT_EQ(d.unit(t).stun, 1.2f);
    EXPECT_EQ(d.unit(bat).ab_cd, 10.0f);
    EXPECT_EQ(d.game.particles.back().kind, 9);
    EXPECT_EQ(d.game.particles.back().size, 2.0f);
}

// The same unit at the same level behaves differently by side. On side 0 it whirls and both heroes
// lose 0.8 of its base damage; on side 2 it strikes one blow, the neighbour takes half of that,
// and ab_cd stays 0.
TEST(AreaAbilities, OnlyThePlayersChainbreakerWhirls) {
    for (SideIndex side : {SideIndex{0}, SideIndex{2}}) {
        SCOPED_TRACE(side);
        Drawn d = open_floor();
        const size_t cb = d.add(UnitKind::Chainbreaker, 2, 1, side, 6);
        const size_t t = add_hero(d, 3, 1);
        const size_t other = add_hero(d, 1, 1);
        const float blow = next_strike(d.game, d.unit(cb));
        attack(d, cb, t);
        if (side == 0) {
            EXPECT_FLOAT_EQ(d.unit(t).hp, 500.0f - 0.8f * unit_damage_of(UnitKind::Chainbreaker, 6));
            EXPECT_FLOAT_EQ(d.unit(other).hp, d.unit(t).hp);
            EXPECT_EQ(d.unit(cb).ab_cd, 7.0f);
        } else {
            EXPECT_FLOAT_EQ(d.unit(t).hp, 500.0f - blow);
            EXPECT_FLOAT_EQ(d.unit(other).hp, 500.0f - 0.5f * blow);  // cleaved
            EXPECT_EQ(d.unit(cb).ab_cd, 0.0f);
        }
    }
}

// Area abilities pick their victims by a rule of their own: side 2 is an ally here and side 6 a
// neutral, yet both are hurt, while the kobold on the ogre's own side 0 keeps its 100 hit points.
TEST(AreaAbilities, StrikeNeutralsAndAlliesButNeverSideZero) {
    Drawn d = open_floor();
    d.game.all_allied = true;
    d.game.participants = {2};
    const size_t ogre = d.add(UnitKind::Ogre, 2, 1, 0, 4);
    const size_t t = add_hero(d, 3, 1);
    const size_t neutral = d.add(UnitKind::Dwarf, 2, 2, 6);
    const size_t ally = d.add(UnitKind::Kobold, 1, 1, 2);
    const size_t own = d.add(UnitKind::Kobold, 2, 0, 0);
    attack(d, ogre, t);
    EXPECT_LT(d.unit(t).hp, 500.0f);
    EXPECT_LT(d.unit(neutral).hp, 100.0f);
    EXPECT_LT(d.unit(ally).hp, 100.0f);
    EXPECT_EQ(d.unit(own).hp, 100.0f);
}

// The bomb does a flat 40: neither level 9 nor gear 3 raises it. A shield still halves it, to 20.
// Reach is measured from the target: a hero 1 tile from it is hit, one 1.31 tiles away is not.
TEST(Bomb, FortyOnEveryFoeNearTheTarget) {
    Drawn d = open_floor();
    const size_t cog = d.add(UnitKind::Cogling, 2, 1, 0, 9);
    d.unit(cog).gear = 3;
    const size_t t = add_hero(d, 3, 1);
    const size_t shielded = add_hero(d, 4, 1);
    d.unit(shielded).shield = 2.0f;
    const size_t far = add_hero(d, 3, 1);
    d.unit(far).x += 1.31f;
    attack(d, cog, t);
    EXPECT_EQ(d.unit(t).hp, 460.0f);
    EXPECT_EQ(d.unit(shielded).hp, 480.0f);
    EXPECT_EQ(d.unit(far).hp, 500.0f);
    EXPECT_EQ(d.unit(cog).ab_cd, 10.0f);
    EXPECT_EQ(d.unit(cog).cd, 0.9f);
}

// The jailer stands at x 1.5 and the hero at 4.5, and a pull sets him down at 2.4, which is in
// tile 2. Hence earth at tile 3 breaks the line and water at tile 2 spoils the landing. The pull
// runs on skill_cd, not on ab_cd.
TEST(JailerPull, ClearLineAndFirmGroundPullTheTarget) {
    struct Case {
        const char* name;
        int x;
        TileKind kind;
        bool pulls;
    };
    const Case cases[] = {{"clear", 3, TileKind::Floor, true},
                          {"earth between", 3, TileKind::Earth, false},
                          {"water at the landing", 2, TileKind::Water, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d = open_floor();
        d.tile(c.x, 1).k = c.kind;
        const size_t jailer = d.add(UnitKind::Jailer, 1, 1, 2);
        const size_t t = add_hero(d, 4, 1);
        // A path still to be walked, to show that the pull drops it; otherwise the hero would go
        // on along a route planned from his old place.
        d.unit(t).path = {test::at(5, 1)};
        EXPECT_TRUE(attack(d, jailer, t));
        if (c.pulls) {
            EXPECT_FLOAT_EQ(d.unit(t).x, 2.4f);
            EXPECT_TRUE(d.unit(t).path.empty());
            EXPECT_EQ(d.unit(jailer).skill_cd, 6.0f);
        } else {
            EXPECT_EQ(d.unit(t).x, 4.5f);
            EXPECT_EQ(d.unit(jailer).skill_cd, 0.0f);
        }
        // Neither the pull nor its refusal costs hit points.
        EXPECT_EQ(d.unit(t).hp, 500.0f);
    }
}

// The heal is 0.3 of the blow dealt, capped at 100. Started at 100 the revenant gains nothing.
TEST(OnHit, DrainHealsUpToFullHitPoints) {
    for (float hp : {100.0f, 50.0f}) {
        Drawn d = open_floor();
        const size_t rev = d.add(UnitKind::Revenant, 2, 1, 2, 5);
        d.unit(rev).hp = hp;
        const size_t t = add_hero(d, 3, 1);
        const float blow = next_strike(d.game, d.unit(rev));
        attack(d, rev, t);
        EXPECT_FLOAT_EQ(d.unit(rev).hp, std::min(hp + 0.3f * blow, 100.0f));
    }
}

// The effect is decided by the second random draw of the attack, so the generator is prepared to
// put that draw on either side of the chance. Adding or removing a draw before it would break this
// test.
TEST(OnHit, ChancesOfWebAndShackleFollowTheSecondDraw) {
    struct Case {
        UnitKind kind;
        uint32_t level;
        float chance;
    };
    const Case cases[] = {{UnitKind::Spider, 4, 0.3f}, {UnitKind::Jailer, 7, 0.2f}};
    for (const Case& c : cases) {
        for (bool below : {true, false}) {
            SCOPED_TRACE(std::string(unit_kind_name(c.kind)) + (below ? " lucky" : " unlucky"));
            Drawn d = open_floor();
            d.game.rng = rng_with_draw(2, c.chance, below);
            const size_t a = d.add(c.kind, 2, 1, 3, c.level);  // on-hit abilities have no side condition
            const size_t t = add_hero(d, 3, 1);
            attack(d, a, t);
            const float effect = c.kind == UnitKind::Spider ? d.unit(t).slow : d.unit(t).stun;
            EXPECT_EQ(effect, below ? (c.kind == UnitKind::Spider ? 3.0f : 2.0f) : 0.0f);
        }
    }
}

TEST(OnHit, VolleyShootsOneMoreFoeNearTheTarget) {
    Drawn d = open_floor();
    const size_t owl = d.add(UnitKind::Owl, 1, 1, 0, 5);
    const size_t t = add_hero(d, 4, 1);
    const size_t second = add_hero(d, 6, 1);
    const size_t third = add_hero(d, 6, 1);
    const float blow = next_strike(d.game, d.unit(owl));
    attack(d, owl, t);
    EXPECT_FLOAT_EQ(d.unit(second).hp, 500.0f - 0.6f * blow);
    EXPECT_EQ(d.unit(third).hp, 500.0f);
}

// The values are squared radii: 1.44 is 1.2 tiles and 6.25 is 2.5 tiles. The wide splash starts at
// level 7, the unlock level of inferno, and a hero wyrm does not get it.
TEST(Inferno, WidensTheWyrmsSplash) {
    Ent wyrm;
    wyrm.kind = UnitKind::Wyrm;
    wyrm.level = 6;
    EXPECT_EQ(splash_radius_sq(wyrm), 1.44f);
    wyrm.level = 7;
    EXPECT_EQ(splash_radius_sq(wyrm), 6.25f);
    wyrm.hero = true;
    EXPECT_EQ(splash_radius_sq(wyrm), 1.44f);
}

// Level 9 is past the unlock level 5 of dash, but attacking a hero four tiles away only walks the
// kobold on: it ends short of x 2 and no cooldown starts.
TEST(Dash, TheKoboldJustChases) {
    Drawn d = open_floor();
    const size_t kobold = d.add(UnitKind::Kobold, 1, 1, 0, 9);
    const size_t t = add_hero(d, 5, 1);
    attack(d, kobold, t);
    EXPECT_EQ(d.unit(t).hp, 500.0f);
    EXPECT_EQ(d.unit(kobold).ab_cd, 0.0f);
    EXPECT_LT(d.unit(kobold).x, 2.0f);
}

}  // namespace
}  // namespace bm
