// Tests of units attacking towers: reach, siege damage, sight, approach and destruction.
#include "rules/tower_attacks.h"

#include "base/rng.h"
#include "model/defences.h"
#include "model/unit_kinds.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace bm {
namespace {

using test::at;
using test::Drawn;

// One step of the attack with the attacker out of the list, as the unit step runs it.
bool strike_tower(Drawn& d, size_t attacker, uint32_t tower) {
    // A dead placeholder keeps the attacker's slot occupied, so the indices of the other units do
    // not shift during the call.
    Ent gone;
    gone.alive = false;
    Ent a = std::exchange(d.game.ents[attacker], gone);
    const bool result = attack_tower(d.game, a, tower, 0.02f);
    // The attacker goes back into its slot before the tests look at it, so the cooldown, path and
    // position they read are those the attack left.
    d.game.ents[attacker] = std::move(a);
    return result;
}

// The tile and the tower record are set up separately and must agree on the position. The returned
// id, not an index, is what the attack takes.
uint32_t stand_tower(Drawn& d, int x, int y, float hp = 300.0f) {
    d.tile(x, y).k = TileKind::Tower;
    const uint32_t id = d.game.next_id++;
    d.game.towers.push_back(Tower{.id = id, .kind = TowerKind::Arrow, .tile = at(x, y), .level = 1, .hp = hp});
    return id;
}

TEST(AttackTower, SiegeEnginesHitHarder) {
    struct Case {
        UnitKind kind;
        int x;
        float factor;
    };
    const Case cases[] = {{UnitKind::Knight, 3, 1.0f}, {UnitKind::Ram, 3, 2.0f}, {UnitKind::Catapult, 9, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(unit_kind_name(c.kind));
        Drawn d({"..........", "..........", ".........."});
        const uint32_t tower = stand_tower(d, 2, 1, 1000.0f);
        const size_t u = d.add(c.kind, c.x, c.kind == UnitKind::Knight ? 2 : 1, 1, 3);  // Knight stands diagonal
        d.unit(u).hero = true;
        // The generator is copied before the strike, so the test draws the same number as the
        // attack and can work out the exact blow, between 0.85 and 1.15 times the unit's damage
        // before the siege factor. With 1000 hit points the tower outlasts it.
        XorShift32 r = d.game.rng;
        const float blow = unit_damage(d.unit(u)) * (0.85f + 0.3f * rng_real(r)) * c.factor;
        EXPECT_TRUE(strike_tower(d, u, tower));
        EXPECT_NEAR(d.game.towers[0].hp, 1000.0f - blow, 1e-3f);
        EXPECT_EQ(d.unit(u).cd, unit_kind_info(c.kind).cooldown);
        EXPECT_EQ(d.unit(u).xp, 0.0f);
    }
}

// The catapult is five tiles away, nearer than the seven from which it hits in the test above, so
// the wall at (3, 1) is what stops the shot. The attack still returns true, because walking on
// counts as carrying on.
TEST(AttackTower, ACatapultWithoutSightWalksOn) {
    Drawn d({"..........", "...#......", ".........."});
    const uint32_t tower = stand_tower(d, 1, 1);
    const size_t u = d.add(UnitKind::Catapult, 6, 1, 1);
    EXPECT_TRUE(strike_tower(d, u, tower));
    EXPECT_EQ(d.game.towers[0].hp, 300.0f);
    EXPECT_FALSE(d.unit(u).path.empty());
    EXPECT_EQ(d.unit(u).repath, 1.0f);
}

TEST(AttackTower, OnANeighbourButOutOfReachItStepsInsideItsOwnTile) {
    Drawn d({"...", "...", "..."});
    const uint32_t tower = stand_tower(d, 0, 0);
    const size_t u = d.add(UnitKind::Knight, 1, 1, 1);
    // The knight stands in the far corner of tile (1, 1), diagonal to the tower. It is already on
    // a neighbouring tile, so it closes the distance within that tile.
    d.unit(u).x = 1.99f;
    d.unit(u).y = 1.99f;
    EXPECT_TRUE(strike_tower(d, u, tower));
    EXPECT_LT(d.unit(u).x, 1.99f);
    EXPECT_EQ(d.game.towers[0].hp, 300.0f);
}

TEST(AttackTower, NoWayToTheTowerOrNoTower) {
    Drawn d({".WWW.", ".WWW.", ".WWW."});
    const uint32_t tower = stand_tower(d, 2, 1);
    const size_t bat = d.add(UnitKind::Bat, 0, 1, 1);  // flyers take the walking rules here
    EXPECT_FALSE(strike_tower(d, bat, tower));
    EXPECT_FALSE(strike_tower(d, bat, tower + 1));
}

// One hit point is less than any blow of the knight. The tower, its tile and the log change within
// the same call, a tower adds nothing to the kills, and a later strike at the old id returns
// false.
TEST(AttackTower, ATowerBroughtToZeroFallsAtOnce) {
    Drawn d({"...."});
    const uint32_t tower = stand_tower(d, 1, 0, 1.0f);
    const size_t u = d.add(UnitKind::Knight, 2, 0, 1);
    EXPECT_TRUE(strike_tower(d, u, tower));
    EXPECT_TRUE(d.game.towers.empty());
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Floor);
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().key, "msg.tower_destroyed");
    EXPECT_EQ(d.unit(u).kills, 0u);
    EXPECT_FALSE(strike_tower(d, u, tower));
}

}  // namespace
}  // namespace bm
