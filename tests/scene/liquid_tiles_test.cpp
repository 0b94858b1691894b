// Tests of the liquid tiles: surface, flow axis, banks, colours and obsidian's crust.
#include "scene/liquid_tiles.h"

#include "chunk_test_support.h"
#include "scene/season.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Both grids hold one value per tile and must have the map's size, which is why floor_with builds
// them from the finished map.
struct Pool {
    Map map;
    std::vector<float> light;
    std::vector<float> glow;
};

// A 7 x 7 floor lit at light-grid value 0 (L = 0.15) with the listed liquid tiles.
Pool floor_with(std::initializer_list<std::pair<std::array<uint32_t, 2>, TileKind>> tiles) {
    Pool p{filled_map(7, 7, TileKind::Floor), {}, {}};
    // The first number of each pair is the column, the second the row.
    for (const auto& [at, kind] : tiles) tile_of(p.map, at[0], at[1]).k = kind;
    p.light = even_grid(p.map, 0.0f);
    p.glow = even_grid(p.map, 0.0f);
    return p;
}

// Meshes one tile into empty buffers, so vertex positions in the list are fixed: surface at 0 to
// 3, then four for each bank, and obsidian's crust last.
ChunkMeshes liquid_at(const Pool& p, uint32_t x, uint32_t y) {
    ChunkMeshes meshes;
    push_liquid_tile(meshes, p.map, chunk_tile(p.map, x, y, p.light, p.glow));
    return meshes;
}

// With floor on all four sides there are five quads, the surface and four banks: 5 x 4 = 20
// vertices and 5 x 6 = 30 indices.
TEST(LiquidTiles, IsolatedWaterTile) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    Pool p = floor_with({{{3, 3}, TileKind::Water}});
    tile_of(p.map, 3, 3).v = 2;
    const ChunkMeshes m = liquid_at(p, 3, 3);
    ASSERT_EQ(m.main.vertices.size(), 20u);
    EXPECT_EQ(m.main.indices.size(), 30u);
    EXPECT_TRUE(m.detail.vertices.empty());
    EXPECT_TRUE(m.outline.vertices.empty());
    const CellUv cell = atlas_cell_uv(98);
    for (size_t i = 0; i < 4; ++i) {
        const MeshVertex& v = m.main.vertices[i];
        EXPECT_EQ(v.position.y, -0.3f);
        // The surface's normal is not of unit length: it carries the flow axis, 0.5 in z here and
        // 0.5 in x for a channel running east to west. With no liquid around, the counts tie and
        // the flow is along z.
        EXPECT_EQ(normal_of(v), (Vec3{0, 1, 0.5f}));
        EXPECT_EQ(v.color, rgba_bytes(98, 98, 98, 153));
        // All four corners share one texture point, the middle of the cell. Cell 98 is in row 6 of
        // 16-pixel rows, from 96 to 112, so its middle is at 104.
        EXPECT_EQ(v.uv, (Vec2{(cell.u_left + cell.u_right) * 0.5f, 104.0f / 224.0f}));
    }
    // Banks N, E, S, W, each pointing back into the water, from the floor down to -0.4.
    const std::array<Vec3, 4> inward = {Vec3{0, 0, 1}, Vec3{-1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 0, 0}};
    const CellUv bank = atlas_cell_uv(56);
    for (size_t side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        const MeshVertex* q = &m.main.vertices[4 + 4 * side];
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(normal_of(q[c]), inward[side]);
            EXPECT_EQ(q[c].color, rgba_bytes(65, 65, 65, 255));
            // Corners 0 and 1 are the top edge. The bottom at -0.4 lies 0.1 below the surface at
            // -0.3, so no gap shows between the water and its bank.
            EXPECT_EQ(q[c].position.y, c < 2 ? 0.0f : -0.4f);
        }
        EXPECT_EQ(q[0].uv, (Vec2{bank.u_left, bank.v_top}));
        EXPECT_EQ(q[2].uv, (Vec2{bank.u_right, bank.v_bottom}));
    }
    // The first corner of each bank walks round the tile: north starts at (3, 3), east at (4, 3),
    // south at (4, 4), west at (3, 4).
    EXPECT_EQ(m.main.vertices[4].position, (Vec3{3, 0, 3}));
    EXPECT_EQ(m.main.vertices[8].position, (Vec3{4, 0, 3}));
    EXPECT_EQ(m.main.vertices[12].position, (Vec3{4, 0, 4}));
    EXPECT_EQ(m.main.vertices[16].position, (Vec3{3, 0, 4}));
}

TEST(LiquidTiles, LavaColoursAreFixed) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    Pool p = floor_with({{{3, 3}, TileKind::Lava}});
    // Both grids are raised from 0 to 1. The obsidian and drawbridge tests expect the same lava
    // colours at 0, so neither grid may affect them.
    p.light = even_grid(p.map, 1.0f);
    p.glow = even_grid(p.map, 1.0f);
    const ChunkMeshes m = liquid_at(p, 3, 3);
    ASSERT_EQ(m.main.vertices.size(), 20u);
    EXPECT_EQ(count_colour(m.main, rgba_bytes(255, 242, 229, 107)), 4u);
    EXPECT_EQ(count_colour(m.main, rgba_bytes(178, 178, 178, 255)), 16u);
    EXPECT_EQ(m.main.vertices[0].uv.x, (atlas_cell_uv(100).u_left + atlas_cell_uv(100).u_right) * 0.5f);
}

// The middle tile has liquid at both ends and keeps 2 banks, 4 + 2 x 4 = 12 vertices; an end tile
// has 3 banks and 16. The channel along z agrees with the direction a tie gives, so the one along
// x is the real proof that neighbours are counted.
TEST(LiquidTiles, ChannelsFlowAlongTheirLength) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    const Pool east_west =
        floor_with({{{2, 3}, TileKind::Water}, {{3, 3}, TileKind::Water}, {{4, 3}, TileKind::Water}});
    const Pool north_south =
        floor_with({{{3, 2}, TileKind::Water}, {{3, 3}, TileKind::Water}, {{3, 4}, TileKind::Water}});
    for (uint32_t k = 2; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const ChunkMeshes along_x = liquid_at(east_west, k, 3);
        EXPECT_EQ(normal_of(along_x.main.vertices[0]), (Vec3{0.5f, 1, 0}));
        // Banks on N and S; the end tiles also on their outer end.
        EXPECT_EQ(along_x.main.vertices.size(), k == 3 ? 12u : 16u);
        const ChunkMeshes along_z = liquid_at(north_south, 3, k);
        EXPECT_EQ(normal_of(along_z.main.vertices[0]), (Vec3{0, 1, 0.5f}));
        EXPECT_EQ(along_z.main.vertices.size(), k == 3 ? 12u : 16u);
    }
}

TEST(LiquidTiles, FlowCountsOnlyLiquidOnTheMap) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    // Column 0: the three tiles west lie beyond the map; two water tiles east outweigh one north.
    Pool p = floor_with({{{0, 3}, TileKind::Water},
                         {{1, 3}, TileKind::Lava},
                         {{2, 3}, TileKind::Bridge},
                         {{0, 2}, TileKind::Obsidian}});
    // Lava and bridge to the east count 2 along x, against 1 for the obsidian to the north, so the
    // flow is along x.
    EXPECT_EQ(liquid_flow(p.map.t, 0, 3), (Vec3{0.5f, 1, 0}));
    // A drawbridge counts as liquid too, which brings z up to 2.
    tile_of(p.map, 0, 4).k = TileKind::Drawbridge;
    EXPECT_EQ(liquid_flow(p.map.t, 0, 3), (Vec3{0, 1, 0.5f}));  // a tie flows along z
    // The west bank at the map's edge, none towards the other liquids.
    const ChunkMeshes m = liquid_at(p, 0, 3);
    // Four vertices of surface and four of one bank. The edge of the map is treated like a shore,
    // while obsidian, drawbridge and lava on the other sides need no bank.
    ASSERT_EQ(m.main.vertices.size(), 8u);
    EXPECT_EQ(normal_of(m.main.vertices[4]), (Vec3{1, 0, 0}));
}

// The tile kind does not say what lies beneath a drawbridge; the bit in rs does, and it switches
// cell, alpha and bank colour together. With v at 1 the cells are 97 over water and 101 over lava.
TEST(LiquidTiles, DrawbridgeFollowsItsLavaBit) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    for (const bool over_lava : {false, true}) {
        SCOPED_TRACE(over_lava);
        Pool p = floor_with({{{3, 3}, TileKind::Drawbridge}});
        tile_of(p.map, 3, 3).rs = over_lava ? rs_over_lava_bit : 0;
        tile_of(p.map, 3, 3).v = 1;
        const ChunkMeshes m = liquid_at(p, 3, 3);
        const MeshVertex& surface = m.main.vertices[0];
        const CellUv cell = atlas_cell_uv(over_lava ? 101 : 97);
        EXPECT_EQ(surface.uv.x, (cell.u_left + cell.u_right) * 0.5f);
        EXPECT_EQ(surface.color[3], over_lava ? 107 : 153);
        EXPECT_EQ(m.main.vertices[4].color, over_lava ? rgba_bytes(178, 178, 178, 255) : rgba_bytes(65, 65, 65, 255));
    }
}

// Twenty vertices again, but made up differently from an isolated tile: 4 of surface, 3 x 4 of
// banks and 4 of crust, which therefore starts at 16.
TEST(LiquidTiles, ObsidianGetsItsCrustOverLava) {
    const ScopedMapSize size{7, 7};
    const ScopedSeason season{season_ordinary};
    Pool p = floor_with({{{3, 3}, TileKind::Obsidian}, {{3, 2}, TileKind::Lava}});
    tile_of(p.map, 3, 3).v = 3;
    const ChunkMeshes m = liquid_at(p, 3, 3);
    // Surface, banks E, S, W (lava lies north), crust.
    ASSERT_EQ(m.main.vertices.size(), 20u);
    // Beneath the crust lies the ordinary lava surface, with the same colour and alpha as a lava
    // tile.
    EXPECT_EQ(m.main.vertices[0].color, rgba_bytes(255, 242, 229, 107));
    const MeshVertex* crust = &m.main.vertices[16];
    const CellUv cell = atlas_cell_uv(198);
    // The crust lies 0.02 below the floor and well above the lava at -0.3, so it covers the
    // glowing surface.
    EXPECT_EQ(crust[0].position, (Vec3{3, -0.02f, 3}));
    EXPECT_EQ(crust[2].position, (Vec3{4, -0.02f, 4}));
    EXPECT_EQ(crust[0].uv, (Vec2{cell.u_left, cell.v_top}));
    EXPECT_EQ(crust[2].uv, (Vec2{cell.u_right, cell.v_bottom}));
    // Unlit (L 0.15) it still shows at 0.45.
    EXPECT_EQ(crust[0].color, rgba_bytes(114, 114, 114, 255));
    // A plain upward normal: the crust carries no flow, unlike the surface below it.
    EXPECT_EQ(normal_of(crust[0]), (Vec3{0, 1, 0}));
}

}  // namespace
}  // namespace bm
