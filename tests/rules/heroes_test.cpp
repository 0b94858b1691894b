// Tests of the common hero behaviour: targets, the leash, towers, bridges, healers, the march
// through a waypoint and blows on the player's Core.
#include "rules/heroes.h"

#include "model/unit_kinds.h"
#include "rules_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::Match;

// The hero comes back by value and none of these tests puts it into game.ents, so ents[0] is the
// first unit a test adds with add_unit, not the hero under test.
Ent hero_at(UnitKind kind, float x, float y) { return test::hero_at(kind, x, y, 1.0f); }  // no path search under test

// The tile is a row-major index, y * width + x, so the caller must use its own match's width.
Tower tower_at(uint32_t id, TileIndex tile) {
    Tower t;
    t.id = id;
    t.tile = tile;
    t.hp = 300.0f;
    return t;
}

TEST(NearestBridge, RingByRingRowByRowOnlyTheActingMastersOwn) {
    Match m(20, 20);
    m.at(2, 0) = Tile{.k = TileKind::Bridge, .o = Side::Player};   // ring 2 from (0, 0)
    m.at(1, 2) = Tile{.k = TileKind::Bridge, .o = Side::Rival1};   // ring 2, another master's
    // At ring 1 this is the nearest bridge of all, so the expected index 2 also shows that a
    // raised drawbridge is passed over.
    m.at(0, 1) = Tile{.k = TileKind::Drawbridge, .o = Side::Player, .rs = rs_closed_bit};  // raised
    Ent unit = hero_at(UnitKind::Knight, 0.5f, 0.5f);
    EXPECT_EQ(nearest_bridge(m.game, unit), std::optional<TileIndex>(2));
    // Index 40 lies in the same ring as index 2, but row 0 is searched before row 2, so the answer
    // stays 2.
    m.at(0, 2) = Tile{.k = TileKind::LavaBridge, .o = Side::Player};  // ring 2, a later row
    EXPECT_EQ(nearest_bridge(m.game, unit), std::optional<TileIndex>(2));
    // From tile (15, 15) the player's bridges lie 15 rings away, and finding none shows that the
    // search ends before that.
    unit.home = MapPoint{15.5f, 15.5f};  // searched around the post, not the unit
    EXPECT_EQ(nearest_bridge(m.game, unit), std::nullopt);
}

TEST(HeroStep, AGuardWithoutAHomeGivesUpATargetFourteenTilesFromTheGate) {
    Match m(40, 10);
    m.game.map.gate = TilePoint{0, 3};  // centre (1.5, 4.5)
    // The ogre stands 15.5 tiles from the gate's centre and the guard 14.5, so both are past
    // fourteen.
    m.add_unit(UnitKind::Ogre, 17.0f, 4.5f);
    Ent guard = hero_at(UnitKind::Knight, 16.0f, 4.5f);
    guard.guard = true;
    guard.think = 1.0f;
    guard.job = job_on(JobKind::Attack, m.game.ents[0].id);
    hero_step(m.game, guard, 0.02f);
    EXPECT_EQ(guard.job.kind, JobKind::AttackCore);
    // Giving up the target also moves think from 1.0 to 1.5.
    EXPECT_FLOAT_EQ(guard.think, 1.5f);

    // Same spot, same target and same think as the guard; only the guard flag differs, so the flag
    // alone brings in the leash.
    Ent raider = hero_at(UnitKind::Knight, 16.0f, 4.5f);  // no post, no leash
    raider.think = 1.0f;
    raider.job = job_on(JobKind::Attack, m.game.ents[0].id);
    hero_step(m.game, raider, 0.02f);
    EXPECT_EQ(raider.job.kind, JobKind::Attack);
}

TEST(HeroStep, RamsLeaveUnitsAloneAndCatapultsPreferTowers) {
    Match m(30, 30);
    m.add_unit(UnitKind::Ogre, 10.5f, 11.0f);
    m.game.towers.push_back(tower_at(90, 10 * 30 + 17));  // 7 tiles east of (10.5, 10.5)
    // The ogre is half a tile away, so an empty job shows that the ram passes it over and does not
    // merely miss it.
    Ent ram = hero_at(UnitKind::Ram, 10.5f, 10.5f);
    hero_step(m.game, ram, 0.02f);
    EXPECT_EQ(ram.job.kind, JobKind::None);  // the tower is beyond 6.5 tiles
    // Tile (15, 10) has its centre 5 tiles east of the ram, inside the 6.5.
    m.game.towers.push_back(tower_at(91, 10 * 30 + 15));
    // With think run out, the next step looks for a target again.
    ram.think = 0.0f;
    hero_step(m.game, ram, 0.02f);
    EXPECT_EQ(ram.job, job_on(JobKind::AttackTower, 91));

    Ent catapult = hero_at(UnitKind::Catapult, 10.5f, 10.5f);
    hero_step(m.game, catapult, 0.02f);
    EXPECT_EQ(catapult.job, job_on(JobKind::AttackTower, 91));

    Ent knight = hero_at(UnitKind::Knight, 10.5f, 10.5f);
    hero_step(m.game, knight, 0.02f);
    EXPECT_EQ(knight.job, job_on(JobKind::Attack, m.game.ents[0].id));
}

TEST(HeroStep, TearingABridgeWearsItDownUntilItFalls) {
    Match m(10, 10);
    m.at(5, 5) = Tile{.k = TileKind::Bridge, .o = Side::Player};
    Ent knight = hero_at(UnitKind::Knight, 4.5f, 5.5f);
    knight.think = 1.0f;
    knight.guard = true;
    knight.home = MapPoint{4.5f, 5.5f};
    // Tile 55 is (5, 5) on a map 10 wide, the bridge just east of the knight.
    knight.job = job_at(JobKind::TearBridge, 55);
    hero_step(m.game, knight, 0.02f);
    ASSERT_EQ(m.game.bridgework.wear.size(), 1u);
    // One step of 0.02 s adds 0.0024, which is 0.12 a second.
    EXPECT_FLOAT_EQ(m.game.bridgework.wear[0].t, 0.0024f);
    EXPECT_TRUE(knight.working);
    EXPECT_FLOAT_EQ(knight.face, 1.0f);
    // The next step brings the wear to 0.999 + 0.0024 = 1.0014, past the full 1, so the bridge
    // turns to water and its wear entry goes with it.
    m.game.bridgework.wear[0].t = 0.999f;
    hero_step(m.game, knight, 0.02f);
    EXPECT_EQ(m.at(5, 5).k, TileKind::Water);
    EXPECT_EQ(knight.job.kind, JobKind::None);
    EXPECT_TRUE(m.game.bridgework.wear.empty());

    // A bridge of another master is no job for the acting one.
    m.at(5, 5) = Tile{.k = TileKind::Bridge, .o = Side::Rival1};
    knight.job = job_at(JobKind::TearBridge, 55);
    hero_step(m.game, knight, 0.02f);
    EXPECT_EQ(knight.job.kind, JobKind::None);
}

TEST(HeroStep, AHeroBesideThePlayersCoreStrikesIt) {
    Match m(12, 12);
    for (int32_t y = 4; y < 7; ++y)
        for (int32_t x = 4; x < 7; ++x) m.at(x, y).k = TileKind::Core;
    m.game.map.core = TilePoint{4, 4};
    m.game.core_hp = 2000.0f;
    // The Core covers tiles 4 to 6 on both axes, so tile (7, 5) touches its east side and the
    // knight strikes facing west, without having been given a job.
    Ent knight = hero_at(UnitKind::Knight, 7.5f, 5.5f);
    knight.think = 1.0f;
    hero_step(m.game, knight, 0.02f);
    EXPECT_FLOAT_EQ(m.game.core_hp, 2000.0f - unit_damage(knight));
    EXPECT_FLOAT_EQ(knight.cd, unit_kind_info(UnitKind::Knight).cooldown);
    EXPECT_FLOAT_EQ(knight.face, -1.0f);
    EXPECT_TRUE(m.logged("hint.core_attacked"));
    EXPECT_TRUE(m.sounded(17));
    hero_step(m.game, knight, 0.02f);  // cooling down
    EXPECT_FLOAT_EQ(m.game.core_hp, 2000.0f - unit_damage(knight));
}

TEST(HeroStep, AWaypointIsClearedOnceReached) {
    Match m(20, 20);
    Ent knight = hero_at(UnitKind::Knight, 10.5f, 10.5f);
    knight.think = 1.0f;
    // Counted from the waypoint's whole coordinates, 12 - 10.5 leaves 1.5 tiles on each axis,
    // which is near enough to clear it.
    knight.waypoint = TilePoint{12, 12};
    knight.path = {11 * 20 + 11};
    hero_step(m.game, knight, 0.02f);
    EXPECT_FALSE(knight.waypoint.has_value());
    knight.waypoint = TilePoint{13, 10};  // 2.5 tiles east on the x axis: not yet
    hero_step(m.game, knight, 0.02f);
    EXPECT_TRUE(knight.waypoint.has_value());
}

TEST(HeroStep, PriestsHealTheMostWoundedAndFairiesEveryoneNear) {
    Match m(20, 20);
    // This reference is used only before the next unit is added, since a growing list can move its
    // entries; the checks below go by index.
    Ent& a = m.add_unit(UnitKind::Knight, 6.0f, 5.0f);
    a.hero = true;
    a.hp = 90.0f;  // 0.9
    Ent& b = m.add_unit(UnitKind::Knight, 5.0f, 6.0f);
    b.hero = true;
    b.hp = 50.0f;  // 0.5
    Ent priest = hero_at(UnitKind::Priest, 5.0f, 5.0f);
    hero_step(m.game, priest, 0.02f);
    // The priest gives 25 hit points to the one with the lowest share of health, 50 to 75, and
    // leaves the other at 90.
    EXPECT_FLOAT_EQ(m.game.ents[1].hp, 75.0f);
    EXPECT_FLOAT_EQ(m.game.ents[0].hp, 90.0f);
    EXPECT_FLOAT_EQ(priest.cd, 2.5f);

    Ent fairy = hero_at(UnitKind::Fairy, 5.0f, 5.0f);
    // One point short of full leaves room to see the fairy heal herself too.
    fairy.hp = fairy.max_hp - 1.0f;
    fairy.think = 1.0f;
    hero_step(m.game, fairy, 0.02f);
    // Each one near gains 0.12 in a step of 0.02 s, or 6 hit points a second, whatever its wounds.
    EXPECT_FLOAT_EQ(m.game.ents[0].hp, 90.12f);
    EXPECT_FLOAT_EQ(m.game.ents[1].hp, 75.12f);
    EXPECT_FLOAT_EQ(fairy.hp, fairy.max_hp - 0.88f);
}

}  // namespace
}  // namespace bm
