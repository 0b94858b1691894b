// Tests of the training, torture, prison, temple and forge furniture.
#include "scene/workshop_dungeon.h"

#include <gtest/gtest.h>

#include "model/thread_state.h"
#include "scene/room_furnishings.h"
#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::calls_of;

// The ribbon's line ends: the middles of its two short sides.
std::pair<Vec3, Vec3> ends(const GfxCall* c) {
    // Averages two corners of the ribbon, which removes its width and leaves a point on the line
    // itself.
    const auto mid = [&](int i, int j) {
        const Vec3 a = c->vertices[i].position;
        const Vec3 b = c->vertices[j].position;
        return Vec3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    };
    // Relies on the order of the vertices: 0 and 1 share one short side, 2 and 3 the other.
    return {mid(0, 1), mid(2, 3)};
}

TEST(WorkshopDungeon, DummyArmIdleAndBusy) {
    const ScopedViewAxis axis(0.5f, 0.7f, 0.5f);
    struct Case {
        bool busy;
        Vec3 a;
        Vec3 b;
    };
    // In both cases the ends lie opposite each other, 0.3 from the dummy's centre and at height
    // 0.58. Being busy only changes the angle at the same time.
    for (Case c : {Case{false, {-0.0851f, 0.58f, 0.2877f}, {0.0851f, 0.58f, -0.2877f}},
                   Case{true, {0.297f, 0.58f, -0.0423f}, {-0.297f, 0.58f, 0.0423f}}}) {
        SCOPED_TRACE(c.busy);
        RecordingGfx gfx;
        draw_training_piece(gfx, {3.5f, 0, 3.5f}, 12, 1.0f, c.busy, 0.5f);  // 12: dummy, 12 mod 7 = 5
        const auto lines = calls_of(gfx, GfxOp::DrawMesh);
        ASSERT_EQ(lines.size(), 1u);
        const auto [a, b] = ends(lines[0]);
        EXPECT_NEAR(a.x - 3.5f, c.a.x, 1e-4f);
        EXPECT_NEAR(a.y, c.a.y, 1e-5f);
        EXPECT_NEAR(a.z - 3.5f, c.a.z, 1e-4f);
        EXPECT_NEAR(b.x - 3.5f, c.b.x, 1e-4f);
        EXPECT_NEAR(b.z - 3.5f, c.b.z, 1e-4f);
    }
}

TEST(WorkshopDungeon, WorkerTwoTilesAwayLeavesTheDummyStill) {
    const uint64_t w = 16;
    const std::unordered_set<TileIndex> worker{5 * w + 7};
    // On a map 16 wide the worker stands at 7, 5. Tile 5, 5 is two columns away and does not
    // count, while 6, 6 touches the worker's tile at a corner and does.
    EXPECT_FALSE(near_marked(worker, 5 * w + 5, w));
    EXPECT_TRUE(near_marked(worker, 6 * w + 6, w));
}

TEST(WorkshopDungeon, IdleWheelFirstRimPoint) {
    const ScopedViewAxis axis(0.5f, 0.7f, 0.5f);
    RecordingGfx gfx;
    draw_torture_piece(gfx, {2.5f, 0, 2.5f}, 0, 1.0f, false, 7.0f);
    const auto lines = calls_of(gfx, GfxOp::DrawMesh);
    ASSERT_EQ(lines.size(), 16u);
    const auto [axle, rim] = ends(lines[0]);
    // The first line runs from the axle to the rim. Its far end is about 0.36 from the height 0.5
    // and z 2.5, and has no offset in x, so the wheel stands in the plane of y and z.
    EXPECT_NEAR(rim.y - 0.5f, 0.1064f, 1e-4f);
    EXPECT_NEAR(rim.z - 2.5f, 0.3439f, 1e-4f);
    EXPECT_NEAR(rim.x - 2.5f, 0.0f, 1e-5f);
    {
        // The wheel's ribbons ignore the pop-in scale.
        const ScopedPopinScale grow(2.5f, 0, 2.5f, 0.5f);
        RecordingGfx scaled;
        draw_torture_piece(scaled, {2.5f, 0, 2.5f}, 0, 1.0f, false, 7.0f);
        // Exact equality shows that the half scale has no effect at all on the rim's height.
        EXPECT_EQ(ends(calls_of(scaled, GfxOp::DrawMesh)[0]).second.y, rim.y);
    }
}

TEST(WorkshopDungeon, PrisonBarsOnOpenSidesOnly) {
    scene_test::SceneFixture f;
    const auto bars = [&](int32_t x, int32_t y) {
        // Clearing first makes each count belong to one tile, so the same tile can be counted
        // again after its neighbours change.
        f.gfx.calls.clear();
        draw_prison_bars(f.gfx, f.game.map, x, y, 0.85f);
        return calls_of(f.gfx, GfxOp::DrawBox).size();
    };
    f.tile(3, 3).k = TileKind::Prison;
    // Six boxes go on each open side, so four open sides give 24.
    EXPECT_EQ(bars(3, 3), 24u);
    for (int y = 7; y <= 9; ++y)
        for (int x = 7; x <= 9; ++x) f.tile(x, y).k = TileKind::Prison;
    EXPECT_EQ(bars(8, 8), 0u);
    // The corner tile of the 3 by 3 prison has two prison neighbours and two open sides, hence 12.
    EXPECT_EQ(bars(7, 7), 12u);
    // On the map's edge: sides beyond it get nothing.
    f.tile(0, 0).k = TileKind::Prison;
    EXPECT_EQ(bars(0, 0), 12u);
    // Doors count, walls, trees and raised drawbridges do not.
    f.tile(3, 2).k = TileKind::Drawbridge;
    f.tile(4, 3).k = TileKind::Rock;
    f.tile(3, 4).k = TileKind::Tree;
    f.tile(2, 3).k = TileKind::Door;
    // The lowered drawbridge to the north and the door to the west get bars, 2 x 6; the rock and
    // the tree do not.
    EXPECT_EQ(bars(3, 3), 12u);
    f.tile(3, 2).rs = 1;
    // Raising the drawbridge closes the north side and leaves only the door's six.
    EXPECT_EQ(bars(3, 3), 6u);
}

}  // namespace
}  // namespace bm
