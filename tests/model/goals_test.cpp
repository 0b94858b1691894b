// Tests of the mission goal test.
#include "model/goals.h"

#include <limits>

#include <gtest/gtest.h>

namespace bm {
namespace {

// Sets up a Game by hand and asks goal_met about one goal at a time, with no match step in
// between. The hero helper makes the unit that Survive and KillAll look for: a guard flag or a
// patrol route puts it in a garrison, and a nonzero captive makes it a prisoner.
Ent hero(bool guard, bool patrols, uint8_t captive = 0) {
    Ent e;
    e.hero = true;
    e.guard = guard;
    if (patrols) e.patrol = {TilePoint{1, 1}, TilePoint{4, 1}};
    e.captive = captive;
    return e;
}

TEST(GoalMet, SurviveLeavesGarrisonsOutAndKillAllDoesNot) {
    Game game;
    game.wave = 3;
    game.ents = {hero(false, true)};
    EXPECT_TRUE(goal_met(game, GoalKind::Survive, 3));
    EXPECT_FALSE(goal_met(game, GoalKind::Survive, 4));
    EXPECT_FALSE(goal_met(game, GoalKind::KillAll, 0));
    game.ents = {hero(true, false)};
    EXPECT_TRUE(goal_met(game, GoalKind::Survive, 3));
    // With neither guard nor patrol the hero blocks Survive, even though wave 3 is reached.
    game.ents = {hero(false, false)};
    EXPECT_FALSE(goal_met(game, GoalKind::Survive, 3));
    game.ents = {hero(false, false, 1)};  // a prisoner blocks neither
    EXPECT_TRUE(goal_met(game, GoalKind::Survive, 3));
    EXPECT_TRUE(goal_met(game, GoalKind::KillAll, 0));
}

TEST(GoalMet, TheOtherGoalsReadTheMatchAsItStands) {
    Game game;
    EXPECT_TRUE(goal_met(game, GoalKind::Shards, 0));  // no mission state
    game.mission = MissionState{.shards = 2};
    game.shards_taken = 1;
    EXPECT_FALSE(goal_met(game, GoalKind::Shards, 0));
    game.gate_hp = 0.0f;
    EXPECT_TRUE(goal_met(game, GoalKind::Heart, 0));
    // Comparisons with NaN are false, so a NaN gate_hp leaves the goal unmet, while exactly 0
    // meets it.
    game.gate_hp = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(goal_met(game, GoalKind::Heart, 0));
    game.loot = 5000.0f;
    EXPECT_TRUE(goal_met(game, GoalKind::Loot, 5000));
    EXPECT_FALSE(goal_met(game, GoalKind::Loot, 5001));
    game.springs = 2;  // the acting master's
    EXPECT_TRUE(goal_met(game, GoalKind::Springs, 2));
    EXPECT_FALSE(goal_met(game, GoalKind::Springs, 3));
    game.towers.push_back(Tower{.hero = true});
    EXPECT_FALSE(goal_met(game, GoalKind::Towers, 0));
    // A rival that is listed but not alive does not block the goal.
    game.rivals.push_back(Rival{.alive = false});
    EXPECT_TRUE(goal_met(game, GoalKind::Rivals, 0));
}

}  // namespace
}  // namespace bm
