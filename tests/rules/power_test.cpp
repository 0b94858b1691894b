// Tests of the wave target: candidates, scores and ties.
#include "rules/power.h"

#include "model/thread_state.h"
#include "model/units.h"
#include "world/masters.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

TEST(StrongestSide, ThePlayerWhileItsCoreStandsElseTheActingSide) {
    Game game;
    EXPECT_EQ(strongest_side(game), 0);
    game.core_hp = 0.0f;
    game.cur_side = 0;
    EXPECT_EQ(strongest_side(game), 0);  // no candidate: the acting side
    add_master(game, 2, 5, 5);
    EXPECT_EQ(strongest_side(game), 2);
}

TEST(StrongestSide, TiesGoToTheLowerSide) {
    Game game;
    add_master(game, 2, 5, 5);
    game.gold = 1500.0f;  // equal gold, no armies
    EXPECT_EQ(strongest_side(game), 0);
    game.masters[0].gold = 1500.5f;
    EXPECT_EQ(strongest_side(game), 2);
}

TEST(StrongestSide, ArmiesAndAliveRivalsCount) {
    Game game;
    game.gold = 0.0f;
    game.cur_side = 3;  // spawn a creature for side 3, without a master
    spawn_unit(game, UnitKind::Ogre, false, 5, 1, 1);
    game.cur_side = 0;
    EXPECT_EQ(strongest_side(game), 0);
    Rival rival;
    rival.side = 3;
    rival.alive = true;
    game.rivals.push_back(rival);
    EXPECT_EQ(strongest_side(game), 3);
    game.out_sides = {0};
    game.rivals[0].alive = false;
    EXPECT_EQ(strongest_side(game), 0);  // nothing left: the acting side
}

// side_power and army_power alike count a tower for the side whose tile it stands on: a rival's
// towers are no part of the acting side's army.
TEST(SidePower, WorkersLeftOutTradersCountTowersByTheirTile) {
    Game game;
    game.map.t.assign(4, Tile{TileKind::Tower, Side::Rival1});
    spawn_unit(game, UnitKind::Worker, false, 1, 0, 0);
    EXPECT_EQ(side_power(game, 0), 0.0f);
    spawn_unit(game, UnitKind::Trader, false, 1, 0, 0);
    EXPECT_GT(side_power(game, 0), 0.0f);
    EXPECT_EQ(army_power(game), 0.0f);  // army_power leaves Traders out
    Tower tower;
    tower.id = 9;
    tower.tile = 1;
    game.towers.push_back(tower);
    EXPECT_GT(side_power(game, 2), 0.0f);  // the tower stands on Rival1's tile
    EXPECT_EQ(side_power(game, 3), 0.0f);
    EXPECT_EQ(army_power(game), 0.0f);
    {
        ScopedCurrentSide rival(2);
        EXPECT_EQ(army_power(game), side_power(game, 2));
    }
    game.map.t[1].o = Side::Player;
    EXPECT_GT(army_power(game), 0.0f);
}

}  // namespace
}  // namespace bm
