// Tests of the floor tiles: corner shading, seams and the borders of upgraded rooms.
#include "scene/floor_tiles.h"

#include "chunk_test_support.h"
#include "scene/season.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Builds small evenly lit maps, has one tile of them pushed into empty meshes and checks the
// vertices that come out. The light and glow grids are made from the map, so the map comes first;
// tests then edit single tiles and leave the light as it was. The tile's own quad is read from the
// main mesh, seams and border strips from the detail mesh, where exact colour tells them apart at
// four vertices a strip. Map size and season are set in scope before a test builds its map.
struct Ground {
    Map map;
    std::vector<float> light;
    std::vector<float> glow;
};

Ground ground(uint64_t w, uint64_t h, TileKind kind, float light = 0.5f) {
    Ground g{filled_map(w, h, kind), {}, {}};
    g.light = even_grid(g.map, light);
    g.glow = even_grid(g.map, 0.0f);
    return g;
}

ChunkMeshes floor_at(const Ground& g, uint32_t x, uint32_t y) {
    ChunkMeshes meshes;
    // The tile's data is gathered from the map and both grids first, then turned into geometry.
    // The meshes start empty, so counts taken from them belong to this tile alone.
    push_floor_tile(meshes, g.map, chunk_tile(g.map, x, y, g.light, g.glow));
    return meshes;
}

// Strips are counted by comparing all four bytes, alpha included, so these must equal the drawn
// colours exactly.
const std::array<uint8_t, 4> gold = rgba_bytes(255, 198, 63, 255);
const std::array<uint8_t, 4> seam = rgba_bytes(8, 5, 6, 150);

TEST(FloorTiles, CornersDarkenBySolidNeighbours) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    // Light-grid value 0.5 gives L = 0.375.
    struct Case {
        const char* name;
        std::vector<std::array<uint32_t, 2>> rock;
        uint32_t x;
        uint32_t y;
        std::array<uint8_t, 4> corners;  // red byte of corners 0..3
    };
    // Corners run 0 north-west, 1 north-east, 2 south-east, 3 south-west. Two solid tiles at a
    // corner scale its light by 0.66 and three by 0.49, and tiles beyond the map count as solid.
    // Bytes are truncated: 0.375 * 255 = 95.6 gives 95, 0.2475 * 255 = 63.1 gives 63, and 0.18375
    // * 255 = 46.9 gives 46.
    const Case cases[] = {
        {"open all round", {}, 2, 2, {95, 95, 95, 95}},
        // 0.375 * 0.66 = 0.2475
        {"corridor between rock", {{1, 1}, {1, 2}, {1, 3}, {3, 1}, {3, 2}, {3, 3}}, 2, 2, {63, 63, 63, 63}},
        // Row 0: the two tiles beyond the map touch corners 0 and 1.
        {"first row", {}, 2, 0, {63, 63, 95, 95}},
        // Map corner: corner 0 has three outside, corners 1 and 3 two; 0.375 * 0.49.
        {"map corner", {}, 0, 0, {46, 63, 95, 63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground g = ground(5, 5, TileKind::Lair);
        // The rock goes in after the light grid was filled, so the light stays at 0.5 and only the
        // solid neighbours can change a corner.
        for (const auto [x, y] : c.rock) tile_of(g.map, x, y).k = TileKind::Rock;
        const ChunkMeshes m = floor_at(g, c.x, c.y);
        ASSERT_EQ(m.main.vertices.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(m.main.vertices[i].color[0], c.corners[i]) << i;
        EXPECT_EQ(m.main.vertices[0].position, (Vec3{static_cast<float>(c.x), 0, static_cast<float>(c.y)}));
        // Vertex 2 is the south-east corner, so it must take the right and bottom edges of the
        // atlas cell.
        const CellUv uv = atlas_cell_uv(28);
        EXPECT_EQ(m.main.vertices[2].uv, (Vec2{uv.u_right, uv.v_bottom}));
    }
}

TEST(FloorTiles, SeamsRunAlongNorthAndWestTowardsNonSolidTiles) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    struct Case {
        const char* name;
        TileKind north;
        TileKind west;
        uint32_t y;
        size_t seams;
    };
    // A seam needs a neighbour that is on the map and not solid. Water counts as open and gives
    // one, rock and gold give none, and in row 0 only the west side is left.
    const Case cases[] = {
        {"floor both ways", TileKind::Lair, TileKind::Lair, 2, 2},
        {"water bank to the north", TileKind::Water, TileKind::Rock, 2, 1},
        {"rock both ways", TileKind::Rock, TileKind::Gold, 2, 0},
        {"first row", TileKind::Lair, TileKind::Lair, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground g = ground(5, 5, TileKind::Lair);
        // Row 0 has no northern tile, and c.y - 1 would wrap round to a huge unsigned row.
        if (c.y > 0) tile_of(g.map, 2, c.y - 1).k = c.north;
        tile_of(g.map, 1, c.y).k = c.west;
        const ChunkMeshes m = floor_at(g, 2, c.y);
        // The total and the seam-coloured count are both checked, so nothing but seams may be in
        // the detail mesh.
        EXPECT_EQ(m.detail.vertices.size(), 4u * c.seams);
        EXPECT_EQ(count_colour(m.detail, seam), 4u * c.seams);
    }
}

TEST(FloorTiles, OpenGroundHasNoSeams) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    Ground g = ground(5, 5, TileKind::Floor);
    g.map.sky.assign(25, true);
    EXPECT_TRUE(floor_at(g, 2, 2).detail.vertices.empty());
    // An owner brings the seams back even under the sky: north and west, four vertices each, make
    // 8.
    tile_of(g.map, 2, 2).o = Side::Player;
    EXPECT_EQ(floor_at(g, 2, 2).detail.vertices.size(), 8u);

    // Any kind counts: trees and groves under the sky draw no seams either, unless owned.
    for (TileKind kind : {TileKind::Tree, TileKind::Grove, TileKind::Mushroom}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Ground wood = ground(5, 5, kind);
        wood.map.sky.assign(25, true);
        EXPECT_TRUE(floor_at(wood, 2, 2).detail.vertices.empty());
        wood.map.sky.assign(25, false);
        EXPECT_EQ(floor_at(wood, 2, 2).detail.vertices.size(), 8u);
    }
}

// Gold strips of tile (x, y) in a 5 x 5 map of Lairs of the player, with a 3 x 3 Lair at 1..3.
size_t border_strips(const Ground& g, uint32_t x, uint32_t y) {
    return count_colour(floor_at(g, x, y).detail, gold) / 4;
}

Ground lair_room(uint8_t level) {
    Ground g = ground(5, 5, TileKind::Floor);
    for (uint32_t y = 1; y <= 3; ++y) {
        for (uint32_t x = 1; x <= 3; ++x) {
            tile_of(g.map, x, y).k = TileKind::Lair;
            tile_of(g.map, x, y).o = Side::Player;
        }
    }
    // Entries are side, room and level. The first differs in side and the second in room, so
    // neither may match the player's Lair. The last repeats the key of the third with level 2, and
    // the first match has to win: level 1 still draws nothing and level 3 still draws two rings.
    g.map.upgrades = {{2, 1, 3}, {0, 0, 3}, {0, 1, level}, {0, 1, 2}};
    return g;
}

TEST(FloorTiles, UpgradedRoomsDrawBorderRings) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    struct Case {
        const char* name;
        uint8_t level;
        uint32_t x;
        uint32_t y;
        size_t strips;
    };
    // Each side of the tile that faces out of the room gets level - 1 rings, at most four, and
    // levels 0 and 1 get none. A corner tile has two such sides, so level 3 gives 2 * 2 = 4 strips
    // and level 200 gives 2 * 4 = 8.
    const Case cases[] = {
        {"centre of a level-3 room", 3, 2, 2, 0},
        {"edge of a level-3 room", 3, 2, 1, 2},
        {"corner of a level-3 room", 3, 1, 1, 4},
        {"corner at level 2", 2, 3, 3, 2},
        {"corner at level 1", 1, 1, 1, 0},
        {"corner at level 0", 0, 1, 1, 0},
        // A ring further in than four would cross the tile's centre.
        {"corner at level 200", 200, 1, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(border_strips(lair_room(c.level), c.x, c.y), c.strips);
    }
}

TEST(FloorTiles, BorderRingsStopShortOfTheCorners) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    Ground g = ground(5, 5, TileKind::Floor);
    tile_of(g.map, 2, 2).k = TileKind::Lair;
    tile_of(g.map, 2, 2).o = Side::Rival1;
    g.map.upgrades = {{2, 1, 3}};
    ChunkMeshes m = floor_at(g, 2, 2);
    // A lone tile: two rings on each of the four sides.
    ASSERT_EQ(count_colour(m.detail, gold), 32u);
    // The detail mesh holds the seams too, so the gold vertices are picked out in the order they
    // were pushed: 0 to 3 are the north side's outer ring, 4 to 7 its inner one.
    std::vector<MeshVertex> strips;
    for (const MeshVertex& v : m.detail.vertices) {
        if (v.color == gold) strips.push_back(v);
    }
    // North ring 0: from (2.08, 2.08) to (2.92, 2.08), 0.0525 wide at height 0.018.
    const Vec3 a = (strips[0].position + strips[3].position) * 0.5f;
    const Vec3 b = (strips[1].position + strips[2].position) * 0.5f;
    EXPECT_NEAR(a.x, 2.08f, 1e-5f);
    EXPECT_NEAR(a.z, 2.08f, 1e-5f);
    EXPECT_NEAR(b.x, 2.92f, 1e-5f);
    EXPECT_FLOAT_EQ(a.y, 0.018f);
    EXPECT_NEAR(strips[3].position.z - strips[0].position.z, 0.0525f, 1e-5f);
    // North ring 1 lies 0.20 inside.
    const Vec3 c = (strips[4].position + strips[7].position) * 0.5f;
    // The rings are inset by 0.08 and 0.20, a step of 0.12. At that step a fourth ring lies at
    // 0.44 and a fifth would lie at 0.56, past the middle of the tile.
    EXPECT_NEAR(c.x, 2.2f, 1e-5f);
    EXPECT_NEAR(c.z, 2.2f, 1e-5f);
}

TEST(FloorTiles, NeighbouringOwnersEachDrawTheirBorder) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    Ground g = ground(5, 5, TileKind::Floor);
    tile_of(g.map, 1, 2) = Tile{TileKind::Lair, Side::Player};
    tile_of(g.map, 2, 2) = Tile{TileKind::Lair, Side::Rival1};
    g.map.upgrades = {{0, 1, 2}, {2, 1, 2}};
    // Level 2 gives one ring, and a Lair of another owner does not continue the room. The shared
    // side is therefore an outer side for both tiles, and each draws all four.
    EXPECT_EQ(border_strips(g, 1, 2), 4u);
    EXPECT_EQ(border_strips(g, 2, 2), 4u);
    // Unowned room tiles have no level.
    tile_of(g.map, 2, 2).o = Side::None;
    g.map.upgrades.push_back({255, 1, 3});
    EXPECT_EQ(border_strips(g, 2, 2), 0u);
}

}  // namespace
}  // namespace bm
