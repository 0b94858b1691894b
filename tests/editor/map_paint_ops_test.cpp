// Tests for the map painter's operations: the brush tiles, painting ground and rooms, the fill
// and opening a painter.
#include "editor/map_paint_ops.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "model/thread_state.h"

namespace bm {
namespace {

using test::painter_on;
using test::tile;
using Tiles = std::vector<TilePoint>;

// The lists are compared in order, so the result must come sorted by x, then y, without
// duplicates. On this 64 x 64 map a tile mirrors to 63 minus its coordinate: 5, 7 gives 58 and 56.
// The outermost ring is never listed, which is why brush 3 at 1, 1 keeps four of its nine tiles.
TEST(MapPaintOps, BrushTiles) {
    struct Case {
        const char* name;
        int32_t brush;
        uint8_t mirror;
        bool rect;
        std::optional<TilePoint> anchor;
        TilePoint at;
        Tiles want;
    };
    Tiles square;
    // The anchor 10, 4 and the pointer 6, 8 are opposite corners, neither of them the top left, so
    // the rectangle has to sort its bounds: x 6 to 10 and y 4 to 8, 25 tiles.
    for (int32_t x = 6; x <= 10; ++x)
        for (int32_t y = 4; y <= 8; ++y) square.push_back({x, y});
    const Case cases[] = {
        {"brush 1 is the tile", 1, 0, false, {}, {5, 7}, {{5, 7}}},
        {"mirror both", 1, 3, false, {}, {5, 7}, {{5, 7}, {5, 56}, {58, 7}, {58, 56}}},
        {"mirror left/right", 1, 1, false, {}, {5, 7}, {{5, 7}, {58, 7}}},
        {"mirror top/bottom", 1, 2, false, {}, {5, 7}, {{5, 7}, {5, 56}}},
        {"border tile", 1, 0, false, {}, {0, 3}, {}},
        {"brush 3 in the corner", 3, 0, false, {}, {1, 1}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        {"brush 2 grows right and down", 2, 0, false, {}, {5, 5}, {{5, 5}, {5, 6}, {6, 5}, {6, 6}}},
        {"brush 4", 4, 0, false, {}, {5, 5}, [] {
             // An even brush has no middle tile and reaches one further right and down: size 4 at
             // 5 covers 4 to 7.
             Tiles t;
             for (int32_t x = 4; x <= 7; ++x)
                 for (int32_t y = 4; y <= 7; ++y) t.push_back({x, y});
             return t;
         }()},
        {"rectangle ignores the brush", 5, 0, true, TilePoint{10, 4}, {6, 8}, square},
        {"mirror of the middle column once", 1, 1, false, {}, {31, 7}, {{31, 7}, {32, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapPainter p = painter_on(64, 64);
        p.brush = c.brush;
        p.mirror = c.mirror;
        p.rect = c.rect;
        p.anchor = c.anchor;
        EXPECT_EQ(brush_tiles(p, c.at.x, c.at.y), c.want);
    }
    // On an odd width the middle column mirrors onto itself and is listed once.
    MapPainter odd = painter_on(63, 20);
    // With width 63, column 31 mirrors to 62 - 31 = 31, so the same tile comes up twice and must
    // be merged.
    odd.mirror = 1;
    EXPECT_EQ(brush_tiles(odd, 31, 7), (Tiles{{31, 7}}));
}

TEST(MapPaintOps, PaintTerrain) {
    struct Case {
        const char* name;
        size_t entry;
        size_t owner;
        TileKind kind;
        Side o;
        bool rf;
        int32_t g;
    };
    // Owner choice 5 means nobody for a bridge, but reinforced earth cannot be without an owner
    // and falls back to the player. Kinds that take no owner end with Side::None whatever was
    // chosen.
    const Case cases[] = {
        {"reinforced for anyone", 2, 5, TileKind::Earth, Side::Player, true, 0},
        {"reinforced for heroes", 2, 1, TileKind::Earth, Side::Hero, true, 0},
        {"gold ignores the owner", 8, 1, TileKind::Gold, Side::None, false, 1200},
        {"silver", 9, 0, TileKind::Silver, Side::None, false, 900},
        {"diamond", 11, 0, TileKind::Diamond, Side::None, false, 2500},
        {"floor takes the owner", 0, 2, TileKind::Floor, Side::Rival1, false, 0},
        {"bridge takes the owner", 6, 5, TileKind::Bridge, Side::None, false, 0},
        {"earth belongs to nobody", 1, 0, TileKind::Earth, Side::None, false, 0},
        {"entry past the end is tree", 40, 0, TileKind::Tree, Side::None, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapPainter p = painter_on(16, 16);
        // Leftover gold and a set mark are put on the tile first, so a case passes only if
        // painting resets them and does not merely change the kind.
        tile(p, 5, 5).g = 77;
        tile(p, 5, 5).m = true;
        p.entry = c.entry;
        p.owner_choice = c.owner;
        paint_tile(p, 5, 5);
        const Tile& t = tile(p, 5, 5);
        EXPECT_EQ(t.k, c.kind);
        EXPECT_EQ(t.o, c.o);
        EXPECT_EQ(t.rf, c.rf);
        EXPECT_EQ(t.g, c.g);
        EXPECT_FALSE(t.m);
    }
}

TEST(MapPaintOps, ProtectedAndSolidTilesStay) {
    MapPainter p = painter_on(16, 16, TileKind::Rock);
    // Painting ground leaves these four kinds alone, so a stroke across them cannot break up a
    // core or leave a tower without its tile.
    for (TileKind k : {TileKind::Core, TileKind::Portal, TileKind::Gate, TileKind::Tower}) {
        tile(p, 3, 3).k = k;
        p.tool = MapTool::Terrain;
        p.entry = 1;
        paint_tile(p, 3, 3);
        EXPECT_EQ(tile(p, 3, 3).k, k);
    }
    // A room needs ground that can carry it: rock and water refuse it, floor takes it. Entry 1 is
    // the treasury, and owner choice 1 gives it to the heroes.
    p.tool = MapTool::Rooms;
    p.entry = 1;
    paint_tile(p, 4, 4);
    EXPECT_EQ(tile(p, 4, 4).k, TileKind::Rock);
    tile(p, 4, 4).k = TileKind::Water;
    paint_tile(p, 4, 4);
    EXPECT_EQ(tile(p, 4, 4).k, TileKind::Water);
    tile(p, 4, 4).k = TileKind::Floor;
    p.owner_choice = 1;
    paint_tile(p, 4, 4);
    EXPECT_EQ(tile(p, 4, 4).k, TileKind::Treasury);
    EXPECT_EQ(tile(p, 4, 4).o, Side::Hero);
    // Other groups paint nothing.
    p.tool = MapTool::Towers;
    // Towers are put down by placing them, not by strokes, so paint_tile must do nothing under
    // that tool even though the entry is valid.
    paint_tile(p, 5, 5);
    EXPECT_EQ(tile(p, 5, 5).k, TileKind::Rock);
}

TEST(MapPaintOps, SkyListAndMushroomBits) {
    MapPainter p = painter_on(16, 16);
    ASSERT_TRUE(p.game.map.sky.empty());
    p.entry = 15;  // grass
    paint_tile(p, 4, 5);
    // The sky list stays empty until the first open-air tile is painted, then gets one flag for
    // each of the 16 x 16 tiles. Code reading it has to allow for the empty list.
    ASSERT_EQ(p.game.map.sky.size(), 256u);
    EXPECT_EQ(std::count(p.game.map.sky.begin(), p.game.map.sky.end(), true), 1);
    EXPECT_TRUE(p.game.map.sky[5 * 16 + 4]);
    // Grass is no kind of its own: the tile is floor, and only its sky flag tells it apart.
    EXPECT_EQ(tile(p, 4, 5).k, TileKind::Floor);
    p.entry = 1;  // earth clears it again
    paint_tile(p, 4, 5);
    EXPECT_FALSE(p.game.map.sky[5 * 16 + 4]);

    tile(p, 6, 6).k = TileKind::Grove;
    // A value left from the grove, which painting the mushroom must set back to 0.
    tile(p, 6, 6).f = 3.0f;
    p.entry = 13;  // mushroom
    paint_tile(p, 6, 6);
    EXPECT_EQ(tile(p, 6, 6).k, TileKind::Mushroom);
    EXPECT_EQ(tile(p, 6, 6).rs, 1);
    EXPECT_EQ(tile(p, 6, 6).h, 4.0f);
    EXPECT_EQ(tile(p, 6, 6).f, 0.0f);
    // Floor painted over the mushroom must clear rs as well, or the bit would outlive the kind it
    // belongs to.
    p.entry = 0;
    paint_tile(p, 6, 6);
    EXPECT_EQ(tile(p, 6, 6).rs, 0);
}

TEST(MapPaintOps, PaintingAWallDropsItsTorches) {
    MapPainter p = painter_on(16, 16);
    // A torch names its wall by tile index, y * width + x. Two hang on tile 85 and one on its
    // neighbour 86, so painting 5, 5 must drop both of the first and keep the other.
    p.game.torches = {Torch{5 * 16 + 5, 0, false}, Torch{5 * 16 + 6, 1, false}, Torch{5 * 16 + 5, 2, false}};
    p.entry = 3;
    paint_tile(p, 5, 5);
    ASSERT_EQ(p.game.torches.size(), 1u);
    EXPECT_EQ(p.game.torches[0].wall, 5u * 16 + 6);
}

TEST(MapPaintOps, FloodFillStaysInItsRegion) {
    MapPainter p = painter_on(12, 12, TileKind::Rock);
    for (int32_t x = 2; x <= 6; ++x)
        for (int32_t y = 2; y <= 4; ++y) tile(p, x, y).k = TileKind::Floor;
    // The same kind as the region but cut off by rock, so it shows that the fill spreads from
    // neighbour to neighbour and does not replace a kind across the map.
    tile(p, 8, 8).k = TileKind::Floor;  // not connected
    p.entry = 4;  // water
    flood_fill(p, 3, 3);
    for (int32_t x = 2; x <= 6; ++x)
        for (int32_t y = 2; y <= 4; ++y) EXPECT_EQ(tile(p, x, y).k, TileKind::Water) << x << "," << y;
    EXPECT_EQ(tile(p, 8, 8).k, TileKind::Floor);
    EXPECT_EQ(tile(p, 1, 1).k, TileKind::Rock);

    // Filling a region with what it already is ends after one pass.
    p.entry = 4;
    // Painted tiles still match the region here, so a fill that counted on them no longer matching
    // would not end.
    flood_fill(p, 3, 3);
    EXPECT_EQ(tile(p, 4, 4).k, TileKind::Water);
}

TEST(MapPaintOps, FloodFillStopsAtTwentyThousandCentres) {
    // The map has 65536 tiles, well over the limit, so the fill stops because of the limit and not
    // for want of floor. Each centre paints one tile here, which makes the painted count equal the
    // limit.
    MapPainter p = painter_on(256, 256, TileKind::Floor);
    p.entry = 1;  // earth
    flood_fill(p, 128, 128);
    size_t painted = 0;
    for (const Tile& t : p.game.map.t) painted += t.k == TileKind::Earth;
    EXPECT_EQ(painted, 20000u);
}

TEST(MapPaintOps, OpeningFixesTheGame) {
    Game g;
    g.map.w = 20;
    g.map.h = 12;
    g.map.t.assign(240, Tile{});
    // A single portal in the older field must move into the portals list, and the field must end
    // up empty so that the portal is not held twice.
    g.map.portal = TilePoint{4, 5};
    g.map.explored.assign(240, true);
    g.map.visible.assign(240, true);
    g.map.core = TilePoint{7, 3};
    Ent dead, live;
    dead.alive = false;
    dead.id = 1;
    live.id = 2;
    g.ents = {dead, live};
    MapPainter p = open_map_painter(std::move(g));
    // map_size() takes no painter: opening one also sets this shared size, so it must match the
    // game just opened.
    EXPECT_EQ(map_size().w, 20u);
    EXPECT_EQ(map_size().h, 12u);
    EXPECT_EQ(p.game.map.portals, (std::vector<TilePoint>{{4, 5}}));
    EXPECT_FALSE(p.game.map.portal);
    ASSERT_EQ(p.game.ents.size(), 1u);
    EXPECT_EQ(p.game.ents[0].id, 2u);
    EXPECT_TRUE(p.game.map.explored.empty());
    EXPECT_TRUE(p.game.map.visible.empty());
    // The camera starts over the middle of the 3 x 3 core, whose stored point is its top left
    // tile: 7 + 1.5 and 3 + 1.5.
    EXPECT_EQ(p.cam.tx, 8.5f);
    EXPECT_EQ(p.cam.tz, 4.5f);
    EXPECT_EQ(p.cam.zoom, 28.0f);
    EXPECT_TRUE(p.smooth_target.valid);
    // Other tests lean on these defaults: many set only the entry and count on the Terrain tool
    // being chosen.
    EXPECT_EQ(p.tool, MapTool::Terrain);
    EXPECT_EQ(p.entry, 1u);
}

}  // namespace
}  // namespace bm
