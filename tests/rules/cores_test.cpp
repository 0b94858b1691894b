// Rival cores placed at a match's start.
#include "rules/cores.h"

#include <gtest/gtest.h>

#include "model/master_swap.h"
#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

TEST(PlaceCore, StampsTheBaseAndRegistersAMasterWithItsWorkers) {
    Match m(40, 40, TileKind::Earth, Side::None);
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
    EXPECT_EQ(ys, (std::vector<float>{29.3f, 30.0f, 30.7f, 31.4f}));
    place_core(m.game, 2, 10, 10, 2);  // a second core of the same side registers no second master
    EXPECT_EQ(m.game.masters.size(), 1u);
    EXPECT_EQ(m.game.ents.size(), 4u);
}

}  // namespace
}  // namespace bm
