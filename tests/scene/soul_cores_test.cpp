// Tests of the Soul Cores: the heart's beat and cracks by health, which rival cores show, and
// the rival hues.
#include "scene/soul_cores.h"

#include <gtest/gtest.h>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Cracks are recognised in the recording by this exact colour. If the drawing code changes its
// crack colour, this must change too, or the counts drop to zero.
constexpr Color crack_bytes{20, 0, 5, 255};

// Draws one heart into a fresh recorder, so the result holds that heart's cracks alone and can be
// compared with heart_crack_count.
size_t cracks_drawn(float health) {
    RecordingGfx gfx;
    draw_heart(gfx, {5, 0, 5}, std::nullopt, health, 0.3f, 1.0f, 0.0f);
    return scene_test::meshes_coloured(gfx, crack_bytes);
}

TEST(SoulCores, HeartBeatsFasterAndCracksAsHealthFalls) {
    struct Case {
        float health;
        float rate;
        size_t cracks;
    };
    // The rates fit 2.5 - 1.6 * health: 0.85 gives 1.14. The first crack appears between 0.86 and
    // 0.85. Negative and NaN health must behave like health 0, with the fastest beat and all six
    // cracks.
    for (Case c : {Case{1.0f, 0.9f, 0}, Case{0.0f, 2.5f, 6}, Case{0.85f, 1.14f, 1}, Case{0.86f, 1.124f, 0},
                   Case{-3.0f, 2.5f, 6}, Case{NAN, 2.5f, 6}}) {
        SCOPED_TRACE(c.health);
        EXPECT_NEAR(heart_beat_rate(c.health), c.rate, 1e-5f);
        EXPECT_EQ(heart_crack_count(c.health), c.cracks);
        EXPECT_EQ(cracks_drawn(c.health), c.cracks);
    }
}

TEST(SoulCores, PlayerCoreAlwaysRivalCoresOnlyAliveAndShown) {
    SceneFixture f;
    f.fog_everything();
    f.game.core_hp = -50.0f;  // destroyed: still drawn, at health 0
    Rival alive{3, {8, 2}, 2000.0f, true};
    Rival dead{2, {8, 8}, 1500.0f, false};
    f.game.rivals = {alive, dead};
    draw_player_core_plinth(f.gfx, f.game, 0.0f);
    draw_rival_core_plinths(f.gfx, f.game, 0.0f);
    draw_core_hearts(f.gfx, f.game, Cam{}, 0.0f);
    // Player only: 4 steps + 4 posts of the one plinth; six cracks of the heart at health 0.
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox) >= 8u, true);
    EXPECT_EQ(scene_test::meshes_coloured(f.gfx, crack_bytes), 6u);
    // Baseline for the same three draw calls while the living rival is hidden; the repeat below
    // must record more.
    const size_t fogged = f.gfx.calls.size();

    // The rival's tile is {8, 2}, so its centre lies one tile further on each axis.
    f.explore(9, 3);  // the living rival's centre
    f.gfx.calls.clear();
    draw_rival_core_plinths(f.gfx, f.game, 0.0f);
    // Four steps and four posts make one plinth, so the dead rival adds nothing.
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox), 8u);
    f.gfx.calls.clear();
    draw_player_core_plinth(f.gfx, f.game, 0.0f);
    draw_rival_core_plinths(f.gfx, f.game, 0.0f);
    draw_core_hearts(f.gfx, f.game, Cam{}, 0.0f);
    EXPECT_GT(f.gfx.calls.size(), fogged);
    EXPECT_TRUE(scene_test::all_finite(f.gfx));
}

TEST(SoulCores, RivalHues) {
    struct Case {
        SideIndex side;
        Hue hue;
    };
    // Sides 2, 3 and 4 have hues of their own; 5, 1 and 0 all give the same red.
    for (Case c : {Case{2, {0.3f, 0.95f, 0.4f}}, Case{3, {0.35f, 0.55f, 1.0f}}, Case{4, {1.0f, 0.85f, 0.25f}},
                   Case{5, {1.0f, 0.2f, 0.2f}}, Case{1, {1.0f, 0.2f, 0.2f}}, Case{0, {1.0f, 0.2f, 0.2f}}}) {
        SCOPED_TRACE(static_cast<int>(c.side));
        const Hue h = side_hue(c.side);
        EXPECT_EQ(h.r, c.hue.r);
        EXPECT_EQ(h.g, c.hue.g);
        EXPECT_EQ(h.b, c.hue.b);
    }
}

TEST(SoulCores, TintOfABlackHueStaysFinite) {
    // With no colour to add, each channel stays at the base 0.1, and alpha is taken from the last
    // argument.
    const Tint4 t = tint_to_hue(Hue{0, 0, 0}, 0.1f, 0.5f, Tint4{0.3f, 0.3f, 0.3f, 0.7f});
    EXPECT_EQ(t.r, 0.1f);
    EXPECT_EQ(t.a, 0.7f);
    // Each channel is the base plus hue times span: blue is 0.35 + 1.0 * 0.65 = 1.0, red 0.35 +
    // 0.35 * 0.65 = 0.5775.
    const Tint4 u = tint_to_hue(side_hue(3), 0.35f, 0.65f, Tint4{});
    EXPECT_NEAR(u.b, 1.0f, 1e-6f);
    EXPECT_NEAR(u.r, 0.35f + 0.35f * 0.65f, 1e-6f);
}

}  // namespace
}  // namespace bm
