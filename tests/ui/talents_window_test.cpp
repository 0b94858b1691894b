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
    EXPECT_EQ(talent_line(t, 1), "Creatures hit 25% harder and take 25% less damage.");
    EXPECT_EQ(talent_line(t, 2), "Mana flows 30% faster, spells cost 12% less. (next rank: Mana flows 45% faster, "
                                 "spells cost 18% less.)");
}

}  // namespace
}  // namespace bm
