// Tests of learning talent ranks with the points earned from experience.
#include "rules/talents_spend.h"

#include <gtest/gtest.h>

#include "model/stats.h"
#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

TEST(TalentPoints, OnePointAtEachThreshold) {
    struct Case {
        float xp;
        uint32_t points;
    };
    // The gaps between thresholds grow by 150: 300, 450, 600, 750. The nth lies at 75 * n * (n +
    // 3), which gives 34500 for the twentieth, and no experience beyond that earns more.
    for (const Case& c : {Case{0, 0}, Case{299, 0}, Case{300, 1}, Case{749, 1}, Case{750, 2}, Case{1350, 3},
                          Case{2100, 4}, Case{34499, 19}, Case{34500, 20}, Case{1e9f, 20}}) {
        SCOPED_TRACE(c.xp);
        EXPECT_EQ(talent_level(c.xp), c.points);
    }
}

TEST(LearnTalent, NeedsAFreePointAndARankBelowFive) {
    Match m(4, 4);
    // At 749 one point has been earned and the rank in lv[0] has used it, so learning is refused.
    // One more experience brings the second point.
    m.game.talents.xp = 749.0f;
    m.game.talents.lv = {1, 0, 0, 0};
    learn_talent(m.game, 2);
    EXPECT_EQ(m.game.talents.lv[2], 0);
    EXPECT_TRUE(m.sounded(28));
    EXPECT_TRUE(m.game.log.empty());

    m.game.talents.xp = 750.0f;
    learn_talent(m.game, 2);
    EXPECT_EQ(m.game.talents.lv[2], 1);
    ASSERT_TRUE(m.logged("msg.talent_learned"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, (std::vector<std::string>{"@talent.warlock", "1"}));
    EXPECT_TRUE(m.sounded(20));

    m.game.talents.xp = 34500.0f;
    // Twenty points with five spent leave plenty, so only the rank limit can refuse here.
    m.game.talents.lv = {5, 0, 0, 0};
    // Sound 28 was already played by the first refusal; without clearing, the next check would
    // pass on that old entry.
    m.game.sounds.clear();
    learn_talent(m.game, 0);
    EXPECT_EQ(m.game.talents.lv[0], 5);
    EXPECT_TRUE(m.sounded(28));
    learn_talent(m.game, 3);
    EXPECT_EQ(m.game.talents.lv[3], 1);
}

}  // namespace
}  // namespace bm
