// Tests of goal texts.
#include "campaign/goals_text.h"

#include <gtest/gtest.h>

#include "base/lang.h"

namespace bm {
namespace {

// Checks that the kind picks the sentence and the amount fills it, with English selected first for
// the literal strings.
TEST(GoalsText, KeyByKindWithTheAmount) {
    select_language("en");
    EXPECT_EQ(goal_text(GoalKind::Survive, 7), "Beat 7 waves");
    EXPECT_EQ(goal_text(GoalKind::KillAll, 0), tr("goal.killall"));
    EXPECT_EQ(goal_text(GoalKind::Freed, 3), "Free 3 creatures in chains");
}

}  // namespace
}  // namespace bm
