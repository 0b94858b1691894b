// Tests for the gestures of the map painter: snapshots on every press, rectangles, strokes,
// mirrored placements and dropped drags.
#include "editor/map_strokes.h"

#include <gtest/gtest.h>

#include "editor/map_paint_ops.h"
#include "map_fixture.h"

namespace bm {
namespace {

using test::painter_on;
using test::tile;

TEST(MapStrokes, EveryPressTakesASnapshot) {
    MapPainter p = painter_on(32, 32, TileKind::Rock);
    MissionDoc m;
    // A redo entry from before shows that a new press drops what could have been redone.
    p.redo = {"old"};
    for (MapTool tool : {MapTool::Towers, MapTool::Zones, MapTool::Terrain}) {
        p.tool = tool;
        map_press(p, m, 5, 5);
        map_gesture_end(p);
    }
    EXPECT_EQ(p.undo.size(), 3u);
    EXPECT_TRUE(p.redo.empty());
    EXPECT_TRUE(p.game.towers.empty());  // refused on rock, the snapshot stays
}

TEST(MapStrokes, RectangleFromTheAnchor) {
    MapPainter p = painter_on(32, 32);
    MissionDoc m;
    p.rect = true;
    // A wide brush must not widen the rectangle, which the count of 25 below confirms.
    p.brush = 3;
    p.entry = 4;
    map_press(p, m, 10, 4);
    map_hold(p, m, 8, 6);
    EXPECT_EQ(tile(p, 9, 5).k, TileKind::Floor);  // nothing until the release
    // The drag runs left and down from (10, 4) to (6, 8), so the corners need sorting: columns 6
    // to 10 by rows 4 to 8, both ends included, make 25 tiles.
    map_release(p, m, 6, 8);
    map_gesture_end(p);
    size_t water = 0;
    for (const Tile& t : p.game.map.t) water += t.k == TileKind::Water;
    EXPECT_EQ(water, 25u);
    EXPECT_EQ(tile(p, 6, 4).k, TileKind::Water);
    EXPECT_EQ(tile(p, 10, 8).k, TileKind::Water);
    EXPECT_FALSE(p.anchor);

    // Released off the map: the frame skips the release, the drag is dropped.
    map_press(p, m, 20, 20);
    map_gesture_end(p);
    EXPECT_EQ(tile(p, 20, 20).k, TileKind::Floor);
}

TEST(MapStrokes, StrokePaintsWhileHeldAndRecountsAtTheEnd) {
    MapPainter p = painter_on(32, 32);
    MissionDoc m;
    p.tool = MapTool::Rooms;
    p.entry = 1;
    map_press(p, m, 5, 5);
    // Holding on the pressed tile repeats it, yet it counts once: the total of 2 is (5, 5) and (6,
    // 5).
    map_hold(p, m, 5, 5);
    map_hold(p, m, 6, 5);
    // Room counts are left stale during the stroke and brought up to date when the gesture ends.
    EXPECT_EQ(p.game.counts[0], 0u);
    map_gesture_end(p);
    EXPECT_EQ(p.game.counts[0], 2u);
    EXPECT_FALSE(p.stroke);
    EXPECT_EQ(p.undo.size(), 1u);
}

TEST(MapStrokes, MirroredPlacementsOnlyWithBrushOne) {
    MapPainter p = painter_on(64, 64);
    MissionDoc m;
    p.tool = MapTool::Towers;
    p.mirror = 3;
    map_press(p, m, 5, 5);
    std::vector<TileIndex> at;
    for (const Tower& t : p.game.towers) at.push_back(t.tile);
    // Mirror 3 reflects both ways. On a 64 wide map 5 becomes 63 - 5 = 58, and the towers are
    // listed as the pressed tile, its vertical mirror, its horizontal mirror and then both.
    EXPECT_EQ(at, (std::vector<TileIndex>{5 * 64 + 5, 58 * 64 + 5, 5 * 64 + 58, 58 * 64 + 58}));

    MapPainter q = painter_on(64, 64);
    q.tool = MapTool::Towers;
    q.mirror = 3;
    // With any brush but 1 the mirror is ignored for placements, so one tower stands where it was
    // pressed.
    q.brush = 2;
    map_press(q, m, 5, 5);
    ASSERT_EQ(q.game.towers.size(), 1u);
    EXPECT_EQ(q.game.towers[0].tile, 5u * 64 + 5);
}

TEST(MapStrokes, ZoneDragsAndTilesZones) {
    MapPainter p = painter_on(32, 32);
    MissionDoc m;
    p.tool = MapTool::Zones;
    map_press(p, m, 9, 2);
    map_hold(p, m, 6, 4);
    EXPECT_TRUE(m.zones.empty());
    map_release(p, m, 4, 6);
    map_gesture_end(p);
    ASSERT_EQ(m.zones.size(), 1u);
    // Dragged from (9, 2) to (4, 6), the zone stores the lesser of each coordinate as its start.
    EXPECT_EQ(m.zones[0].from, (MapPoint{4, 2}));

    p.zone_shape = 2;
    map_press(p, m, 3, 3);
    map_hold(p, m, 3, 3);
    // Both tiles are reported twice, by press and hold or by hold and release, but each is listed
    // once.
    map_hold(p, m, 4, 3);
    map_release(p, m, 4, 3);
    map_gesture_end(p);
    ASSERT_EQ(m.zones.size(), 2u);
    EXPECT_EQ(m.zones[1].tiles, (std::vector<TilePoint>{{3, 3}, {4, 3}}));

    // Erasing takes tiles out of the existing zone; it adds no zone and leaves (4, 3) in place.
    p.zone_erase = true;
    map_press(p, m, 3, 3);
    map_hold(p, m, 3, 3);
    map_release(p, m, 3, 3);
    map_gesture_end(p);
    EXPECT_EQ(m.zones[1].tiles, (std::vector<TilePoint>{{4, 3}}));
}

}  // namespace
}  // namespace bm
