// Tests of bridges and drawbridges: span, turned planks, fascias, cross lines, leaves and chains.
#include "scene/bridge_tiles.h"

#include "chunk_test_support.h"
#include "scene/liquid_tiles.h"
#include "scene/season.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace bm {
namespace {

// A 5 x 5 lake of water, lit at light-grid value 0 (L = 0.15); the caller shapes it.
struct Lake {
    Map map = filled_map(5, 5, TileKind::Water);
    // One value for each of the 25 tiles, so the size must change together with the map's.
    std::vector<float> light = std::vector<float>(25, 0.0f);
    std::vector<float> glow = std::vector<float>(25, 0.0f);
};

// Emits a single tile into empty meshes, so vertex indices in the tests start at 0 and follow the
// order in which its quads are pushed. Neighbours affect the result through the map but add no
// geometry of their own.
ChunkMeshes crossing_at(const Lake& lake, uint32_t x, uint32_t y) {
    ChunkMeshes meshes;
    push_liquid_tile(meshes, lake.map, chunk_tile(lake.map, x, y, lake.light, lake.glow));
    return meshes;
}

TEST(BridgeTiles, BridgeBetweenFloorsSpansXWithTurnedPlanks) {
    // Both scoped settings are declared before the lake, so they are in force while the map is
    // built and the tile is pushed, and are released after it.
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    Lake lake;
    tile_of(lake.map, 2, 2).k = TileKind::Bridge;
    // Variant 1 moves the planks from cell 104 to cell 105, the cell looked up below.
    tile_of(lake.map, 2, 2).v = 1;
    tile_of(lake.map, 1, 2).k = TileKind::Floor;
    tile_of(lake.map, 3, 2).k = TileKind::Floor;
    const ChunkMeshes m = crossing_at(lake, 2, 2);
    // Surface, banks W and E, deck, fascias N and S.
    ASSERT_EQ(m.main.vertices.size(), 4u + 8u + 4u + 8u);
    // The surface takes vertices 0 to 3 and the two banks 4 to 11, so the deck starts at 12 and
    // the fascias at 16 and 20.
    const MeshVertex* deck = &m.main.vertices[12];
    const CellUv planks = atlas_cell_uv(105);
    EXPECT_EQ(deck[0].position, (Vec3{2, 0.03f, 2}));
    // Corner 1 tells the two directions apart. It has the left bottom of the cell here, where the
    // span runs along x, and the right top when the span runs along z.
    EXPECT_EQ(deck[0].uv, (Vec2{planks.u_left, planks.v_top}));
    EXPECT_EQ(deck[1].uv, (Vec2{planks.u_left, planks.v_bottom}));
    EXPECT_EQ(deck[2].uv, (Vec2{planks.u_right, planks.v_bottom}));
    EXPECT_EQ(deck[3].uv, (Vec2{planks.u_right, planks.v_top}));
    // Light level 0.15 times 255 is 38.25, cut to 38.
    EXPECT_EQ(deck[0].color, rgba_bytes(38, 38, 38, 255));
    const MeshVertex* north = &m.main.vertices[16];
    const MeshVertex* south = &m.main.vertices[20];
    EXPECT_EQ(normal_of(north[0]), (Vec3{0, 0, -1}));
    // The north fascia runs from x = 3 to x = 2 and hangs from deck height 0.03 down to -0.11,
    // which is 0.14 deep.
    EXPECT_EQ(north[0].position, (Vec3{3, 0.03f, 2}));
    EXPECT_EQ(north[2].position, (Vec3{2, -0.11f, 2}));
    EXPECT_EQ(north[2].uv, (Vec2{planks.u_right, planks.v_top + 0.002f}));
    EXPECT_EQ(north[0].color, rgba_bytes(76, 76, 76, 255));
    EXPECT_EQ(normal_of(south[0]), (Vec3{0, 0, 1}));
    // One edge line per fascia, 0.01 outside it at deck height.
    ASSERT_EQ(m.detail.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(m.detail.vertices[0].position.y, 0.036f);
    // Corners 0 and 3 lie on opposite long sides of the line, so their mean is the centre line and
    // the line's width drops out.
    EXPECT_NEAR((m.detail.vertices[0].position.z + m.detail.vertices[3].position.z) * 0.5f, 1.99f, 1e-6f);
    EXPECT_EQ(m.detail.vertices[0].color, rgba_bytes(8, 5, 6, 150));
}

TEST(BridgeTiles, SpanCountsLandingNeighbours) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    struct Case {
        const char* name;
        TileKind west;
        TileKind east;
        TileKind north;
        bool along_x;
    };
    // The south neighbour stays water in each case, so north alone can make a landing along z.
    // With one landing each way, or none at all, the span runs along z; x needs more landings than
    // z. In the fourth case rock counts 0 and the drawbridge 1 against 0, so the span is along x.
    const Case cases[] = {
        {"bridges west and east", TileKind::Bridge, TileKind::Bridge, TileKind::Water, true},
        {"one landing each way", TileKind::Floor, TileKind::Water, TileKind::Door, false},
        {"nothing to land on", TileKind::Water, TileKind::Water, TileKind::Water, false},
        {"a wall is no landing", TileKind::Rock, TileKind::Drawbridge, TileKind::Rock, true},
        {"a tower is no landing", TileKind::Tower, TileKind::Tower, TileKind::Obsidian, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lake lake;
        tile_of(lake.map, 2, 2).k = TileKind::Bridge;
        tile_of(lake.map, 1, 2).k = c.west;
        tile_of(lake.map, 3, 2).k = c.east;
        tile_of(lake.map, 2, 1).k = c.north;
        const ChunkMeshes m = crossing_at(lake, 2, 2);
        const CellUv planks = atlas_cell_uv(104);
        // The deck is the first quad at height 0.03 facing up.
        const MeshVertex* deck = nullptr;
        // The deck has no fixed index here, because the number of bank quads pushed before it
        // depends on the neighbours. The step of 4 visits one first corner per quad.
        for (size_t i = 0; i + 3 < m.main.vertices.size(); i += 4) {
            // Height alone would not do, since a fascia's first corner is also at 0.03; the upward
            // normal rules it out.
            if (m.main.vertices[i].position.y == 0.03f && m.main.vertices[i].normal.y == 1.0f) {
                deck = &m.main.vertices[i];
                break;
            }
        }
        // ASSERT leaves the test at once, so the null pointer is never read, but the remaining
        // cases are then not run.
        ASSERT_NE(deck, nullptr);
        EXPECT_EQ(deck[1].uv, c.along_x ? (Vec2{planks.u_left, planks.v_bottom}) : (Vec2{planks.u_right, planks.v_top}));
    }
}

TEST(BridgeTiles, FasciasOnlyOverOpenWaterAndLava) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    Lake lake;
    tile_of(lake.map, 2, 2).k = TileKind::Bridge;
    tile_of(lake.map, 2, 1).k = TileKind::Bridge;
    tile_of(lake.map, 3, 2).k = TileKind::Drawbridge;
    tile_of(lake.map, 2, 3).k = TileKind::Obsidian;
    // Of the four neighbours, the bridge, the drawbridge and the obsidian suppress a fascia on
    // their sides. That leaves the west side over lava, whose quad follows surface and deck at
    // index 8.
    tile_of(lake.map, 1, 2).k = TileKind::Lava;
    const ChunkMeshes m = crossing_at(lake, 2, 2);
    // Surface, deck, one fascia (west, over lava).
    ASSERT_EQ(m.main.vertices.size(), 12u);
    EXPECT_EQ(normal_of(m.main.vertices[8]), (Vec3{-1, 0, 0}));
    EXPECT_EQ(m.detail.vertices.size(), 4u);
}

TEST(BridgeTiles, LoweredDrawbridgeOverLava) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    Lake lake;
    Tile& t = tile_of(lake.map, 2, 2);
    t.k = TileKind::Drawbridge;
    // The closed bit is not set, so the drawbridge lies flat and gets a deck. A variant 1 crossing
    // over lava takes cell 107, where the bridge over water took 105.
    t.rs = rs_over_lava_bit;
    t.v = 1;
    tile_of(lake.map, 2, 1).k = TileKind::Floor;
    tile_of(lake.map, 2, 3).k = TileKind::Floor;
    const ChunkMeshes m = crossing_at(lake, 2, 2);
    // Surface (lava), banks N and S, deck, fascias E and W.
    ASSERT_EQ(m.main.vertices.size(), 4u + 8u + 4u + 8u);
    EXPECT_EQ(m.main.vertices[0].color[3], 107);
    const MeshVertex* deck = &m.main.vertices[12];
    const CellUv planks = atlas_cell_uv(107);
    EXPECT_EQ(deck[1].uv, (Vec2{planks.u_right, planks.v_top}));  // spans z
    // 0.6 times 255 is 153; the tile's own light of 0.15 would have given 38.
    EXPECT_EQ(deck[0].color, rgba_bytes(153, 153, 153, 255));      // base at least 0.6
    // Two cross lines, then the two edge lines of the fascias.
    ASSERT_EQ(m.detail.vertices.size(), 16u);
    // Eight vertices of this colour are two quads, the cross lines; the other eight belong to the
    // edge lines.
    EXPECT_EQ(count_colour(m.detail, rgba_bytes(81, 81, 81, 255)), 8u);
    const MeshVertex* line = &m.detail.vertices[0];
    // The cross lines lie 0.011 above the deck and so also above the edge lines at 0.036.
    EXPECT_FLOAT_EQ(line[0].position.y, 0.041f);
    // Corner 0 is on the line's near side, half a width of 0.028 before its centre. The centres
    // 2.18 and 2.82 are each 0.18 in from an end of the tile.
    EXPECT_NEAR(line[0].position.z, 2.18f - 0.028f, 1e-6f);
    EXPECT_EQ(line[0].position.x, 2.0f);
    EXPECT_EQ(line[1].position.x, 3.0f);
    EXPECT_NEAR(m.detail.vertices[4].position.z, 2.82f - 0.028f, 1e-6f);
}

TEST(BridgeTiles, RaisedDrawbridgeStandsALeafBesideTheBank) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    Lake lake;
    Tile& t = tile_of(lake.map, 2, 2);
    t.k = TileKind::Drawbridge;
    // The closed bit stands the bridge up: a leaf replaces the deck, and with the deck the fascias
    // go too.
    t.rs = rs_closed_bit;
    tile_of(lake.map, 1, 2).k = TileKind::Floor;
    const ChunkMeshes m = crossing_at(lake, 2, 2);
    // Surface, the west bank, then the leaf's front and back: no deck.
    ASSERT_EQ(m.main.vertices.size(), 4u + 4u + 8u);
    const MeshVertex* front = &m.main.vertices[8];
    const MeshVertex* back = &m.main.vertices[12];
    const auto expect_at = [](Vec3 p, Vec3 q) {
        // x gets a tolerance because it comes from adding an offset to the tile edge, while y and
        // z must match exactly.
        EXPECT_NEAR(p.x, q.x, 1e-6f);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.z, q.z);
    };
    // The leaf stands at x = 2.12, 0.12 inside the tile from the west bank at x = 2, and rises
    // from 0 to 1.
    expect_at(front[0].position, Vec3{2.12f, 0, 3});
    expect_at(front[1].position, Vec3{2.12f, 0, 2});
    expect_at(front[2].position, Vec3{2.12f, 1, 2});
    EXPECT_EQ(normal_of(front[0]), (Vec3{1, 0, 0}));
    EXPECT_EQ(normal_of(back[0]), (Vec3{-1, 0, 0}));
    // The back begins at the front's second corner, so it runs the other way round and faces the
    // bank.
    EXPECT_EQ(back[0].position, front[1].position);
    const CellUv leaf = atlas_cell_uv(104);
    EXPECT_EQ(front[0].uv, (Vec2{leaf.u_left, leaf.v_bottom}));
    EXPECT_EQ(front[2].uv, (Vec2{leaf.u_right, leaf.v_top}));
    EXPECT_EQ(front[0].color, rgba_bytes(32, 32, 32, 255));  // 0.15 * 0.85
    // Top line, then two chains to the bank.
    ASSERT_EQ(m.detail.vertices.size(), 12u);
    EXPECT_EQ(m.detail.vertices[0].color, rgba_bytes(8, 5, 6, 150));
    const MeshVertex* chain = &m.detail.vertices[4];
    EXPECT_EQ(chain[0].color, rgba_bytes(140, 140, 140, 255));
    // Corners T - s, K - s, K + s, T + s, lifted 0.006 along the leaf's normal.
    const Vec3 k0 = (chain[1].position + chain[2].position) * 0.5f;
    EXPECT_NEAR(k0.x, 1.4f + 0.006f, 1e-5f);
    EXPECT_NEAR(k0.y, 1.3f, 1e-5f);
    EXPECT_NEAR(k0.z, 3.0f, 1e-5f);
    // The second chain starts at vertex 8, so 9 and 10 are its corners 1 and 2.
    const Vec3 k1 = (m.detail.vertices[9].position + m.detail.vertices[10].position) * 0.5f;
    EXPECT_NEAR(k1.x, 1.4f + 0.006f, 1e-5f);
    EXPECT_NEAR(k1.z, 2.0f, 1e-5f);
    // Corners 0 and 3 give the leaf end T in the same way: at the leaf's top, y = 1, and 0.1 in
    // from its side at z = 3.
    const Vec3 t0 = (chain[0].position + chain[3].position) * 0.5f;
    EXPECT_NEAR(t0.z, 2.9f, 1e-5f);
    EXPECT_NEAR(t0.y, 1.0f, 1e-5f);
}

TEST(BridgeTiles, RaisedDrawbridgeLeavesPerBank) {
    const ScopedMapSize size{5, 5};
    const ScopedSeason season{season_ordinary};
    struct Case {
        const char* name;
        TileKind west;
        TileKind east;
        size_t leaves;
    };
    // North and south stay water, so the leaves come from west and east alone. Floor, lair and
    // obsidian each raise one; bridge, drawbridge and rock raise none.
    const Case cases[] = {
        {"land on both sides", TileKind::Floor, TileKind::Lair, 2},
        {"bridges and walls only", TileKind::Bridge, TileKind::Rock, 0},
        {"obsidian is a bank", TileKind::Obsidian, TileKind::Drawbridge, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lake lake;
        Tile& t = tile_of(lake.map, 2, 2);
        t.k = TileKind::Drawbridge;
        t.rs = rs_closed_bit;
        tile_of(lake.map, 1, 2).k = c.west;
        tile_of(lake.map, 3, 2).k = c.east;
        const ChunkMeshes m = crossing_at(lake, 2, 2);
        // Each leaf brings a top line and two chains, three quads of 4 vertices.
        EXPECT_EQ(m.detail.vertices.size(), 12u * c.leaves);
        size_t uprights = 0;
        // Front and back each have two corners at the top, so a leaf adds four vertices at y = 1.
        for (const MeshVertex& v : m.main.vertices) uprights += v.position.y == 1.0f ? 1 : 0;
        EXPECT_EQ(uprights, 4u * c.leaves);
        if (c.leaves == 2) {
            // The starting values lie outside the tile's x range of 2 to 3, so the first top
            // corner replaces both.
            float low = 9.0f, high = 0.0f;
            for (const MeshVertex& v : m.main.vertices) {
                if (v.position.y != 1.0f) continue;
                low = std::min(low, v.position.x);
                high = std::max(high, v.position.x);
            }
            // The leaves stand 0.12 in from either side, at 2.12 and 2.88, which leaves 0.76
            // between them.
            EXPECT_NEAR(high - low, 0.76f, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace bm
