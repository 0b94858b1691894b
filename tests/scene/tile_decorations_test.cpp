// Tests of the tile decorations: where floor marks and pumpkins fall, heaps, crops, mushrooms,
// trees and shard crystals.
#include "scene/tile_decorations.h"

#include "chunk_test_support.h"
#include "scene/floor_tiles.h"
#include "scene/season.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace bm {
namespace {

using TileSet = std::set<std::pair<uint32_t, uint32_t>>;

// A map with the light and glow grids that belong to it. The grids are sized from the map, so
// tests may change tiles afterwards but not the map's size.
struct Ground {
    Map map;
    std::vector<float> light;
    std::vector<float> glow;
};

// Fills a 16 x 16 map with one kind under even light. Glow starts at zero, and a test that needs
// it replaces the grid afterwards.
Ground ground(TileKind kind, float light = 0.0f) {
    Ground g{filled_map(16, 16, kind), {}, {}};
    g.light = even_grid(g.map, light);
    g.glow = even_grid(g.map, 0.0f);
    return g;
}

// Builds the decoration of one tile into an empty mesh, with no floor in front of it, so vertex 0
// is the decoration's own first vertex. Callers first set the map size to 16 x 16 and pin a
// season, because the result depends on the season and must not follow the real date.
MeshData decoration_at(const Ground& g, uint32_t x, uint32_t y) {
    MeshData main;
    push_tile_decoration(main, g.map, chunk_tile(g.map, x, y, g.light, g.glow));
    return main;
}

// Highest and widest extent of a box's vertices.
struct Extent {
    // The bounds start inside out, so the first vertex replaces them all. An empty range leaves
    // each minimum above its maximum.
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
};
// The range must lie inside the mesh, which is why callers assert the vertex count first.
Extent extent(const MeshData& mesh, size_t first, size_t count) {
    Extent e;
    for (size_t i = first; i < first + count; ++i) {
        const Vec3 p = mesh.vertices[i].position;
        e.min_x = std::min(e.min_x, p.x);
        e.max_x = std::max(e.max_x, p.x);
        e.min_y = std::min(e.min_y, p.y);
        e.max_y = std::max(e.max_y, p.y);
    }
    return e;
}

TEST(TileDecorations, FloorDecalsFallOnTheListedTiles) {
    TileSet found;
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // The choice depends on the coordinates alone. Collecting into a set compares which
            // tiles are marked, not the order in which they were found.
            if (floor_decal(x, y)) found.insert({x, y});
        }
    }
    const TileSet expected = {{0, 0}, {0, 1}, {0, 4}, {1, 0}, {1, 3}, {1, 5}, {1, 6}, {2, 2},
                              {2, 7}, {3, 0}, {3, 6}, {4, 3}, {4, 4}, {4, 7}, {5, 0}, {5, 2},
                              {5, 4}, {6, 0}, {6, 4}, {6, 7}, {7, 2}, {7, 7}};
    EXPECT_EQ(found, expected);
    struct Case {
        uint32_t x, y, cell, turns;
    };
    for (const Case c : {Case{0, 0, 124, 0}, Case{1, 0, 124, 0}, Case{3, 0, 125, 2}, Case{0, 1, 124, 1}}) {
        // Packs the tile into one number for the failure message: (3, 0) prints as 30.
        SCOPED_TRACE(c.x * 10 + c.y);
        const std::optional<FloorDecal> d = floor_decal(c.x, c.y);
        // Stops here when there is no decal, since the lines below read through the optional.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->cell, c.cell);
        EXPECT_EQ(d->turns, c.turns);
    }
}

TEST(TileDecorations, DecalQuadTurnsItsTexture) {
    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_ordinary};
    const Ground g = ground(TileKind::Floor);
    // Tile (3, 0) has cell 125 and two turns in the table above. Half a turn brings the texture's
    // bottom right corner to the first vertex and its bottom left corner to the second.
    const MeshData m = decoration_at(g, 3, 0);
    ASSERT_EQ(m.vertices.size(), 4u);
    const CellUv c = atlas_cell_uv(125);
    EXPECT_EQ(m.vertices[0].uv, (Vec2{c.u_right, c.v_bottom}));
    EXPECT_EQ(m.vertices[1].uv, (Vec2{c.u_left, c.v_bottom}));
    // The quad lies 0.012 above the floor's height of 0, which keeps the two surfaces from
    // fighting over the same depth.
    EXPECT_EQ(m.vertices[0].position, (Vec3{3, 0.012f, 0}));
    EXPECT_EQ(m.vertices[0].color, rgba_bytes(38, 38, 38, 255));  // the centre colour at L 0.15
    // Tile (5, 5) is not in the list of marked tiles.
    EXPECT_TRUE(decoration_at(g, 5, 5).vertices.empty());
}

TEST(TileDecorations, OpenGroundHasNoDecal) {
    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_ordinary};
    Ground g = ground(TileKind::Floor);
    EXPECT_EQ(decoration_at(g, 0, 0).vertices.size(), 4u);
    // One flag for each of the 16 * 16 tiles. The kind is still Floor, so the missing decal is due
    // to the open sky alone.
    g.map.sky.assign(256, true);
    EXPECT_TRUE(decoration_at(g, 0, 0).vertices.empty());
}

TEST(TileDecorations, PumpkinsOnThePlayersFloorInTheFestival) {
    TileSet found;
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            if (has_pumpkin(x, y)) found.insert({x, y});
        }
    }
    const TileSet expected = {{0, 0}, {3, 14}, {5, 15}, {6, 13}, {9, 5}, {10, 9}, {11, 13}, {15, 9}};
    EXPECT_EQ(found, expected);

    const ScopedMapSize size{16, 16};
    struct Case {
        const char* name;
        uint8_t season;
        Side owner;
        // Tile (0, 0) is in both the decal list and the pumpkin list. Without a pumpkin its decal
        // still leaves 4 vertices, so 24 against 4 shows whether the pumpkin was added.
        size_t vertices;
    };
    const Case cases[] = {
        {"festival, player", season_festival, Side::Player, 24},
        {"festival, rival", season_festival, Side::Rival1, 4},
        {"winter, player", season_winter, Side::Player, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case's season is undone before the next one is
        // pinned.
        const ScopedSeason season{c.season};
        Ground g = ground(TileKind::Floor);
        tile_of(g.map, 0, 0).o = c.owner;
        const MeshData m = decoration_at(g, 0, 0);
        ASSERT_EQ(m.vertices.size(), c.vertices);
        if (c.vertices == 24) {
            // The pumpkin's top comes first: (0.16, 0.24, 0.21) to (0.44, 0.24, 0.49).
            EXPECT_NEAR(m.vertices[0].position.x, 0.16f, 1e-6f);
            EXPECT_NEAR(m.vertices[0].position.z, 0.21f, 1e-6f);
            EXPECT_NEAR(m.vertices[2].position.x, 0.44f, 1e-6f);
            EXPECT_EQ(m.vertices[0].position.y, 0.24f);
            EXPECT_EQ(m.vertices[0].color, rgba_bytes(255, 255, 255, 255));
            const CellUv c215 = atlas_cell_uv(215);
            EXPECT_EQ(m.vertices[2].uv, (Vec2{c215.u_right, c215.v_top}));
        }
    }
}

TEST(TileDecorations, TreasureHeaps) {
    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_ordinary};
    struct Case {
        const char* name;
        uint32_t x;
        int32_t gold;
        uint8_t rs;
        float width;  // 0: no heap
        uint32_t cell;
    };
    // The heap needs enough gold and a suitable tile: 10 gold gives none, and neither does 1000
    // gold at x = 0. Width grows with gold, 0.625 at 250, and is the same 0.9 at 500 and at 1000.
    // The rs value picks the texture cell.
    const Case cases[] = {
        {"a big hoard", 1, 1000, 0, 0.9f, 63},
        {"silver", 1, 250, 1, 0.625f, 121},
        {"diamonds", 1, 500, 7, 0.9f, 123},
        {"ten gold lies flat", 1, 10, 0, 0.0f, 0},
        {"a tile left bare", 0, 1000, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground g = ground(TileKind::Treasury);
        tile_of(g.map, c.x, 0).g = c.gold;
        tile_of(g.map, c.x, 0).rs = c.rs;
        const MeshData m = decoration_at(g, c.x, 0);
        // A width of 0 marks the rows that expect no heap; their cell is never read.
        if (c.width == 0.0f) {
            EXPECT_TRUE(m.vertices.empty());
            continue;
        }
        // Two upright quads of four vertices each.
        ASSERT_EQ(m.vertices.size(), 8u);
        EXPECT_NEAR(m.vertices[1].position.x - m.vertices[0].position.x, c.width, 1e-5f);
        // Vertex 0 is a top corner, so its y is the heap's height: 0.8 * 0.9 = 0.72 for the big
        // hoard, 0.8 * 0.625 = 0.5 for the silver.
        EXPECT_NEAR(m.vertices[0].position.y, 0.8f * c.width, 1e-5f);
        const CellUv uv = atlas_cell_uv(c.cell);
        EXPECT_EQ(m.vertices[0].uv, (Vec2{uv.u_left, uv.v_top}));
    }
}

TEST(TileDecorations, FarmCropsFollowTheGrowth) {
    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_ordinary};
    struct Case {
        float growth;
        size_t crops;
    };
    // Growth is rounded down and held at three crops: 0.99 gives none, 2.5 gives two and 40 gives
    // three. NaN must give none, because converting it to an integer is undefined.
    for (const Case c : {Case{0.0f, 0}, Case{0.99f, 0}, Case{1.0f, 1}, Case{2.5f, 2}, Case{3.0f, 3}, Case{40.0f, 3},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.growth);
        Ground g = ground(TileKind::Farm);
        tile_of(g.map, 4, 4).f = c.growth;
        const MeshData m = decoration_at(g, 4, 4);
        // Each crop takes two quads, 8 vertices, so the second crop starts at vertex 8.
        ASSERT_EQ(m.vertices.size(), 8u * c.crops);
        if (c.crops >= 2) {
            // Spot 1 at (4.7, 4.4): the first quad runs along x through it.
            EXPECT_NEAR((m.vertices[8].position.x + m.vertices[9].position.x) * 0.5f, 4.7f, 1e-5f);
            EXPECT_NEAR(m.vertices[8].position.z, 4.4f, 1e-5f);
        }
    }
}

TEST(TileDecorations, MushroomGrowsInStages) {
    // The value runs down from 1 to 0 as the mushroom grows, so 0 is the last stage. The results
    // fit (1 - growth) * 4 rounded down: 0.5 gives 2 and 0.01 gives 3. Values outside 0 to 1 count
    // as the nearer end.
    EXPECT_EQ(mushroom_stage(0.0f), 4u);
    EXPECT_EQ(mushroom_stage(-3.0f), 4u);
    EXPECT_EQ(mushroom_stage(1.0f), 0u);
    EXPECT_EQ(mushroom_stage(0.5f), 2u);
    EXPECT_EQ(mushroom_stage(0.01f), 3u);
    EXPECT_EQ(mushroom_stage(7.0f), 0u);

    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_ordinary};
    struct Case {
        float growth;
        float stem_height;
        float stem_width;
        float top;
    };
    // The fully grown and the youngest mushroom. The young stem is 0.3 times as tall (0.6375 * 0.3
    // = 0.19125), while the part above the stem stays 0.38 high in both: 1.0175 - 0.6375 and
    // 0.57125 - 0.19125.
    for (const Case c : {Case{0.0f, 0.6375f, 0.204f, 1.0175f}, Case{1.0f, 0.19125f, 0.144f, 0.57125f}}) {
        SCOPED_TRACE(c.growth);
        Ground g = ground(TileKind::Mushroom);
        tile_of(g.map, 2, 2).f = c.growth;
        const MeshData m = decoration_at(g, 2, 2);
        // Three boxes of 20 vertices in a fixed order: the stem, then the lower and the upper part
        // of the cap. The ranges below rely on that order.
        ASSERT_EQ(m.vertices.size(), 60u);
        const Extent stem = extent(m, 0, 20);
        EXPECT_NEAR(stem.max_y, c.stem_height, 1e-5f);
        EXPECT_EQ(stem.min_y, 0.0f);
        EXPECT_NEAR(stem.max_x - stem.min_x, c.stem_width, 1e-5f);
        // The cap has to start exactly where the stem ends, or a gap would show.
        EXPECT_NEAR(extent(m, 20, 20).min_y, c.stem_height, 1e-5f);
        EXPECT_NEAR(extent(m, 40, 20).max_y, c.top, 1e-5f);
        const CellUv cap = atlas_cell_uv(200);
        EXPECT_EQ(m.vertices[40].uv, (Vec2{cap.u_left, cap.v_bottom}));
    }
}

TEST(TileDecorations, MushroomColours) {
    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_ordinary};
    struct Case {
        const char* name;
        float growth;
        bool marked;
        std::array<uint8_t, 4> stem;
        std::array<uint8_t, 4> cap;
    };
    // Unlit: m0 = 0.7, m1 = 0.35.
    const Case cases[] = {
        {"grown", 0.0f, false, rgba_bytes(89, 89, 89, 255), rgba_bytes(98, 240, 223, 255)},
        {"growing", 0.5f, false, rgba_bytes(89, 89, 89, 255), rgba_bytes(169, 142, 110, 255)},
        {"grown, marked", 0.0f, true, rgba_bytes(116, 102, 44, 255), rgba_bytes(127, 255, 111, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground g = ground(TileKind::Mushroom);
        tile_of(g.map, 2, 2).f = c.growth;
        tile_of(g.map, 2, 2).m = c.marked;
        const MeshData m = decoration_at(g, 2, 2);
        ASSERT_EQ(m.vertices.size(), 60u);
        EXPECT_EQ(m.vertices[0].color, c.stem);
        EXPECT_EQ(m.vertices[20].color, c.cap);
        // The last vertex of the upper part, checked along with the first of the lower part
        // because both share one colour.
        EXPECT_EQ(m.vertices[59].color, c.cap);
    }
}

TEST(TileDecorations, TreesStandBySizeAndWearSnowInWinter) {
    const ScopedMapSize size{16, 16};
    struct Case {
        const char* name;
        uint8_t variant;
        uint8_t season;
        float height;
        uint32_t crown_cell;
        std::array<uint8_t, 4> crown_top;
    };
    // Unlit with full glow: m = 0.3.
    const Case cases[] = {
        {"variant 3", 3, season_ordinary, 2.2425f, 203, rgba_bytes(255, 226, 109, 255)},
        {"variant 0", 0, season_ordinary, 1.6575f, 202, rgba_bytes(255, 226, 109, 255)},
        {"winter", 3, season_winter, 2.2425f, 203, rgba_bytes(168, 168, 168, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedSeason season{c.season};
        Ground g = ground(TileKind::Tree);
        // ground() leaves glow at zero, so the grid is replaced here, while light stays at zero.
        g.glow = even_grid(g.map, 1.0f);
        tile_of(g.map, 2, 2).v = c.variant;
        const MeshData m = decoration_at(g, 2, 2);
        // Trunk, lower crown and upper crown take 20 vertices each, hence the starts at 0, 20 and
        // 40.
        ASSERT_EQ(m.vertices.size(), 60u);
        EXPECT_NEAR(extent(m, 0, 60).max_y, c.height, 1e-5f);
        const CellUv crown = atlas_cell_uv(c.crown_cell);
        EXPECT_EQ(m.vertices[20].uv, (Vec2{crown.u_left, crown.v_bottom}));
        EXPECT_EQ(m.vertices[20].color, c.crown_top);  // the lower crown's top face
        EXPECT_EQ(m.vertices[40].color, c.crown_top);
        const CellUv trunk = atlas_cell_uv(201);
        EXPECT_EQ(m.vertices[0].uv, (Vec2{trunk.u_left, trunk.v_bottom}));
    }
}

TEST(TileDecorations, KindsWithoutDecorationAddNothing) {
    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_festival};
    // Tile (0, 0) carries both a decal and a pumpkin when it is the player's floor in the
    // festival. With season and owner set that way, only the kind can keep the mesh empty.
    for (const TileKind kind : {TileKind::Lair, TileKind::Core, TileKind::Grove, TileKind::Door, TileKind::Shard,
                                TileKind::Temple, TileKind::Portal}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Ground g = ground(kind);
        tile_of(g.map, 0, 0).o = Side::Player;
        tile_of(g.map, 0, 0).g = 1000;
        tile_of(g.map, 0, 0).f = 3.0f;
        EXPECT_TRUE(decoration_at(g, 0, 0).vertices.empty());
    }
}

TEST(TileDecorations, ShardCrystalComesBeforeTheFloor) {
    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_ordinary};
    Ground g = ground(TileKind::Floor);
    tile_of(g.map, 3, 4).k = TileKind::Shard;
    // The whole chunk is built here, unlike in the other tests, because the order of crystal and
    // floor only shows when both go into one mesh.
    const ChunkMeshSlots slots = build_chunk_mesh(g.map, g.light, g.glow, 0, 0, TextureId{1}, 3);
    ASSERT_TRUE(slots[0].has_value());
    // Find the shard's floor quad: its crystal's eight vertices come just before it.
    const MeshData& main = *slots[0];
    size_t floor_first = main.vertices.size();
    for (size_t i = 0; i < main.vertices.size(); ++i) {
        // Neighbouring tiles share corners, so one matching position would not be enough. Two in a
        // row along the tile's near edge pick out this floor quad.
        if (main.vertices[i].position == (Vec3{3, 0, 4}) && main.vertices[i + 1].position == (Vec3{4, 0, 4})) {
            floor_first = i;
            break;
        }
    }
    // Guards the step back below, where the unsigned index would wrap round if fewer than eight
    // vertices came first.
    ASSERT_GE(floor_first, 8u);
    // Points into the mesh held by slots, which must stay unchanged while it is in use.
    const MeshVertex* crystal = &main.vertices[floor_first - 8];
    const CellUv c = atlas_cell_uv(112);
    EXPECT_EQ(crystal[0].uv, (Vec2{c.u_left, c.v_top}));
    EXPECT_NEAR(crystal[0].position.x, 3.15f, 1e-5f);
    EXPECT_NEAR(crystal[0].position.y, 0.8f, 1e-6f);
    // Full white although the ground is unlit: the crystal does not take the tile's darkness, as
    // the floor decal does.
    EXPECT_EQ(crystal[0].color, rgba_bytes(255, 255, 255, 255));
    EXPECT_EQ(main.vertices[floor_first].uv, (Vec2{atlas_cell_uv(20).u_left, atlas_cell_uv(20).v_top}));
}

}  // namespace
}  // namespace bm
