// Rival cores placed at a match's start, marches on cores, blows on them and their fall.
#include "rules/cores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "model/master_swap.h"
#include "model/unit_kinds.h"
#include "world/masters.h"
#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

TEST(PlaceCore, StampsTheBaseAndRegistersAMasterWithItsWorkers) {
    Match m(40, 40, TileKind::Earth, Side::None);
    // The arguments give the centre (20, 30), while the stored core is its top-left tile (19, 29).
    // The core is recorded twice: as a Rival with hit points and a thinking timer, and as a master
    // with its own gold and mana.
    place_core(m.game, 2, 20, 30, 1);
    EXPECT_EQ(m.at(19, 29).k, TileKind::Core);
    EXPECT_EQ(m.at(21, 31).o, Side::Rival1);
    ASSERT_EQ(m.game.rivals.size(), 1u);
    const Rival& r = m.game.rivals[0];
    EXPECT_EQ(r.core, (TilePoint{19, 29}));
    EXPECT_EQ(r.hp, 2000.0f);
    EXPECT_EQ(r.think_t, 2.0f);
    EXPECT_EQ(r.radius, 5);
    EXPECT_EQ(r.difficulty, 1);
    EXPECT_TRUE(r.alive);
    EXPECT_EQ(m.game.cur_side, 0);  // the player acts again afterwards
    const MasterState* two = waiting_master(m.game, 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->gold, 2500.0f);
    EXPECT_EQ(two->mana, 150.0f);
    EXPECT_EQ(two->core, (TilePoint{19, 29}));
    std::vector<float> ys;
    for (const Ent& e : m.game.ents) {
        EXPECT_EQ(e.side, 2);
        EXPECT_EQ(e.kind, UnitKind::Worker);
        EXPECT_FLOAT_EQ(e.x, 18.5f);
        ys.push_back(e.y);
    }
    // The workers stand in the column just left of the core, 0.7 apart: 29.3 + 3 x 0.7 = 31.4.
    EXPECT_EQ(ys, (std::vector<float>{29.3f, 30.0f, 30.7f, 31.4f}));
    place_core(m.game, 2, 10, 10, 2);  // a second core of the same side registers no second master
    EXPECT_EQ(m.game.masters.size(), 1u);
    EXPECT_EQ(m.game.ents.size(), 4u);
}

// A 3 x 3 Core of `owner` with its top-left tile at (x, y).
void lay_core(Match& m, int32_t x, int32_t y, Side owner) {
    for (int32_t dy = 0; dy < 3; ++dy) {
        for (int32_t dx = 0; dx < 3; ++dx) {
            // Just the tiles change here; each test sets up the master or rival record that goes
            // with them.
            m.at(x + dx, y + dy).k = TileKind::Core;
            m.at(x + dx, y + dy).o = owner;
        }
    }
}

// One march step with the unit out of the list, as the unit step runs it.
bool march(Match& m, size_t index) {
    Ent gone;
    gone.alive = false;
    Ent u = std::exchange(m.game.ents[index], gone);
    const bool result = march_on_core(m.game, u, 0.02f);
    m.game.ents[index] = std::move(u);
    return result;
}

TEST(MarchOnCore, InvalidTargetsAreDropped) {
    struct Case {
        const char* name;
        SideIndex unit_side;
        bool hero;
        SideIndex target;
        bool mission;
    };
    const Case cases[] = {
        {"its own side", 0, false, 0, false},
        {"a hero at the gate", 1, true, 1, false},
        {"a gate without a heart in a mission", 0, false, 1, true},
        {"a rival that is gone", 0, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match m(12, 12);
        if (c.mission) m.game.mission = MissionState{};
        m.add_unit(UnitKind::Knight, 2.5f, 2.5f, c.unit_side).hero = c.hero;
        m.game.ents[0].target = c.target;
        EXPECT_FALSE(march(m, 0));
        // A dropped target is empty rather than 0, since 0 names the player's core.
        EXPECT_FALSE(m.game.ents[0].target);
    }
}

TEST(MarchOnCore, ACreatureStrikesARivalMastersCoreUntold) {
    Match m(12, 12);
    add_master(m.game, 2, 6, 6);
    lay_core(m, 6, 6, Side::Rival1);
    m.add_unit(UnitKind::Ogre, 5.5f, 7.5f, 0).target = 2;
    EXPECT_TRUE(march(m, 0));
    const Ent& ogre = m.game.ents[0];
    EXPECT_TRUE(ogre.working);
    EXPECT_EQ(ogre.cd, 1.4f);
    // A blow on a core has no random spread, so unit_damage alone gives the loss. This master is
    // not the acting one, so its hit points are in its waiting state and the game's own core_hp
    // stays whole.
    EXPECT_FLOAT_EQ(waiting_master(m.game, 2)->core_hp, 2000.0f - unit_damage(ogre));
    EXPECT_EQ(m.game.core_hp, 2000.0f);
    EXPECT_FALSE(m.logged("hint.core_attacked"));
    m.game.ents[0].cd = 0.5f;  // waits for its cool-down
    EXPECT_TRUE(march(m, 0));
    EXPECT_FLOAT_EQ(waiting_master(m.game, 2)->core_hp, 2000.0f - unit_damage(ogre));
}

TEST(MarchOnCore, HeroesDigTheirWayToTheCore) {
    Match m(12, 3, TileKind::Floor, Side::None);
    lay_core(m, 9, 0, Side::Player);
    // Earth fills column 5 in all three rows, so a path to the core has to dig through it;
    // straight along the middle row that is tile 1 x 12 + 5 = 17.
    for (int32_t y = 0; y < 3; ++y) m.at(5, y).k = TileKind::Earth;
    m.add_unit(UnitKind::Knight, 1.5f, 1.5f, 1).hero = true;
    m.game.ents[0].target = 0;
    EXPECT_TRUE(march(m, 0));
    const std::vector<TileIndex>& path = m.game.ents[0].path;
    ASSERT_FALSE(path.empty());
    EXPECT_NE(std::find(path.begin(), path.end(), TileIndex{1 * 12 + 5}), path.end());
    EXPECT_EQ(m.game.ents[0].repath, 1.5f);

    // A flying hero digs across water that stops a walking one.
    for (int32_t y = 0; y < 3; ++y) m.at(5, y).k = TileKind::Water;
    // The old path and the running timer are cleared so that the next step has to search again
    // across the water.
    m.game.ents[0].path.clear();
    m.game.ents[0].repath = 0.0f;
    EXPECT_FALSE(march(m, 0));
    EXPECT_EQ(m.game.ents[0].repath, 1.5f);
    m.game.ents[0].kind = UnitKind::Fairy;
    // Set again so that the Fairy's search does not depend on what the failed march left behind.
    m.game.ents[0].target = 0;
    m.game.ents[0].repath = 0.0f;
    EXPECT_TRUE(march(m, 0));
    EXPECT_FALSE(m.game.ents[0].path.empty());

    // A creature of a master walks and gives up when no walk leads there.
    m.add_unit(UnitKind::Knight, 1.5f, 1.5f, 2).target = 0;
    add_master(m.game, 2, 0, 0);
    // Column 5 is still water in every row, which cuts off the walk from column 1 to the core at
    // column 9.
    EXPECT_FALSE(march(m, 1));
    EXPECT_FALSE(m.game.ents[1].target);
}

TEST(DamageCore, TheActingMastersCoreAndTheGate) {
    Match m(12, 12);
    m.game.time = 9.0f;
    m.add_unit(UnitKind::Knight, 5.5f, 5.5f, 1, 5).hero = true;
    m.game.ents[0].gear = 2;
    damage_core(m.game, m.game.ents[0], 0);
    // The loss is the same for core and gate, again without spread. Floats near 2000 lie about
    // 0.00012 apart and the comparison allows four such steps, so four decimals are enough.
    EXPECT_FLOAT_EQ(m.game.core_hp, 2000.0f - 19.8616f);
    EXPECT_TRUE(m.logged("hint.core_attacked"));
    damage_core(m.game, m.game.ents[0], 1);
    EXPECT_FLOAT_EQ(m.game.gate_hp, 3000.0f - 19.8616f);
    EXPECT_EQ(m.game.gate_hit_t, 9.0f);
}

TEST(CoreDestroyed, TheRivalsCreaturesVanishAndItsLandIsFreed) {
    Match m(12, 12);
    lay_core(m, 6, 6, Side::Rival2);
    // Owned land outside the core's 3 x 3 tiles, to show that the fall frees more than the core
    // itself.
    m.at(5, 5).o = Side::Rival2;
    Rival rival;
    rival.side = 3;
    rival.core = TilePoint{6, 6};
    // Less than one blow of the ogre, so a single march step fells the core; the hit points then
    // stop at 0 instead of going negative.
    rival.hp = 5.0f;
    rival.alive = true;
    m.game.rivals.push_back(rival);
    m.add_unit(UnitKind::Ogre, 5.5f, 7.5f, 0).target = 3;
    m.add_unit(UnitKind::Kobold, 1.5f, 1.5f, 3);
    m.add_unit(UnitKind::Knight, 2.5f, 1.5f, 3).hero = true;
    EXPECT_TRUE(march(m, 0));
    const Rival& r = m.game.rivals[0];
    EXPECT_FALSE(r.alive);
    EXPECT_EQ(r.hp, 0.0f);
    EXPECT_FALSE(m.game.ents[1].alive);
    EXPECT_TRUE(m.game.ents[2].alive);  // heroes are not the rival's
    EXPECT_EQ(m.at(7, 7).k, TileKind::Floor);
    EXPECT_EQ(m.at(7, 7).o, Side::None);
    EXPECT_EQ(m.at(5, 5).o, Side::None);
    EXPECT_EQ(m.at(5, 5).k, TileKind::Floor);
    EXPECT_TRUE(m.logged("msg.rival2_out"));
    EXPECT_EQ(m.game.gold, 1500.0f);  // no rewards
    // The ogre has just struck, and waiting out a cool-down would return true. False shows that a
    // fallen core ends the march before the cool-down matters.
    EXPECT_FALSE(march(m, 0));        // nothing left to march on
}

}  // namespace
}  // namespace bm
