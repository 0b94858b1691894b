// Tests of the sides in play, the alliance rule and goals counted over every side.
#include "world/masters.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Side 0 acts in a default Game, and sides 2 and 3 wait in `masters` in the order they are added,
// so `masters[1]` below is side 3. Side 4 stays out of play unless a test lists it as a
// participant.
Game two_rivals() {
    Game game;
    add_master(game, 2, 10, 10);
    add_master(game, 3, 20, 20);
    return game;
}

TEST(AreAllied, Cases) {
    struct Case {
        const char* what;
        bool all_allied;
        std::vector<TeamPair> teams;
        std::vector<SideIndex> participants;
        SideIndex a, b;
        bool allied;
    };
    // A side with no pair of its own gets team 10 plus its number, so sides 0 and 2 fall on 10 and
    // 12 and stay apart. The last row gives side 0 team 12, which equals side 2's default and
    // allies them. In the row before it, side 2 keeps 7 from its first pair; taking the later 1
    // would match side 0.
    const Case cases[] = {
        {"same side, even out of play", false, {}, {}, 4, 4, true},
        {"heroes never", true, {}, {}, 0, 1, false},
        {"above 4 never", true, {}, {}, 0, 5, false},
        {"neutral never", true, {}, {}, 0, 6, false},
        {"alone by default (teams 10 and 12)", false, {}, {}, 0, 2, false},
        {"all allied joins masters in play", true, {}, {}, 0, 2, true},
        {"all allied needs the side in play", true, {}, {}, 0, 4, false},
        {"a participant is in play", true, {}, {4}, 0, 4, true},
        {"same team", false, {{0, 1}, {3, 1}}, {}, 3, 0, true},
        {"different teams", false, {{0, 1}, {3, 2}}, {}, 0, 3, false},
        {"the first pair of a side counts", false, {{2, 7}, {2, 1}, {0, 1}}, {}, 0, 2, false},
        {"a pair equal to another side's default", false, {{0, 12}}, {}, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game = two_rivals();
        game.all_allied = c.all_allied;
        game.team_pairs = c.teams;
        game.participants = c.participants;
        EXPECT_EQ(are_allied(game, c.a, c.b), c.allied);
        // The rule must not depend on which side asks, so each row is checked both ways round.
        EXPECT_EQ(are_allied(game, c.b, c.a), c.allied);
    }
}

TEST(MasterSides, ActingAndWaitingAscending) {
    Game game = two_rivals();
    switch_master(game, 3);
    // After the switch side 3 acts and side 0 waits, yet the result is still sorted by side and
    // not led by the acting one.
    EXPECT_EQ(master_sides(game), (std::vector<SideIndex>{0, 2, 3}));
}

TEST(MasterSides, TheListHeldInPlaceHoldsTheSameSides) {
    // Up to seven waiting masters fit in place; more go to the list; duplicates remain.
    for (size_t waiting : {0u, 1u, 6u, 7u, 8u, 12u}) {
        SCOPED_TRACE(waiting);
        Game game;
        game.cur_side = 3;
        // The sides come as 0, 5, 4, 3, 2, 1 and then repeat, so the input is unsorted, and from
        // four waiting masters on it also holds the acting side 3. Counts 7 and 8 lie on either
        // side of the in-place limit.
        for (size_t i = 0; i < waiting; ++i) game.masters.push_back(MasterState{.side = static_cast<SideIndex>((i * 5) % 6)});
        const MasterSideList list = master_side_list(game);
        EXPECT_EQ(std::vector<SideIndex>(list.begin(), list.end()), master_sides(game));
    }
}

TEST(ViewerAllies, EmptyInLocalPlayOtherwiseAlliedSidesInPlay) {
    Game game = two_rivals();
    game.all_allied = true;
    EXPECT_TRUE(viewer_allies(game).empty());
    game.session_mode = 0;
    EXPECT_EQ(viewer_allies(game), (std::vector<SideIndex>{2, 3}));
    game.out_sides = {2};
    EXPECT_EQ(viewer_allies(game), (std::vector<SideIndex>{3}));
    // This replaces the earlier list, so side 2 is back in play; the result is empty because the
    // viewer's own side is out.
    game.out_sides = {0};
    EXPECT_TRUE(viewer_allies(game).empty());
}

TEST(GoalMetAnySide, SpringsOfEverySideInPlay) {
    Game game = two_rivals();
    game.springs = 1;
    game.masters[1].springs = 3;  // side 3
    EXPECT_TRUE(goal_met_any_side(game, GoalKind::Springs, 3));
    // One side must reach the goal alone: side 0 has 1 spring and side 3 has 3, and their sum of 4
    // does not count.
    EXPECT_FALSE(goal_met_any_side(game, GoalKind::Springs, 4));
    game.out_sides = {3};
    EXPECT_FALSE(goal_met_any_side(game, GoalKind::Springs, 2));
    EXPECT_TRUE(goal_met_any_side(game, GoalKind::Springs, 1));
    // Other goals are the acting side's.
    game.freed = 2;
    EXPECT_TRUE(goal_met_any_side(game, GoalKind::Freed, 2));
    EXPECT_FALSE(goal_met_any_side(game, GoalKind::Freed, 3));
}

}  // namespace
}  // namespace bm
