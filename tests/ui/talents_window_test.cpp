// Tests of talent levels, free points, bonus texts and the window's learn buttons.
#include "ui/talents_window.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "gfx/recording_gfx.h"
#include "hud_fixture.h"

namespace bm {
namespace {

TEST(Talents, LevelsFromExperience) {
    struct Row {
        float xp;
        uint32_t level;
    };
    for (const Row& row : std::vector<Row>{{0, 0}, {299, 0}, {300, 1}, {750, 2}, {1350, 3}, {34499, 19}, {34500, 20},
                                           {1e9f, 20}, {-5, 0}}) {
        SCOPED_TRACE(row.xp);
        EXPECT_EQ(talent_level(row.xp), row.level);
    }
}

std::vector<HudButton> learn_buttons(const Talents& talents) {
    Game game;
    game.talents = talents;
    HudState hud;
    RecordingGfx gfx;
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    draw_talents(gfx, hud, game, hud_test::full_font(), hud_grid(cells));
    EXPECT_EQ(hud.panels.size(), 1u);
    return hud.buttons;
}

TEST(Talents, LearnButtonsOnlyWhereAPointCanBeSpent) {
    EXPECT_TRUE(learn_buttons(Talents{299.0f, {0, 0, 0, 0}}).empty());
    const auto three = learn_buttons(Talents{6600.0f, {1, 0, 5, 0}});  // level 8, 6 spent
    ASSERT_EQ(three.size(), 3u);  // tree 2 is at its top rank
    EXPECT_EQ(three[0].arg, 0);
    EXPECT_EQ(three[1].arg, 1);
    EXPECT_EQ(three[2].arg, 3);
    EXPECT_EQ(three[0].kind, 5);
    EXPECT_TRUE(learn_buttons(Talents{6599.0f, {3, 2, 2, 0}}).empty());  // level 7, all spent
    // Ranks above the level: no free points, never negative, no buttons.
    const Talents over{300.0f, {2, 1, 0, 0}};
    EXPECT_EQ(free_talent_points(over), 0u);
    EXPECT_TRUE(learn_buttons(over).empty());
    EXPECT_EQ(free_talent_points(Talents{34500.0f, {5, 5, 5, 0}}), 5u);
}

TEST(Talents, LinesNameTheNextRankBelowTheTop) {
    select_language("en");
    Talents t;
    t.lv = {0, 5, 2, 0};
    EXPECT_EQ(talent_line(t, 0), "Not learned yet. (next rank: Imps dig 15% faster, rooms cost 10% less.)");
    EXPECT_EQ(talent_line(t, 1), "Creatures hit 25% harder and take 20% less damage.");
    EXPECT_EQ(talent_line(t, 2), "Mana flows 30% faster; every spell but Summon imp costs 12% less. (next rank: Mana "
                                 "flows 45% faster; every spell but Summon imp costs 18% less.)");
}

// The warlord's creatures take each blow divided by 1 + 5% a rank: the cut the line names is
// that divisor's, to the nearest whole percent, at every rank.
TEST(Talents, TheWarlordsLessDamageIsWhatTheBlowsDivisorTakes) {
    select_language("en");
    for (uint8_t rank = 1; rank <= 5; ++rank) {
        SCOPED_TRACE(static_cast<int>(rank));
        const std::string line = talent_bonus(1, rank);
        const size_t take = line.find("take ");
        ASSERT_NE(take, std::string::npos);
        const int shown = std::stoi(line.substr(take + 5));
        const double taken = 1.0 / (1.0 + 0.05 * rank);
        EXPECT_LE(std::abs((1.0 - shown / 100.0) - taken), 0.005) << line;
    }
}

}  // namespace
}  // namespace bm
