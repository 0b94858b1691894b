// Tests of the order markers: flag, guard shields, attack swords and command pennants.
#include "scene/order_markers.h"

#include <gtest/gtest.h>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::calls_of;
using scene_test::SceneFixture;

// The flag has to be drawn even where the fog hides the tile, so the whole map is fogged before
// the single draw.
TEST(OrderMarkers, FlagShowsOnAnUnexploredTile) {
    SceneFixture f;
    f.fog_everything();
    // A tile index is row times map width plus column: 3 * 16 + 5 is column 5, row 3, whose centre
    // is (5.5, 3.5). The box stands 0.1 to the left of it, at x = 5.4.
    f.game.flag = TileIndex{3 * 16 + 5};
    draw_order_markers(f.gfx, f.game, 0.0f);
    const auto boxes = calls_of(f.gfx, GfxOp::DrawBox);
    const auto meshes = calls_of(f.gfx, GfxOp::DrawMesh);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_NEAR(boxes[0]->a.x, 5.4f, 1e-5f);
    EXPECT_NEAR(boxes[0]->a.z, 3.5f, 1e-5f);
    EXPECT_EQ(meshes[0]->vertices.size(), 3u);
    EXPECT_NEAR(meshes[0]->vertices[1].position.x, 6.0f, 1e-5f);  // the tip on the tile's edge
    EXPECT_EQ(meshes[0]->vertices[0].color, (std::array<uint8_t, 4>{210, 40, 40, 255}));
}

TEST(OrderMarkers, GuardShieldIsEightUprightLayersBothWays) {
    SceneFixture f;
    // Tile 17 is column 1, row 1 of the 16-wide map, so its centre is at x = 1.5, the value the
    // side checks below compare with.
    f.game.guard_marks = {TileIndex{17}};
    draw_order_markers(f.gfx, f.game, 0.0f);
    const auto meshes = calls_of(f.gfx, GfxOp::DrawMesh);
    ASSERT_EQ(meshes.size(), 8u);
    EXPECT_EQ(calls_of(f.gfx, GfxOp::DrawBox).size(), 1u);
    EXPECT_EQ(meshes[0]->vertices.size(), 7u);
    EXPECT_EQ(meshes[2]->vertices.size(), 4u);
    EXPECT_EQ(meshes[1]->vertices[0].color, (std::array<uint8_t, 4>{50, 80, 170, 255}));
    // The two sets run along opposite senses: their first points lie on opposite sides.
    EXPECT_LT(meshes[0]->vertices[0].position.x, 1.5f);
    // Call 4 opens the second set of four layers, as the eight meshes come in two runs.
    EXPECT_GT(meshes[4]->vertices[0].position.x, 1.5f);
    // The bob's phase is the tile index, so at time 0 the sine is taken of 17 alone and
    // neighbouring shields don't move in step.
    EXPECT_NEAR(meshes[0]->vertices[0].position.y, 0.95f + 0.03f * std::sin(17.0f) + 0.24f, 1e-5f);
}

TEST(OrderMarkers, SwordShimmer) {
    // The argument is added to a base of (200, 200, 215): +40 gives 240, 240, 255 and -40 gives
    // 160, 160, 175. A larger positive value would take blue past 255.
    EXPECT_EQ(sword_blade_colour(40), (Color{240, 240, 255, 255}));
    EXPECT_EQ(sword_blade_colour(-40), (Color{160, 160, 175, 255}));
    SceneFixture f;
    f.game.attack_marks = {TileIndex{0}};
    draw_order_markers(f.gfx, f.game, 0.0f);  // sin 0: n = 0
    const auto boxes = calls_of(f.gfx, GfxOp::DrawBox);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0]->color, (Color{200, 200, 215, 255}));
    EXPECT_EQ(boxes[3]->a, (Vec3{0.5f, 1.13f, 0.5f}));
}

TEST(OrderMarkers, CommandMarkerAlpha) {
    // With the tick at 100, an unpinned marker fades over its last 100 ticks: 50 left gives 0.5.
    // With 10 left the result is 0.18 rather than 0.1, so a live marker stays readable. A pinned
    // one keeps full alpha until its last tick and is gone once expires equals the tick. In the
    // last case expires is below the tick, where an unsigned subtraction would wrap to a huge
    // remainder.
    const struct { uint64_t expires; uint8_t pinned; float alpha; } cases[] = {
        {150, 0, 0.5f}, {110, 0, 0.18f}, {200, 0, 1.0f}, {1000, 0, 1.0f},
        {101, 1, 1.0f}, {100, 1, 0.0f}, {50, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expires);
        DebugMarker m;
        m.expires = c.expires;
        m.pinned = c.pinned;
        EXPECT_NEAR(marker_alpha(m, 100), c.alpha, 1e-6f);
    }
}

TEST(OrderMarkers, CommandMarkerColoursAndTheFlag) {
    SceneFixture f;
    f.game.tick = 100;
    DebugMarker m;
    m.expires = 150;  // 1 s left
    m.x = 4.0f;
    m.y = 5.0f;
    m.code = 20;
    m.side = 5;
    f.game.debug_markers = {m};
    draw_order_markers(f.gfx, f.game, 0.0f);
    EXPECT_TRUE(f.gfx.calls.empty());  // the flag is off
    f.game.show_markers = true;
    draw_order_markers(f.gfx, f.game, 0.0f);
    const auto boxes = calls_of(f.gfx, GfxOp::DrawBox);
    const auto meshes = calls_of(f.gfx, GfxOp::DrawMesh);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(meshes.size(), 1u);
    // The box takes the side's colour and the mesh the code's. Red is 0.82 * 255 = 209.1, cut to
    // 209, and the alpha of 0.5 gives 127.5, cut to 127.
    EXPECT_EQ(boxes[0]->color, (Color{209, 214, 224, 127}));
    EXPECT_EQ(meshes[0]->vertices[0].color, (std::array<uint8_t, 4>{224, 45, 45, 127}));
    EXPECT_EQ(marker_code_colour(11), (Color{224, 45, 45, 255}));
    EXPECT_EQ(marker_code_colour(0), (Color{114, 242, 140, 255}));
    const Tint4 grey = marker_side_colour(6);
    EXPECT_FLOAT_EQ(grey.r, 0.82f);
    EXPECT_FLOAT_EQ(marker_side_colour(3).b, 1.0f);
}

}  // namespace
}  // namespace bm
