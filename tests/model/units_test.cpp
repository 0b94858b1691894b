// Tests of spawning: ids, hit points by level, name seeds and the four draws per unit.
#include "model/units.h"

#include "model/game.h"
#include "model/unit_kinds.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Checks what spawn_unit takes from the game and writes into the new unit: the next id, the acting
// side and four numbers from the game's random generator. The unit is appended to game.ents, so
// the tests read it at the back. Equal games given equal calls must hold equal units, which makes
// the number and order of the draws part of the contract.
TEST(SpawnUnit, IdsCountUpFromNextIdAndAreNeverReused) {
    Game game;
    EXPECT_EQ(spawn_unit(game, UnitKind::Worker, false, 1, 1.5f, 1.5f), 1u);
    EXPECT_EQ(spawn_unit(game, UnitKind::Worker, false, 1, 1.5f, 1.5f), 2u);
    game.ents.erase(game.ents.begin());
    // One unit is left in the list, so an id made from the list's size would be 2 again; the
    // counter gives 3.
    EXPECT_EQ(spawn_unit(game, UnitKind::Kobold, false, 1, 1.5f, 1.5f), 3u);
    EXPECT_EQ(game.next_id, 4u);
    EXPECT_EQ(game.ents.back().id, 3u);
}

TEST(SpawnUnit, HitPointsScaleWithLevel) {
    struct Case {
        UnitKind kind;
        uint32_t level;
        float hp;
    };
    // The factor is 1 + 0.15 x (level - 1): 1 at level 1, 1.3 at level 3 and 2.35 at level 10,
    // which gives the Paladin 1645.
    const Case cases[] = {
        {UnitKind::Knight, 3, 182.0f},   // 140 x 1.3
        {UnitKind::Worker, 1, 45.0f},
        {UnitKind::Paladin, 10, 700.0f * (1.0f + 0.15f * 9.0f)},
    };
    for (const Case& c : cases) {
        Game game;
        spawn_unit(game, c.kind, false, c.level, 2.0f, 3.0f);
        const Ent& e = game.ents.back();
        EXPECT_FLOAT_EQ(e.max_hp, c.hp) << unit_kind_name(c.kind);
        EXPECT_EQ(e.hp, e.max_hp);
        EXPECT_EQ(e.level, c.level);
    }
}

TEST(SpawnUnit, NameSeedsDependOnTheIdAlone) {
    struct Case {
        UnitKind kind;
        bool hero;
        bool named;
    };
    // The Knight appears twice: as a hero it has seed 0, otherwise it gets a seed. The Trader, the
    // Ram and the Catapult have none even when they are not heroes.
    const Case cases[] = {
        {UnitKind::Kobold, false, true}, {UnitKind::Knight, true, false}, {UnitKind::Trader, false, false},
        {UnitKind::Ram, false, false},   {UnitKind::Catapult, false, false}, {UnitKind::Knight, false, true},
    };
    for (const Case& c : cases) {
        Game game;
        game.next_id = 7;
        spawn_unit(game, c.kind, c.hero, 1, 0.5f, 0.5f);
        const uint32_t seed = game.ents.back().name;
        SCOPED_TRACE(unit_kind_name(c.kind));
        if (!c.named) {
            EXPECT_EQ(seed, 0u);
            continue;
        }
        // The product wraps at 32 bits. Clearing its lowest bit and then combining it with an odd
        // constant by exclusive or makes the seed odd, so it can never be the 0 that stands for no
        // name.
        EXPECT_EQ(seed, ((7u * 0x9E3779B1u) & ~1u) ^ 0x5BD1E995u);
        EXPECT_EQ(seed & 1u, 1u);
    }
}

TEST(SpawnUnit, FourDrawsSetThinkHungerEnergyAndAnim) {
    Game game;
    game.rng.state = 12345;
    XorShift32 mirror{12345};
    spawn_unit(game, UnitKind::Spider, false, 2, 4.25f, 6.75f);
    // The variables of one declaration are initialised from left to right, so r1 to r4 are the
    // draws in order. As arguments of one function call their order would not be fixed.
    const float r1 = rng_real(mirror), r2 = rng_real(mirror), r3 = rng_real(mirror), r4 = rng_real(mirror);
    // Equal states show that the spawn took four draws; one more or less would shift the random
    // numbers that follow.
    EXPECT_EQ(game.rng.state, mirror.state);
    const Ent& e = game.ents.back();
    EXPECT_EQ(e.think, r1);
    EXPECT_EQ(e.energy, 0.7f + 0.3f * r2);
    EXPECT_EQ(e.hunger, 0.3f * r3);
    EXPECT_EQ(e.anim, 10.0f * r4);
    EXPECT_EQ(e.happy, 1.0f);
    EXPECT_EQ(e.draw_x, 4.25f);
    EXPECT_EQ(e.draw_y, 6.75f);
    EXPECT_TRUE(e.alive);
    EXPECT_TRUE(e.settled);
    EXPECT_EQ(e.job, job_none());
}

TEST(SpawnUnit, BelongsToTheActingSide) {
    Game game;
    // The side is set without switching masters, so it must come from the game passed in.
    game.cur_side = 3;
    spawn_unit(game, UnitKind::Bat, false, 1, 0, 0);
    EXPECT_EQ(game.ents.back().side, 3);
}

TEST(SpawnUnit, SameSeedSameSpawnsGiveIdenticalUnits) {
    Game a, b;
    a.rng.state = b.rng.state = 0xC0FFEEu;
    for (UnitKind k : {UnitKind::Worker, UnitKind::Ogre, UnitKind::Fairy}) {
        spawn_unit(a, k, false, 2, 1, 1);
        spawn_unit(b, k, false, 2, 1, 1);
    }
    // Comparing whole lists after three spawns covers ids, seeds and drawn values, and shows that
    // the generator's state carries on equally from one spawn to the next.
    EXPECT_EQ(a.ents, b.ents);
}

}  // namespace
}  // namespace bm
