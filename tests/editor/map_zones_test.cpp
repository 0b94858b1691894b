// Tests for the zones drawn in the map painter: names, shapes, tiles zones and removal.
#include "editor/map_zones.h"

#include <gtest/gtest.h>

#include "map_fixture.h"

namespace bm {
namespace {

using test::painter_on;

// Sets just the name and the shape. The default "rect" matters where tiles are painted, since a
// rectangle is not extended by the brush.
ZoneDoc named(std::string name, std::string shape = "rect") {
    ZoneDoc z;
    z.name = std::move(name);
    z.shape = std::move(shape);
    return z;
}

TEST(MapZones, ShapesFromADrag) {
    MapPainter p = painter_on(32, 32);
    MissionDoc m;
    p.zone_shape = 3;
    // Trimming covers the ideographic space U+3000 as well as ASCII blanks, and keeps the space
    // inside the name.
    p.zone_name = "  gate path\u3000";
    create_zone(p, m, 3, 4, 10, 4);
    ASSERT_EQ(m.zones.size(), 1u);
    EXPECT_EQ(m.zones[0].name, "gate path");
    EXPECT_EQ(m.zones[0].shape, "line");
    EXPECT_EQ(m.zones[0].from, (MapPoint{3, 4}));
    EXPECT_EQ(m.zones[0].to, (MapPoint{10, 4}));
    // The new zone becomes the selected one, and the typed name is used up so that the next zone
    // does not repeat it.
    EXPECT_EQ(p.zone, 0u);
    EXPECT_EQ(p.zone_scroll, -1);
    EXPECT_TRUE(p.zone_name.empty());

    p.zone_shape = 0;
    // Dragged from right to left: the corners are sorted per axis, so x 9 and 4 become from.x 4
    // and to.x 9, while y is already in order.
    create_zone(p, m, 9, 2, 4, 6);
    EXPECT_EQ(m.zones[1].from, (MapPoint{4, 2}));
    EXPECT_EQ(m.zones[1].to, (MapPoint{9, 6}));
    EXPECT_FALSE(m.zones[1].at);

    p.zone_shape = 1;
    // A press without a drag would give a radius of 0, so the circle gets the minimum of 1.
    create_zone(p, m, 7, 7, 7, 7);
    EXPECT_EQ(m.zones[2].radius, 1.0f);
    EXPECT_EQ(m.zones[2].at, (MapPoint{7, 7}));
    // The radius is the distance from the press to the release: 3 across and 4 down give 5.
    create_zone(p, m, 7, 7, 10, 11);
    EXPECT_EQ(m.zones[3].radius, 5.0f);
    EXPECT_EQ(p.zone, 3u);
}

TEST(MapZones, Names) {
    MapPainter p = painter_on(32, 32);
    MissionDoc m;
    // Numbering starts at the zone count plus one and skips names in use: two zones suggest
    // "zone3", which is taken, so "zone4" follows. The gap at "zone2" is not filled.
    m.zones = {named("zone1"), named("zone3")};
    create_zone(p, m, 1, 1, 2, 2);
    EXPECT_EQ(m.zones.back().name, "zone4");

    m.zones = {named("north")};
    p.zone_shape = 1;
    // A typed name that is already taken gives way to a numbered one for a circle, but the tiles
    // zone below keeps it as typed.
    p.zone_name = "north";
    create_zone(p, m, 5, 5, 6, 6);
    EXPECT_EQ(m.zones.back().name, "zone2");
    p.zone_shape = 2;
    p.zone_name = "north";
    create_zone(p, m, 5, 5, 5, 5);
    EXPECT_EQ(m.zones.back().name, "north");
    // A name of blanks counts as no name: with three zones on the list the number is 4.
    p.zone_name = " \t ";
    p.zone_shape = 0;
    create_zone(p, m, 5, 5, 5, 5);
    EXPECT_EQ(m.zones.back().name, "zone4");
}

TEST(MapZones, TilesZonesGrowAndShrink) {
    MapPainter p = painter_on(32, 32);
    MissionDoc m;
    m.zones = {named("box")};
    p.zone_shape = 2;
    // A brush of 2 at (5,5) covers x 5 to 6 and y 5 to 6; new tiles are listed by x, then by y.
    p.brush = 2;
    // The selected zone is a rectangle, so the first frame makes a new tiles zone.
    create_zone(p, m, 5, 5, 5, 5);
    ASSERT_EQ(m.zones.size(), 2u);
    EXPECT_EQ(p.zone, 1u);
    EXPECT_EQ(m.zones[1].tiles, (std::vector<TilePoint>{{5, 5}, {5, 6}, {6, 5}, {6, 6}}));
    // The tiles zone made above is now selected, so this frame extends it. The brush covers x 6 to
    // 7, and just the two tiles at x 7 are new.
    create_zone(p, m, 6, 5, 6, 5);
    ASSERT_EQ(m.zones.size(), 2u);
    EXPECT_EQ(m.zones[1].tiles,
              (std::vector<TilePoint>{{5, 5}, {5, 6}, {6, 5}, {6, 6}, {7, 5}, {7, 6}}));

    p.brush = 1;
    remove_zone_tiles(p, m.zones, 5, 6);
    EXPECT_EQ(m.zones[1].tiles, (std::vector<TilePoint>{{5, 5}, {6, 5}, {6, 6}, {7, 5}, {7, 6}}));
    // The selected zone is a rectangle here, so removal leaves its tiles alone even though the
    // brush covers one.
    p.zone = 0;
    m.zones[0].tiles = std::vector<TilePoint>{{5, 5}};
    remove_zone_tiles(p, m.zones, 5, 5);
    EXPECT_EQ(m.zones[0].tiles->size(), 1u);
}

// A zone read from a file may hold tiles in any order, repeats and tiles off the map: a drag adds
// only what it lacks, after them, and removal leaves what the brush does not cover.
TEST(MapZones, RectangleDragOnALoadedTilesZone) {
    MapPainter p = painter_on(16, 16);
    MissionDoc m;
    m.zones = {named("loaded", "tiles")};
    m.zones[0].tiles = std::vector<TilePoint>{{4, 3}, {40, 2}, {2, 2}, {4, 3}, {-1, 5}};
    p.zone_shape = 2;
    p.rect = true;
    // With the rectangle mode on, the area runs from the anchor to the pointer: x 2 to 4 and y 2
    // to 3, six tiles, of which (2,2) and (4,3) are already there.
    p.anchor = TilePoint{2, 2};
    create_zone(p, m, 4, 3, 4, 3);
    ASSERT_EQ(m.zones.size(), 1u);
    EXPECT_EQ(m.zones[0].tiles, (std::vector<TilePoint>{{4, 3}, {40, 2}, {2, 2}, {4, 3}, {-1, 5},
                                                        {2, 3}, {3, 2}, {3, 3}, {4, 2}}));
    // The area is now x 3 to 4 and y 2 to 3. Both copies of (4,3) go, and the remaining tiles keep
    // their order.
    p.anchor = TilePoint{3, 2};
    remove_zone_tiles(p, m.zones, 4, 3);
    EXPECT_EQ(m.zones[0].tiles, (std::vector<TilePoint>{{40, 2}, {2, 2}, {-1, 5}, {2, 3}}));
}

TEST(MapZones, RemovalKeepsTheSelectionOnTheList) {
    MapPainter p = painter_on(32, 32);
    MissionDoc m;
    m.zones = {named("a"), named("b"), named("c")};
    // Removing a zone behind the selected one leaves the index as it is. Removing the selected one
    // pulls the index back when it would run past the end, and an empty list leaves it at 0.
    p.zone = 1;
    remove_zone(p, m, 2);
    EXPECT_EQ(p.zone, 1u);
    remove_zone(p, m, 1);
    EXPECT_EQ(p.zone, 0u);
    remove_zone(p, m, 0);
    EXPECT_EQ(p.zone, 0u);
    EXPECT_TRUE(m.zones.empty());

    m.zones = {named("a"), named("b"), named("c")};
    // The selected zone is the last one, so index 2 has to fall back to 1 on a list of two.
    p.zone = 2;
    remove_zone(p, m, 2);
    EXPECT_EQ(p.zone, 1u);
}

}  // namespace
}  // namespace bm
