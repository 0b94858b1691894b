// Tests of picking and culling: rays, the tile and the unit under the pointer, the chunk test
// and the sight rule.
#include "scene/picking.h"

#include <cmath>

#include <gtest/gtest.h>

#include "model/thread_state.h"

namespace bm {
namespace {

// A 32 x 32 floor map without fog, looked at from the south (yaw 0) at the default pitch.
struct View {
    ScopedMapSize size{32, 32};
    Map map;
    Cam cam;
    CamAnchor follow;
    ScreenMetrics screen{1280.0f, 800.0f, 1.0f};

    View() {
        map.w = map.h = 32;
        map.t.assign(32 * 32, Tile{TileKind::Floor});
        cam.tx = 16.0f;
        cam.tz = 16.0f;
        cam.yaw = 0.0f;
    }
    Tile& tile(int x, int y) { return map.t[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)]; }
    Vec2 on_screen(Vec3 p) const { return project_to_screen(screen_matrix(cam, follow, screen), p, screen); }
    TileHit pick(Vec3 p) const {
        Vec2 s = on_screen(p);
        return ray_to_tile(cam, follow, map, screen, s.x, s.y);
    }
};

TEST(Picking, RaysAreParallelAndTheCentreRayPassesThroughTheDrawnTarget) {
    View v;
    v.follow = {12.5f, 14.5f, true};
    PickRay centre = screen_ray(v.cam, v.follow, v.screen, 640.0f, 400.0f);
    PickRay corner = screen_ray(v.cam, v.follow, v.screen, 0.0f, 0.0f);
    EXPECT_EQ(centre.direction, corner.direction);
    Vec3 at_target = centre.origin + centre.direction * 60.0f;
    EXPECT_NEAR(at_target.x, 12.5f, 1e-4f);
    EXPECT_NEAR(at_target.y, 0.0f, 1e-4f);
    EXPECT_NEAR(at_target.z, 14.5f, 1e-4f);
    TileHit hit = ray_to_tile(v.cam, v.follow, v.map, v.screen, 640.0f, 400.0f);
    ASSERT_EQ(hit.found, 1u);
    EXPECT_EQ(hit.column, 12);
    EXPECT_EQ(hit.row, 14);
}

TEST(Picking, PointerPositionsAreLogicalPixelsWhateverTheDpi) {
    View v;
    TileHit plain = ray_to_tile(v.cam, v.follow, v.map, v.screen, 300.0f, 500.0f);
    v.screen = {2560.0f, 1600.0f, 2.0f};
    TileHit sharp = ray_to_tile(v.cam, v.follow, v.map, v.screen, 300.0f, 500.0f);
    ASSERT_EQ(plain.found, 1u);
    ASSERT_EQ(sharp.found, 1u);
    EXPECT_EQ(plain.column, sharp.column);
    EXPECT_EQ(plain.row, sharp.row);
    EXPECT_NEAR(plain.point.x, sharp.point.x, 1e-3f);
}

TEST(Picking, AHorizontalViewHitsNothing) {
    View v;
    v.cam.pitch = 0.0f;
    EXPECT_EQ(ray_to_tile(v.cam, v.follow, v.map, v.screen, 640.0f, 400.0f).found, 0u);
}

TEST(Picking, AWallFaceGivesTheWallTileNotTheFloorBehindIt) {
    View v;
    // High on the south face of (10, 11); without the wall the ray meets the floor of row 10.
    Vec3 face{10.5f, 0.9f, 12.0f};
    TileHit open = v.pick(face);
    ASSERT_EQ(open.found, 1u);
    EXPECT_EQ(open.row, 10);
    v.tile(10, 11).k = TileKind::Rock;
    TileHit wall = v.pick(face);
    ASSERT_EQ(wall.found, 1u);
    EXPECT_EQ(wall.column, 10);
    EXPECT_EQ(wall.row, 11);
    EXPECT_LE(wall.point.y, 0.95f);
    EXPECT_NEAR(wall.point.z, 12.0f, 0.03f);
}

TEST(Picking, UnexploredGroundCatchesTheRayUnlessInSight) {
    View v;
    v.map.explored.assign(32 * 32, true);
    v.map.explored[5 * 32 + 5] = false;
    Vec3 beyond{5.5f, 0.0f, 5.5f};
    // Aimed at the floor just north of the unexplored tile's south edge: caught in its column.
    Vec3 aim{5.5f, 0.0f, 5.9f};
    TileHit hidden = v.pick(aim);
    ASSERT_EQ(hidden.found, 1u);
    EXPECT_EQ(hidden.row, 5);
    EXPECT_GT(hidden.point.y, 0.0f);
    v.map.visible.assign(32 * 32, false);
    v.map.visible[5 * 32 + 5] = true;
    TileHit seen = v.pick(beyond);
    ASSERT_EQ(seen.found, 1u);
    EXPECT_EQ(seen.row, 5);
    EXPECT_NEAR(seen.point.y, 0.0f, 1e-4f);
}

TEST(Picking, BeyondTheMapsEdgeThereIsNoHit) {
    View v;
    const Vec3 off_map[] = {{-2.0f, 0.0f, 10.0f}, {34.0f, 0.0f, 10.0f}, {10.0f, 0.0f, -0.5f}, {10.0f, 0.0f, 33.0f}};
    for (Vec3 p : off_map) {
        SCOPED_TRACE(p.x * 100 + p.z);
        EXPECT_EQ(v.pick(p).found, 0u);
    }
    EXPECT_EQ(v.pick({0.5f, 0.0f, 0.5f}).found, 1u);
}

TEST(Picking, ATallWindowDoublesTheViewHeightForRaysAndThePickRadius) {
    View v;
    v.cam.zoom = 2.0f;
    v.screen = {400.0f, 800.0f, 1.0f};
    PickRay top = screen_ray(v.cam, v.follow, v.screen, 200.0f, 0.0f);
    PickRay bottom = screen_ray(v.cam, v.follow, v.screen, 200.0f, 800.0f);
    Vec3 span = top.origin - bottom.origin;
    EXPECT_NEAR(std::sqrt(dot(span, span)), 4.0f, 1e-4f);
    // Radius 0.4 x 800 / 4 = 80 pixels, not the 160 an unwidened view would give.
    std::vector<Ent> units(1);
    units[0].draw_x = 16.0f;
    units[0].draw_y = 16.0f;
    Vec2 at = v.on_screen({16.0f, 0.3f, 16.0f});
    EXPECT_TRUE(pick_unit_at(units, 1, v.cam, v.follow, v.screen, at.x + 70.0f, at.y).found);
    EXPECT_FALSE(pick_unit_at(units, 1, v.cam, v.follow, v.screen, at.x + 90.0f, at.y).found);
}

TEST(Picking, AUnitExactlyTenPixelsAwayIsNotPicked) {
    View v;
    v.cam.zoom = 40.0f;  // 0.4 tiles are 8 pixels: the radius is the 10-pixel floor
    std::vector<Ent> units(1);
    units[0].draw_x = 16.0f;
    units[0].draw_y = 16.0f;
    Vec2 at = v.on_screen({16.0f, 0.3f, 16.0f});
    ASSERT_GE(at.y, 256.0f);  // adding 10 is exact here
    ASSERT_LT(at.y, 500.0f);
    EXPECT_FALSE(pick_unit_at(units, 1, v.cam, v.follow, v.screen, at.x, at.y + 10.0f).found);
    EXPECT_TRUE(pick_unit_at(units, 1, v.cam, v.follow, v.screen, at.x, at.y + 9.5f).found);
}

TEST(Picking, TheNearestLivingFreeUnitWinsAndTheFirstWinsATie) {
    View v;
    std::vector<Ent> units(5);
    for (Ent& u : units) {
        u.draw_x = 16.0f;
        u.draw_y = 16.0f;
    }
    units[0].alive = false;
    units[1].held = true;
    units[4].draw_x = 16.05f;
    Vec2 at = v.on_screen({16.0f, 0.3f, 16.0f});
    UnitPick pick = pick_unit_at(units, units.size(), v.cam, v.follow, v.screen, at.x, at.y);
    ASSERT_TRUE(pick.found);
    EXPECT_EQ(pick.index, 2u);
    // The count limits the list.
    EXPECT_FALSE(pick_unit_at(units, 2, v.cam, v.follow, v.screen, at.x, at.y).found);
    EXPECT_FALSE(pick_unit_at({}, 0, v.cam, v.follow, v.screen, at.x, at.y).found);
}

TEST(Culling, AChunkPokingInFromBelowCountsAsOnScreen) {
    View v;
    v.cam.zoom = 18.0f;
    v.cam.tx = 8.0f;
    float sp = std::sin(v.cam.pitch), cp = std::cos(v.cam.pitch);
    // Only the 1.45-high top of chunk (0, 1)'s north edge reaches 0.1 tiles into the view.
    float reach = (9.0f + 1.45f * cp) / sp;
    v.cam.tz = 16.0f - reach + 0.1f;
    Mat4 m = screen_matrix(v.cam, v.follow, v.screen);
    EXPECT_GT(v.on_screen({8.0f, 0.0f, 16.0f}).y, 800.0f);
    EXPECT_TRUE(tile_on_screen(m, v.screen, 0, 1));
    EXPECT_TRUE(tile_on_screen(m, v.screen, 0, 0));
    v.cam.tz -= 0.3f;
    m = screen_matrix(v.cam, v.follow, v.screen);
    EXPECT_FALSE(tile_on_screen(m, v.screen, 0, 1));
    EXPECT_FALSE(tile_on_screen(m, v.screen, 5, 0));
}

TEST(Culling, ABoxIsOutOfViewOnlyWhenWhollyBeyondOneSide) {
    View v;
    v.cam.zoom = 6.0f;
    const Mat4 m = screen_matrix(v.cam, v.follow, v.screen);
    const struct {
        WorldBox box;
        bool in_view;
    } cases[] = {
        {{{15, 0, 15}, {17, 1, 17}}, true},       // at the centre
        {{{-40, 0, 15}, {-30, 1, 17}}, false},    // wholly beyond the left side
        {{{60, 0, 15}, {70, 1, 17}}, false},      // the right
        {{{15, 0, 60}, {17, 1, 70}}, false},      // below the bottom, towards the eye
        {{{15, 0, -60}, {17, 1, -50}}, false},    // beyond the top
        {{{-40, 0, 15}, {70, 1, 17}}, true},      // across the view from side to side
        {{{-40, 0, -60}, {-30, 1, 70}}, false},   // beyond the left, however long
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.low.x << " " << c.box.low.z << " " << c.box.high.x << " "
                                        << c.box.high.z);
        EXPECT_EQ(box_in_view(m, c.box), c.in_view);
    }
}

TEST(Sight, ATileIsShownBeyondTheExploredListOrWhenExploredOrInSight) {
    Map map;
    map.explored = {true, false, false};
    map.visible = {false, true};
    EXPECT_TRUE(tile_shown(map, 0));
    EXPECT_TRUE(tile_shown(map, 1));
    EXPECT_FALSE(tile_shown(map, 2));
    EXPECT_TRUE(tile_shown(map, 3));
}

}  // namespace
}  // namespace bm
