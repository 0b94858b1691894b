// Carry-over from a won mission and the missions that suit co-operative play.
#include "campaign/carry_over.h"

#include "model/thread_state.h"
#include "model/units.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Seven free Kobolds compete for five places: levels 1, 7, 3, 9, 2, 5, 4 must come out as 9, 7, 5,
// 4, 3, which drops 2 and 1.
TEST(CarryFromGame, FiveStrongestFreeCreaturesOfTheActingSide) {
    Game game;
    const uint32_t levels[7] = {1, 7, 3, 9, 2, 5, 4};
    for (uint32_t level : levels) spawn_unit(game, UnitKind::Kobold, false, level, 5.0f, 5.0f);
    // The units from here on are level 10, above the Kobolds, so one that slipped past its filter
    // would head the list and show at once.
    spawn_unit(game, UnitKind::Worker, false, 10, 5.0f, 5.0f);
    spawn_unit(game, UnitKind::Trader, false, 10, 5.0f, 5.0f);
    spawn_unit(game, UnitKind::Knight, true, 10, 5.0f, 5.0f);
    spawn_unit(game, UnitKind::Ogre, false, 10, 5.0f, 5.0f);
    // Setting a flag through back() relies on spawn_unit having put the new unit last, so it has
    // to follow its own spawn directly.
    game.ents.back().chained = true;
    spawn_unit(game, UnitKind::Ogre, false, 10, 5.0f, 5.0f);
    game.ents.back().alive = false;
    spawn_unit(game, UnitKind::Ogre, false, 10, 5.0f, 5.0f);
    game.ents.back().side = 2;
    // Entry 1 is the level 7 Kobold, second to be spawned and second strongest, so its 42 xp must
    // turn up in creatures[1].
    game.ents[1].xp = 42.0f;

    const Carry carry = carry_from_game(game);
    ASSERT_EQ(carry.creatures.size(), 5u);
    const uint32_t strongest[5] = {9, 7, 5, 4, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::get<0>(carry.creatures[i]), UnitKind::Kobold);
        EXPECT_EQ(std::get<1>(carry.creatures[i]), strongest[i]);
    }
    EXPECT_EQ(std::get<2>(carry.creatures[1]), 42.0f);
}

// The levels tie, and the xp values 0, 1, 2 serve as tags for the spawn order. A sort that is not
// stable, or one that put higher xp first, would break this.
TEST(CarryFromGame, EqualCreaturesKeepTheirOrder) {
    Game game;
    for (int i = 0; i < 3; ++i) spawn_unit(game, UnitKind::Spider, false, 2, 5.0f, 5.0f);
    for (int i = 0; i < 3; ++i) game.ents[static_cast<size_t>(i)].xp = static_cast<float>(i);
    const Carry carry = carry_from_game(game);
    ASSERT_EQ(carry.creatures.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(std::get<2>(carry.creatures[i]), static_cast<float>(i));
}

TEST(CarryFromGame, GoldRunesAndTalents) {
    struct Case {
        float gold;
        float carried;
    };
    // The results fit a fifth of the gold rounded down: 1999 / 5 = 399.8 gives 399, 4.9 gives 0,
    // and -1 / 5 = -0.2 goes down to -1, where truncation would give 0.
    for (const Case c : {Case{1999.0f, 399.0f}, Case{4.9f, 0.0f}, Case{-1.0f, -1.0f}}) {
        Game game;
        game.gold = c.gold;
        EXPECT_EQ(carry_from_game(game).gold, c.carried) << c.gold;
    }
    Game game;
    game.rune_free = 4;
    // The carried rune_final fits the unsigned sum of these two fields: 4294967295 + 3 passes 2^32
    // and leaves 2.
    game.rune_next = 0xffffffffu;
    game.rune_final = 3;
    game.talents.xp = 12.0f;
    const Carry carry = carry_from_game(game);
    EXPECT_EQ(carry.rune_free, 4u);
    EXPECT_EQ(carry.rune_final, 2u);  // wraps
    EXPECT_EQ(carry.talents.xp, 12.0f);
}

TEST(CoopMissions, TheBuiltInMissionsThatFit) {
    const std::vector<uint64_t> fit = {2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 20, 21, 22, 23, 25, 26, 27, 28, 29};
    EXPECT_EQ(coop_builtin_missions(), fit);
    EXPECT_TRUE(is_coop_builtin_mission(29));
    EXPECT_FALSE(is_coop_builtin_mission(4));
    EXPECT_FALSE(is_coop_builtin_mission(30));
    // Steps move through the 23 fitting missions as a ring. Mission 0 is not among them, so it
    // counts as the first place, mission 2, and one step on is 3. From 3, at place 1, 25 steps
    // back is place -24, which wraps to 22, mission 29.
    EXPECT_EQ(step_coop_builtin_mission(2, -1), 29u);
    EXPECT_EQ(step_coop_builtin_mission(29, 1), 2u);
    EXPECT_EQ(step_coop_builtin_mission(0, 1), 3u);
    EXPECT_EQ(step_coop_builtin_mission(3, -25), 29u);
}

TEST(CoopMissions, DocumentMissionsThatFit) {
    MissionDoc m;
    // 72 by 72 is the smallest size accepted here. Rivals and an unknown goal do not make the
    // mission fit, but one goal such as Loot(1) beside them does.
    m.size = {72, 72};
    m.goals = {"Rivals", "Nonsense"};
    EXPECT_FALSE(is_coop_custom_mission(m));
    m.goals.push_back("Loot(1)");
    EXPECT_TRUE(is_coop_custom_mission(m));
    // One side below 72 is enough to fail, however long the other. The mission keeps this size for
    // the first list below, so nothing in that list fits.
    m.size = {71, 128};
    EXPECT_FALSE(is_coop_custom_mission(m));

    MissionDoc boss;
    boss.size = {96, 96};
    EXPECT_FALSE(is_coop_custom_mission(boss));  // no goal and no script
    boss.scripts.start.push_back(Block{});
    EXPECT_TRUE(is_coop_custom_mission(boss));  // its script decides the mission
    // A script stands in for goals only when the goal list is empty; with Rivals listed, the same
    // script no longer helps.
    boss.goals = {"Rivals"};
    EXPECT_FALSE(is_coop_custom_mission(boss));

    MissionDoc small;
    small.size = {64, 64};
    small.goals = {"Heart"};
    const std::vector<MissionDoc> missions = {small, m, small};
    EXPECT_EQ(coop_custom_missions(missions), std::vector<uint64_t>{});
    // With no fitting mission there is nothing to step through, and the answer is 0.
    EXPECT_EQ(step_coop_custom_mission(missions, 1, 1), 0u);
    m.size = {72, 72};
    const std::vector<MissionDoc> fitting = {small, m, small, m};
    EXPECT_EQ(coop_custom_missions(fitting), (std::vector<uint64_t>{1, 3}));
    EXPECT_EQ(step_coop_custom_mission(fitting, 1, -1), 3u);
    // Mission 0 does not fit, so even a step of 0 moves to the first that does, 1.
    EXPECT_EQ(step_coop_custom_mission(fitting, 0, 0), 1u);
}

}  // namespace
}  // namespace bm
