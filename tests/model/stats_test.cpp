// Tests of statistics and talent experience: levels, who counts, and the demo.
#include "model/stats.h"

#include "model/game.h"
#include "world/masters.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Checks how counted deeds become statistics and talent experience. add_stat gives weighted
// experience to the acting master and raises the viewer's counter unless a rival acts, while
// count_viewer_stat reaches that counter even then. add_talent_xp turns experience into levels and
// reports a rise. Experience travels with its master, so the tests switch masters to see where it
// lands.
TEST(TalentLevel, Thresholds) {
    struct Case {
        float xp;
        uint32_t level;
    };
    // The pairs sit on both sides of a threshold: 299.9 is still level 0 and 300 is level 1. Level
    // 20 is the highest, however large the experience.
    const Case cases[] = {
        {0.0f, 0}, {299.9f, 0}, {300.0f, 1}, {749.0f, 1}, {750.0f, 2}, {34499.0f, 19}, {34500.0f, 20}, {1e9f, 20},
    };
    for (const Case& c : cases) EXPECT_EQ(talent_level(c.xp), c.level) << c.xp;
}

TEST(AddTalentXp, OneMessageForSeveralLevels) {
    Game game;
    add_talent_xp(game, 800.0f);  // 0 -> 2
    ASSERT_EQ(game.log.size(), 1u);
    EXPECT_EQ(game.log[0].key, "msg.talent_point");
    ASSERT_EQ(game.sounds.size(), 1u);
    EXPECT_EQ(game.sounds[0].sound, 20);
    add_talent_xp(game, 10.0f);   // still 2
    EXPECT_EQ(game.log.size(), 1u);
    // A negative amount is ignored, so the total stays at 800 + 10 = 810.
    add_talent_xp(game, -5.0f);
    EXPECT_EQ(game.talents.xp, 810.0f);
}

TEST(AddStat, CountsForTheViewerAndXpForTheActingMaster) {
    Game game;
    add_stat(game, StatKind::Slaps, 1.0f);  // weight 0: a count and no experience
    ASSERT_EQ(game.stats.c.size(), 17u);
    EXPECT_EQ(game.stats.c[static_cast<size_t>(StatKind::Slaps)], 1.0f);
    EXPECT_EQ(game.talents.xp, 0.0f);

    add_stat(game, StatKind::Gold, 500.0f);
    // 500 gold at 0.02 experience each gives 10.
    EXPECT_EQ(game.talents.xp, 10.0f);

    // A short list read from an old save grows on the next count.
    game.stats.c = {1.0f, 2.0f};
    add_stat(game, StatKind::Dug, 1.0f);
    EXPECT_EQ(game.stats.c.size(), 17u);
    EXPECT_EQ(game.stats.c[0], 1.0f);
    EXPECT_EQ(game.stats.c[static_cast<size_t>(StatKind::Dug)], 1.0f);
}

TEST(AddStat, ARivalEarnsExperienceButNoCounter) {
    Game game;
    add_master(game, 2, 10, 10);
    switch_master(game, 2);
    add_stat(game, StatKind::Towers, 1.0f);
    EXPECT_EQ(game.talents.xp, 25.0f);
    EXPECT_TRUE(game.stats.c.empty());
    switch_master(game, 0);
    // The 25 points left with side 2's record, and side 0 gets its own 0 back.
    EXPECT_EQ(game.talents.xp, 0.0f);
}

TEST(AddStat, NothingChangesInTheTitleDemo) {
    Game game;
    // Having a demo state at all, even a default one, marks the title demo.
    game.demo = DemoState{};
    add_stat(game, StatKind::Rooms, 10.0f);
    add_talent_xp(game, 1000.0f);
    EXPECT_TRUE(game.stats.c.empty());
    EXPECT_EQ(game.talents.xp, 0.0f);
}

TEST(CountViewerStat, CountsForTheViewerWhileARivalActs) {
    Game game;
    add_master(game, 3, 10, 10);
    switch_master(game, 3);
    count_viewer_stat(game, StatKind::Heroes);
    // Counting for the viewer must not leave another master acting: the rest of the rival's turn
    // would then work on the wrong fields.
    EXPECT_EQ(game.cur_side, 3);
    ASSERT_EQ(game.stats.c.size(), 17u);
    EXPECT_EQ(game.stats.c[0], 1.0f);
}

}  // namespace
}  // namespace bm
