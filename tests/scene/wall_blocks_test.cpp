// Tests of the wall blocks: sizes per open side, shared edges, dig outlines and the top's shading.
#include "scene/wall_blocks.h"

#include "chunk_test_support.h"
#include "scene/season.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace bm {
namespace {

// Builds wall tiles one at a time on a 7 by 7 map and checks the meshes they give: counts, shared
// edges, normals, colours and the dig outline. The fixture holds the map with its light and glow
// grids, and wall_at turns one of its tiles into a chunk tile and pushes the block into empty
// meshes. Many expectations pick vertices by index, so they rest on the order in which a block is
// written: base patch, top grid, then the side faces.
struct WallFixture {
    Map map;
    std::vector<float> light;
    std::vector<float> glow;
};

// A 7 x 7 floor with rock on the listed tiles.
WallFixture floor_with_rocks(std::initializer_list<std::array<uint32_t, 2>> rocks, float light = 1.0f) {
    // The grids start empty and are filled below, because even_grid needs the finished map.
    WallFixture f{filled_map(7, 7, TileKind::Floor), {}, {}};
    for (const auto [x, y] : rocks) tile_of(f.map, x, y).k = TileKind::Rock;
    f.light = even_grid(f.map, light);
    f.glow = even_grid(f.map, 0.0f);
    return f;
}

// Each call starts from empty meshes, so the counts belong to one block alone, even when its
// neighbour is a wall too.
ChunkMeshes wall_at(const WallFixture& f, uint32_t x, uint32_t y, uint64_t n = 3) {
    ChunkMeshes meshes;
    push_wall_block(meshes, f.map, chunk_tile(f.map, x, y, f.light, f.glow, n));
    return meshes;
}

TEST(WallBlocks, LoneRockSizesFollowTheSubdivisions) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    const WallFixture f = floor_with_rocks({{3, 3}});
    struct Case {
        uint64_t n;
        size_t main_vertices;
        size_t main_indices;
        size_t detail_vertices;
    };
    // The main mesh has 4 base vertices and five patches, the top and four sides, of (n + 1)
    // squared each: for n = 3 that is 4 + 5 x 16 = 84. Indices are 6 for the base and 6 for each
    // of the 5 x n x n cells: 6 + 270 = 276. The detail lines take 48n vertices, so 144.
    for (const Case c : {Case{3, 84, 276, 144}, Case{2, 49, 126, 96}, Case{4, 129, 486, 192}}) {
        SCOPED_TRACE(c.n);
        const ChunkMeshes m = wall_at(f, 3, 3, c.n);
        EXPECT_EQ(m.main.vertices.size(), c.main_vertices);
        EXPECT_EQ(m.main.indices.size(), c.main_indices);
        EXPECT_EQ(m.detail.vertices.size(), c.detail_vertices);
        EXPECT_TRUE(m.outline.vertices.empty());
        expect_indices_in_range(m.main);
        expect_indices_in_range(m.detail);
    }
}

TEST(WallBlocks, NeighbouringWallsShareOneEdgeLineAndNoFaces) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    const WallFixture f = floor_with_rocks({{2, 3}, {3, 3}});
    const ChunkMeshes west = wall_at(f, 2, 3);
    const ChunkMeshes east = wall_at(f, 3, 3);
    // Each: base 4 + top 16 + three faces of 16; the west tile draws N, W, S edges, the east tile
    // all four (its west edge is the shared one); three sides each with two corner lines.
    EXPECT_EQ(west.main.vertices.size(), 68u);
    EXPECT_EQ(east.main.vertices.size(), 68u);
    // At n = 3 an edge line takes 12 vertices and the two corner lines of a side 24, so this tile
    // has 36 + 72 = 108. The east tile has 120, the extra 12 being the shared edge, which is thus
    // drawn once.
    EXPECT_EQ(west.detail.vertices.size(), 3u * 12u + 3u * 24u);
    EXPECT_EQ(east.detail.vertices.size(), 4u * 12u + 3u * 24u);
}

TEST(WallBlocks, TopsOfNeighboursMeetExactly) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    const WallFixture f = floor_with_rocks({{2, 3}, {3, 3}});
    const uint64_t n = 3;
    const ChunkMeshes west = wall_at(f, 2, 3, n);
    const ChunkMeshes east = wall_at(f, 3, 3, n);
    for (uint64_t i = 0; i <= n; ++i) {
        SCOPED_TRACE(i);
        // Top vertices follow the four of the base patch, row by row.
        const Vec3 a = west.main.vertices[4 + i * (n + 1) + n].position;
        // With n = 3 the west tile's last column is vertices 7, 11, 15 and 19, and the east tile's
        // first column is 4, 8, 12 and 16.
        const Vec3 b = east.main.vertices[4 + i * (n + 1)].position;
        // The comparison is exact, since even a small difference would open a crack between the
        // two tops.
        EXPECT_EQ(a, b);
    }
}

TEST(WallBlocks, LastColumnHasNoEastFaceOrLine) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    const WallFixture f = floor_with_rocks({{6, 3}});
    const ChunkMeshes m = wall_at(f, 6, 3);
    // Column 6 is the last of seven, so the tile has three side faces instead of four: 4 + 16 + 48
    // = 68.
    EXPECT_EQ(m.main.vertices.size(), 4u + 16u + 3u * 16u);
    EXPECT_EQ(m.detail.vertices.size(), 3u * 12u + 3u * 24u);
    // Only a normal pointing exactly east is ruled out, so those of the top and of the other faces
    // may still lean that way.
    for (const MeshVertex& v : m.main.vertices) EXPECT_NE(normal_of(v).x, 1.0f);
}

TEST(WallBlocks, UnexploredNeighbourStillGetsAFace) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    WallFixture f = floor_with_rocks({{3, 3}});
    f.map.explored.assign(49, true);
    // Index 3 x 7 + 4 = 25 is the tile just east of the rock; the other 48 stay explored.
    f.map.explored[3 * 7 + 4] = false;
    const ChunkMeshes m = wall_at(f, 3, 3);
    // 84 is the count of a lone rock with all four faces, so the unexplored side is built like an
    // open one.
    EXPECT_EQ(m.main.vertices.size(), 84u);
}

TEST(WallBlocks, NormalsFaceUpOnTopAndOutwardOnSides) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    const WallFixture f = floor_with_rocks({{3, 3}});
    const ChunkMeshes m = wall_at(f, 3, 3, 4);
    // The loop starts after the four vertices of the base patch, to which these rules are not
    // applied.
    for (size_t i = 4; i < m.main.vertices.size(); ++i) {
        const MeshVertex& v = m.main.vertices[i];
        const Vec3 n = normal_of(v);
        EXPECT_NEAR(dot(n, n), 1.0f, 1e-4f);
        EXPECT_EQ(v.normal.w, 0.0f);
        if (i < 4 + 25) {
            EXPECT_GT(n.y, 0.0f);
        }
    }
    // Face k (N, E, S, W) follows the top; its normals lean out of the block.
    const std::array<Vec3, 4> outward = {Vec3{0, 0, -1}, Vec3{1, 0, 0}, Vec3{0, 0, 1}, Vec3{-1, 0, 0}};
    for (size_t side = 0; side < 4; ++side) {
        for (size_t k = 0; k < 25; ++k) {
            // With n = 4 each patch has 25 vertices, so the south face, side 2, starts at 4 + 25 +
            // 50 = 79. Zero is allowed because a normal may lie at a right angle to its face's
            // direction.
            EXPECT_GE(dot(normal_of(m.main.vertices[4 + 25 + side * 25 + k]), outward[side]), 0.0f);
        }
    }
}

TEST(WallBlocks, FullLightTopIsGrey162) {
    const std::array<uint8_t, 4> expected = rgba_bytes(162, 162, 162, 255);
    EXPECT_EQ(unpack_colour(wall_top_colour(Vec3{0, 1, 0}, 0.67f, 0.0f)), expected);
    // The built top applies the same rule to the light grid: value 1 gives top light 0.67.
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    const WallFixture f = floor_with_rocks({{3, 3}});
    const ChunkMeshes m = wall_at(f, 3, 3);
    for (size_t i = 4; i < 4 + 16; ++i) {
        const MeshVertex& v = m.main.vertices[i];
        // Each vertex is held against the rule at its own normal rather than against 162, because
        // a top normal need not point straight up.
        EXPECT_EQ(v.color, unpack_colour(wall_top_colour(normal_of(v), 0.67f, 0.0f)));
    }
}

TEST(WallBlocks, MarkedTileGetsOutlineInTheMarkersHue) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    struct Case {
        uint8_t mb;
        std::array<uint8_t, 4> fill;
        std::array<uint8_t, 4> line;
    };
    // The line colour is the fill with 15 more green and 20 more blue, capped at 255, and alpha
    // 235 in place of 70: 76, 242, 102 becomes 76, 255, 122. The marker value 9 expects the same
    // red as 0.
    const Case cases[] = {
        {3, rgba_bytes(89, 140, 255, 70), rgba_bytes(89, 155, 255, 235)},
        {4, rgba_bytes(255, 216, 63, 70), rgba_bytes(255, 231, 83, 235)},
        {2, rgba_bytes(76, 242, 102, 70), rgba_bytes(76, 255, 122, 235)},
        {0, rgba_bytes(255, 51, 51, 70), rgba_bytes(255, 66, 71, 235)},
        {9, rgba_bytes(255, 51, 51, 70), rgba_bytes(255, 66, 71, 235)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mb));
        WallFixture f = floor_with_rocks({{3, 3}});
        Tile& t = tile_of(f.map, 3, 3);
        t.k = TileKind::Earth;
        t.m = true;
        t.mb = c.mb;
        const ChunkMeshes m = wall_at(f, 3, 3);
        ASSERT_FALSE(m.outline.vertices.empty());
        std::set<std::array<uint8_t, 4>> colours;
        for (const MeshVertex& v : m.outline.vertices) colours.insert(v.color);
        // Comparing whole sets demands that both colours occur and that no third one does.
        EXPECT_EQ(colours, (std::set<std::array<uint8_t, 4>>{c.fill, c.line}));
        // The walls themselves stay as they were.
        EXPECT_EQ(m.main.vertices.size(), 84u);
    }
}

TEST(WallBlocks, OutlineMeshStopsAtItsCeiling) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    WallFixture f = floor_with_rocks({{3, 3}});
    tile_of(f.map, 3, 3).m = true;
    for (const size_t held : {size_t{33999}, size_t{34000}}) {
        SCOPED_TRACE(held);
        ChunkMeshes meshes;
        // Blank vertices stand in for the outlines of blocks pushed earlier.
        meshes.outline.vertices.resize(held);
        push_wall_block(meshes, f.map, chunk_tile(f.map, 3, 3, f.light, f.glow));
        // What counts is the number held before the block is pushed. A mesh exactly at the ceiling
        // therefore still takes a whole outline and ends above it; one past the ceiling takes
        // none.
        if (held <= outline_vertex_ceiling) {
            EXPECT_GT(meshes.outline.vertices.size(), held);
        } else {
            EXPECT_EQ(meshes.outline.vertices.size(), held);
        }
        // A full outline mesh costs the block only its outline; the wall itself is built whole.
        EXPECT_EQ(meshes.main.vertices.size(), 84u);
    }
}

TEST(WallBlocks, FacesDarkenTowardsTheFloor) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    const WallFixture f = floor_with_rocks({{3, 3}});
    const uint64_t n = 3;
    const ChunkMeshes m = wall_at(f, 3, 3, n);
    // The south face (third) faces away from the light's x but towards its z; its top row is
    // brighter than its floor row in every column.
    const size_t first = 4 + 16 + 2 * 16;
    for (uint64_t k = 0; k <= n; ++k) {
        // With n = 3 the face starts at vertex 52, so vertices 52 to 55 of the top row are
        // compared with 64 to 67 of the floor row, by their red channel.
        EXPECT_GT(m.main.vertices[first + k].color[0], m.main.vertices[first + n * (n + 1) + k].color[0]);
    }
}

}  // namespace
}  // namespace bm
