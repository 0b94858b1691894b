// Tests of goal texts as campaign files write them and as the player reads them.
#include "campaign/goal_text.h"

#include "base/lang.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Pins down the grammar of goal texts in both directions: text to Goal, and Goal to the English
// line shown. Parsing answers with an optional, so a malformed text yields nullopt instead of a
// default goal, and the list parser drops such texts. Kinds without a count carry 0.
TEST(GoalText, ParsesPlainAndCountedGoals) {
    struct Case {
        const char* text;
        std::optional<Goal> goal;
    };
    // Blanks are accepted around the whole text and around the number, but not between name and
    // bracket. 4294967295 is the largest 32-bit count; 4294967296 must be refused, not wrapped to
    // 0.
    const Case cases[] = {
        {" KillAll ", Goal{GoalKind::KillAll, 0}},
        {"\xe3\x80\x80Towers\xc2\xa0", Goal{GoalKind::Towers, 0}},  // Unicode blanks trimmed
        {"Loot(5000)", Goal{GoalKind::Loot, 5000}},
        {"Loot( 12 )", Goal{GoalKind::Loot, 12}},
        {"Loot(+7)", Goal{GoalKind::Loot, 7}},
        {"Loot(007)", Goal{GoalKind::Loot, 7}},
        {"Loot(0)", Goal{GoalKind::Loot, 0}},
        {"Loot(4294967295)", Goal{GoalKind::Loot, 4294967295u}},
        {"Survive(3)", Goal{GoalKind::Survive, 3}},
        {"Springs(2)", Goal{GoalKind::Springs, 2}},
        {"Freed(9)", Goal{GoalKind::Freed, 9}},
        {"killall", std::nullopt},
        {"Kill All", std::nullopt},
        {"KillAll(1)", std::nullopt},
        {"Heart(2)", std::nullopt},
        {"Loot", std::nullopt},
        {"Loot()", std::nullopt},
        {"Loot( )", std::nullopt},
        {"Loot(+)", std::nullopt},
        {"Loot(-1)", std::nullopt},
        {"Loot(1.5)", std::nullopt},
        {"Loot (5)", std::nullopt},
        {"Loot(5) x", std::nullopt},
        {"Loot((5))", std::nullopt},
        {"Loot(4294967296)", std::nullopt},
        {"Loot(99999999999999999999999)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_goal(c.text), c.goal);
    }
}

// A dropped text leaves no gap: Survive(3) moves from index 2 to 1, so result indices needn't
// match the input's.
TEST(GoalText, ParseGoalsSkipsUnknownTextsInOrder) {
    std::vector<Goal> goals = parse_goals({"Towers", "Bogus", "Survive(3)"});
    EXPECT_EQ(goals, (std::vector<Goal>{{GoalKind::Towers, 0}, {GoalKind::Survive, 3}}));
}

TEST(GoalText, CountedFormIsForOneNameOnly) {
    EXPECT_EQ(parse_counted_goal("Freed(4)", "Freed"), 4u);
    EXPECT_EQ(parse_counted_goal("Freed(4)", "Loot"), std::nullopt);
    EXPECT_EQ(parse_counted_goal("Freed", "Freed"), std::nullopt);
}

TEST(GoalText, DescribesGoalsInEnglish) {
    // The expected strings are English literals, so the language has to be set before goal_text
    // runs.
    select_language("en");
    EXPECT_EQ(goal_text({GoalKind::Survive, 12}), "Survive waves: 12");
    EXPECT_EQ(goal_text({GoalKind::Loot, 5000}), "Loot gold: 5000");
    EXPECT_EQ(goal_text({GoalKind::KillAll, 0}), "Defeat all heroes");
}

}  // namespace
}  // namespace bm
