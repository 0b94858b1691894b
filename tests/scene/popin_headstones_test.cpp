// Tests of the pop-in scale and the headstone.
#include "scene/popin_headstones.h"

#include <gtest/gtest.h>

#include "model/thread_state.h"
#include "scene_test_support.h"

namespace bm {
namespace {

TEST(PopinHeadstones, HeadstoneUnderPopinScale) {
    RecordingGfx gfx;
    {
        // The inner block ends the scale's lifetime before the check that it is off. Points move
        // halfway towards the pivot (8.5, 0, 8.5) and sizes halve.
        const ScopedPopinScale grow(8.5f, 0.0f, 8.5f, 0.5f);
        draw_stone_prop(gfx, {8.5f, 0, 8.5f}, 0, 1.0f, 1.0f);
    }
    EXPECT_FALSE(popin_scale().on);
    const auto boxes = scene_test::calls_of(gfx, GfxOp::DrawBox);
    ASSERT_EQ(boxes.size(), 3u);
    // Seed 0 shifts the stone by -0.04 to 8.46; half of that offset remains, giving 8.48.
    EXPECT_NEAR(boxes[0]->a.x, 8.48f, 1e-5f);
    EXPECT_NEAR(boxes[0]->a.y, 0.1f, 1e-6f);
    EXPECT_NEAR(boxes[0]->a.z, 8.5f, 1e-6f);
    EXPECT_NEAR(boxes[0]->b.x, 0.12f, 1e-6f);
    EXPECT_NEAR(boxes[0]->b.y, 0.2f, 1e-6f);
    EXPECT_NEAR(boxes[0]->b.z, 0.04f, 1e-6f);
    EXPECT_NEAR(boxes[2]->a.x, 8.48f, 1e-5f);
    EXPECT_NEAR(boxes[2]->a.y, 0.14f, 1e-6f);
    EXPECT_NEAR(boxes[2]->a.z, 8.5225f, 1e-5f);
    EXPECT_EQ(boxes[0]->color, (Color{110, 108, 112, 255}));  // colours never scale
}

TEST(PopinHeadstones, SeedShiftsSideways) {
    struct Case {
        uint32_t seed;
        float d;
    };
    // The shift follows the seed divided by 8, taken modulo 3: 0, 1 and 2 give -0.04, 0 and 0.04,
    // and seed 24 wraps round to -0.04.
    for (Case c : {Case{0, -0.04f}, Case{8, 0.0f}, Case{16, 0.04f}, Case{24, -0.04f}}) {
        SCOPED_TRACE(c.seed);
        RecordingGfx gfx;
        draw_stone_prop(gfx, {3.0f, 0, 3.0f}, c.seed, 0.8f, 1.0f);
        EXPECT_NEAR(gfx.calls[0].a.x - 3.0f, c.d, 1e-6f);
    }
}

TEST(PopinHeadstones, LineScalesEndsAndWidth) {
    RecordingGfx gfx;
    // The line runs along x, so with the axis straight up its width lies in z, where the checks
    // measure it.
    const ScopedViewAxis axis(0, 1, 0);
    {
        // About the pivot x = 1, the end at 0 moves to 0.5 and the width of 0.06 becomes 0.03.
        const ScopedPopinScale grow(1, 0, 1, 0.5f);
        draw_popin_line(gfx, {0, 0, 1}, {2, 0, 1}, Tint4{}, 0.06f);
    }
    // The same line after the scope has ended has to come out at full size, which shows that no
    // scale is left behind.
    draw_popin_line(gfx, {0, 0, 1}, {2, 0, 1}, Tint4{}, 0.06f);
    const auto meshes = scene_test::calls_of(gfx, GfxOp::DrawMesh);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_NEAR(meshes[0]->vertices[0].position.x, 0.5f, 1e-6f);
    EXPECT_NEAR(std::fabs(meshes[0]->vertices[0].position.z - meshes[0]->vertices[1].position.z), 0.03f, 1e-6f);
    EXPECT_NEAR(meshes[1]->vertices[0].position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(meshes[1]->vertices[0].position.z - meshes[1]->vertices[1].position.z), 0.06f, 1e-6f);
}

}  // namespace
}  // namespace bm
