// Tests of the chunk mesh builder: the walk, the top cells, the covers of unexplored tiles, the
// slots it hands back and the size of the worst chunk.
#include "scene/chunk_mesh.h"

#include "campaign/skirmish.h"
#include "chunk_test_support.h"
#include "scene/season.h"
#include "scene/wall_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace bm {
namespace {

// Builds 16 x 16 tile chunks from small hand-made maps and one generated map, then reads the
// returned slots back vertex by vertex. Map size, season and viewing side are not arguments of the
// build: scoped objects set them, so they must be alive before the chunk is built. Slot 0 carries
// the atlas texture, slot 1 is expected empty wherever it is checked, and slots 2 and 3 have
// texture id 0, slot 3 taking the outlines of marked tiles. Early tests pin exact cells, counts
// and corners; later ones check index bounds and finite values over whole maps, and the last
// compares digests of the slots' bytes.
constexpr TextureId atlas{42};

// Light is the same on all tiles and glow is zero, so differences between vertices come from the
// map alone. Both grids take their length from map.t, one value per tile.
ChunkMeshSlots build(const Map& map, uint32_t cx, uint32_t cy, uint64_t n = 3, float light = 1.0f) {
    const std::vector<float> grid = even_grid(map, light);
    const std::vector<float> glow = even_grid(map, 0.0f);
    return build_chunk_mesh(map, grid, glow, cx, cy, atlas, n);
}

TEST(ChunkMesh, TopCells) {
    const ScopedMapSize size{4, 4};
    struct Case {
        const char* name;
        TileKind kind;
        Side owner;
        uint8_t v;
        bool sky;
        uint8_t season;
        bool rf;
        uint8_t rs;
        uint32_t cell;
    };
    // The variant v is added to a base cell: covered unowned floor starts at 12, so v = 2 gives
    // 14, and the unknown owner with v = 1 falls back to the same base and gives 13. Only the low
    // part of v counts: rock with v = 6 gives cell 2, as v = 2 would. Season matters only with
    // open sky here, which is why the covered floor in winter still gives 14.
    const Case cases[] = {
        {"open ground", TileKind::Floor, Side::None, 2, true, season_ordinary, false, 0, 206},
        {"open ground in winter", TileKind::Floor, Side::None, 2, true, season_winter, false, 0, 213},
        {"unowned floor without sky", TileKind::Floor, Side::None, 2, false, season_winter, false, 0, 14},
        {"player floor under sky", TileKind::Floor, Side::Player, 2, true, season_ordinary, false, 0, 18},
        {"floor of Rival3", TileKind::Floor, Side::Rival3, 1, false, season_ordinary, false, 0, 190},
        {"floor of an unknown owner", TileKind::Floor, static_cast<Side>(9), 1, false, season_ordinary, false, 0, 13},
        {"earth", TileKind::Earth, Side::None, 1, false, season_ordinary, false, 0, 5},
        {"reinforced earth", TileKind::Earth, Side::Player, 1, false, season_ordinary, true, 0, 73},
        {"reinforced earth of the heroes", TileKind::Earth, Side::Hero, 1, false, season_ordinary, true, 0, 109},
        {"mushroom", TileKind::Mushroom, Side::None, 3, false, season_ordinary, false, 0, 15},
        {"glowing mushroom", TileKind::Mushroom, Side::None, 3, false, season_ordinary, false, 1, 219},
        {"bridge", TileKind::Bridge, Side::None, 3, false, season_ordinary, false, 0, 105},
        {"lava bridge", TileKind::LavaBridge, Side::None, 3, false, season_ordinary, false, 0, 107},
        {"silver", TileKind::Silver, Side::None, 3, false, season_ordinary, false, 0, 116},
        {"ruby", TileKind::Ruby, Side::None, 3, false, season_ordinary, false, 0, 118},
        {"diamond", TileKind::Diamond, Side::None, 3, false, season_ordinary, false, 0, 120},
        {"drawbridge", TileKind::Drawbridge, Side::None, 3, false, season_ordinary, false, 4, 105},
        {"door of the player", TileKind::Door, Side::Player, 0, false, season_ordinary, false, 0, 16},
        {"door of a rival", TileKind::Door, Side::Rival1, 0, false, season_ordinary, false, 0, 12},
        {"variant beyond 3", TileKind::Rock, Side::None, 6, false, season_ordinary, false, 0, 2},
        {"forge", TileKind::Forge, Side::None, 2, false, season_ordinary, false, 0, 146},
        {"grove", TileKind::Grove, Side::None, 1, true, season_winter, false, 0, 217},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedSeason season{c.season};
        Map map = filled_map(4, 4, TileKind::Floor);
        Tile& t = tile_of(map, 1, 2);
        t.k = c.kind;
        t.o = c.owner;
        t.v = c.v;
        t.rf = c.rf;
        t.rs = c.rs;
        // Left empty in the other cases, and an empty sky list reads as covered everywhere.
        if (c.sky) map.sky.assign(16, true);
        // Tiles are stored row by row, so (1, 2) on a map 4 wide is index 9.
        EXPECT_EQ(tile_top_cell(map, 2 * 4 + 1), c.cell);
    }
}

TEST(ChunkMesh, ShortSkyListLeavesTheRestCovered) {
    const ScopedMapSize size{4, 4};
    const ScopedSeason season{season_ordinary};
    Map map = filled_map(4, 4, TileKind::Floor);
    // Five entries reach indices 0 to 4. Tile 4 is the last one under open sky and gives 204; tile
    // 5 has no entry, counts as covered and gives 12.
    map.sky.assign(5, true);
    EXPECT_EQ(tile_top_cell(map, 4), 204u);
    EXPECT_EQ(tile_top_cell(map, 5), 12u);
}

TEST(ChunkMesh, ChunkBeyondTheMapIsEmpty) {
    const ScopedMapSize size{20, 20};
    const ScopedSeason season{season_ordinary};
    const Map map = filled_map(20, 20, TileKind::Rock);
    // A map 20 wide has chunk columns 0 and 1; column 2 would start at tile 32. The last pair is
    // the largest 32-bit column, whose first tile, 16 times as far, does not fit in 32 bits: it
    // must come back empty too, not wrap round onto the map.
    for (const auto [cx, cy] : {std::array<uint32_t, 2>{2, 0}, {0, 2}, {7, 7}, {0xFFFFFFFFu, 0}}) {
        SCOPED_TRACE(cx);
        const ChunkMeshSlots slots = build(map, cx, cy);
        for (const std::optional<MeshData>& slot : slots) EXPECT_FALSE(slot.has_value());
    }
}

TEST(ChunkMesh, SlotsOfAnOrdinaryChunk) {
    const ScopedMapSize size{20, 20};
    const ScopedSeason season{season_ordinary};
    Map map = filled_map(20, 20, TileKind::Floor);
    tile_of(map, 3, 3).k = TileKind::Rock;
    // The mark is what brings slot 3 into use: the outline is drawn for this one tile.
    tile_of(map, 3, 3).m = true;
    const ChunkMeshSlots slots = build(map, 0, 0);
    ASSERT_TRUE(slots[0].has_value());
    EXPECT_EQ(slots[0]->texture.id, atlas.id);
    EXPECT_FALSE(slots[1].has_value());
    ASSERT_TRUE(slots[2].has_value());
    // Id 0 instead of the atlas: walls and outlines are not textured from it.
    EXPECT_EQ(slots[2]->texture.id, 0u);
    ASSERT_TRUE(slots[3].has_value());
    EXPECT_EQ(slots[3]->texture.id, 0u);
}

TEST(ChunkMesh, LastChunkColumnStopsAtTheMapEdge) {
    const ScopedMapSize size{70, 70};
    const ScopedSeason season{season_ordinary};
    // Lairs without an upgrade draw only their floor quad: four vertices a tile.
    const Map map = filled_map(70, 70, TileKind::Lair);
    const ChunkMeshSlots slots = build(map, 4, 1);
    ASSERT_TRUE(slots[0].has_value());
    // Column 4 covers tiles 64 to 79, but the map ends after tile 69, so 6 columns by 16 rows
    // remain: 96 quads, 384 vertices.
    EXPECT_EQ(slots[0]->vertices.size(), 6u * 16u * 4u);
    float min_x = 1e9f, max_x = -1e9f, min_z = 1e9f, max_z = -1e9f;
    for (const MeshVertex& v : slots[0]->vertices) {
        min_x = std::min(min_x, v.position.x);
        max_x = std::max(max_x, v.position.x);
        min_z = std::min(min_z, v.position.z);
        max_z = std::max(max_z, v.position.z);
    }
    // Map x becomes world x and map y becomes world z. The far edges are one past the last tile,
    // 69 + 1 and 31 + 1, as a quad spans its tile from corner to corner.
    EXPECT_EQ(min_x, 64.0f);
    EXPECT_EQ(max_x, 70.0f);
    EXPECT_EQ(min_z, 16.0f);
    EXPECT_EQ(max_z, 32.0f);
}

TEST(ChunkMesh, RowsAreTheOuterLoop) {
    const ScopedMapSize size{4, 4};
    const ScopedSeason season{season_ordinary};
    const Map map = filled_map(4, 4, TileKind::Lair);
    const ChunkMeshSlots slots = build(map, 0, 0);
    ASSERT_TRUE(slots[0].has_value());
    // The first corner of tile k's quad is (x, 0, y) in walk order.
    for (size_t k = 0; k < 16; ++k) {
        // With four vertices a tile and nothing else in the slot, quad k starts at vertex 4k. Tile
        // 5 starts at vertex 20 and must lie at x = 1, z = 1; walking columns first would already
        // fail at k = 1.
        const Vec3 p = slots[0]->vertices[4 * k].position;
        EXPECT_EQ(p, (Vec3{static_cast<float>(k % 4), 0.0f, static_cast<float>(k / 4)}));
    }
}

TEST(ChunkMesh, UnexploredRockGivesOnlyLids) {
    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_ordinary};
    Map map = filled_map(16, 16, TileKind::Rock);
    // All 256 tiles have an entry here, because a tile without one would count as explored and get
    // its full wall block.
    map.explored.assign(256, false);
    tile_of(map, 4, 4).m = true;  // marked by the viewing side: a lid in its hue, still no outline
    const ScopedViewSide side{0};
    const ChunkMeshSlots slots = build(map, 0, 0);
    ASSERT_TRUE(slots[0].has_value());
    // One lid of four vertices for each tile, 1024 in all. Any side face or wall block would raise
    // the count.
    EXPECT_EQ(slots[0]->vertices.size(), 256u * 4u);
    for (const MeshVertex& v : slots[0]->vertices) {
        EXPECT_EQ(v.position.y, wall_height);
        EXPECT_EQ(normal_of(v), (Vec3{0, 1, 0}));
    }
    // The marked tile's lid is the one that is not black, so 255 lids remain.
    EXPECT_EQ(count_colour(*slots[0], rgba_bytes(0, 0, 0, 255)), 255u * 4u);
    EXPECT_FALSE(slots[1].has_value());
    EXPECT_FALSE(slots[2].has_value());
    EXPECT_FALSE(slots[3].has_value());
}

// A 3 x 3 map: tile (0, 0) unexplored floor, its east neighbour as the case says, the rest
// unexplored rock. The first tile's north and west lie beyond the map, its south is unseen.
TEST(ChunkMesh, CoverSkirtsFaceSeenOpenGround) {
    const ScopedMapSize size{3, 3};
    const ScopedSeason season{season_ordinary};
    struct Case {
        const char* name;
        TileKind east;
        bool explored;
        bool visible;
        bool skirt;
    };
    const Case cases[] = {
        {"explored floor", TileKind::Floor, true, false, true},
        {"visible but unexplored floor", TileKind::Floor, false, true, true},
        {"unseen floor", TileKind::Floor, false, false, false},
        {"explored wall", TileKind::Rock, true, false, false},
        {"explored water", TileKind::Water, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map = filled_map(3, 3, TileKind::Rock);
        tile_of(map, 0, 0).k = TileKind::Floor;
        tile_of(map, 1, 0).k = c.east;
        map.explored.assign(9, false);
        // Index 1 is tile (1, 0), the east neighbour. Either list is enough to make it seen, so
        // the two flags are set apart from each other.
        map.explored[1] = c.explored;
        map.visible.assign(9, false);
        map.visible[1] = c.visible;
        const ChunkMeshSlots slots = build(map, 0, 0);
        ASSERT_TRUE(slots[0].has_value());
        const MeshData& main = *slots[0];
        // The lid of tile (0, 0) takes vertices 0 to 3, which is why its skirt, if there is one,
        // is looked for from vertex 4.
        EXPECT_EQ(main.vertices[0].position, (Vec3{0, wall_height, 0}));
        // Skirts are the only faces reaching down to -0.3 with an outward normal.
        size_t skirt_feet = 0;
        for (const MeshVertex& v : main.vertices) {
            // The exact comparison with -0.3f works because the foot height is expected to be
            // stored unaltered. The normal (1, 0, 0) singles out faces turned east.
            if (v.position.y == -0.3f && normal_of(v) == (Vec3{1, 0, 0})) ++skirt_feet;
        }
        // A skirt is one quad with two corners at the top and two at the foot, so one skirt counts
        // as 2.
        EXPECT_EQ(skirt_feet, c.skirt ? 2u : 0u);
        if (c.skirt) {
            const MeshVertex* s = &main.vertices[4];
            // The corners run round the quad: along the top from south to north, down, then back
            // along the foot. They stand at x = 1, the border shared with the east neighbour.
            EXPECT_EQ(s[0].position, (Vec3{1, wall_height, 1}));
            EXPECT_EQ(s[1].position, (Vec3{1, wall_height, 0}));
            EXPECT_EQ(s[2].position, (Vec3{1, -0.3f, 0}));
            EXPECT_EQ(s[3].position, (Vec3{1, -0.3f, 1}));
            EXPECT_EQ(s[0].color, rgba_bytes(0, 0, 0, 255));
            // Every cover vertex takes the top cell's first texture point.
            const CellUv uv = atlas_cell_uv(tile_top_cell(map, 0));
            // Corner 2 is a foot corner; if the texture were spread over the face it would have
            // another point than the top ones.
            EXPECT_EQ(s[2].uv, (Vec2{uv.u_left, uv.v_top}));
        }
    }
}

TEST(ChunkMesh, LidColourShowsOnlyTheViewingSidesMarks) {
    const ScopedMapSize size{2, 2};
    const ScopedSeason season{season_ordinary};
    struct Case {
        bool marked;
        uint8_t mb;
        uint8_t view;
        std::array<uint8_t, 4> colour;
    };
    // A mark colours the lid only when its mb equals the viewing side: mb 2 seen by side 0 stays
    // black, seen by side 2 turns green. Sides 2, 3 and 4 have hues of their own; 7 gets the same
    // red as 0.
    const Case cases[] = {
        {true, 2, 0, rgba_bytes(0, 0, 0, 255)},
        {true, 2, 2, rgba_bytes(32, 101, 42, 255)},
        {true, 3, 3, rgba_bytes(37, 58, 107, 255)},
        {true, 4, 4, rgba_bytes(107, 91, 26, 255)},
        {true, 0, 0, rgba_bytes(107, 21, 21, 255)},
        {true, 7, 7, rgba_bytes(107, 21, 21, 255)},
        {false, 0, 0, rgba_bytes(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        // Tens are the marking side and units the viewing side, so 20 is a mark of side 2 seen by
        // side 0.
        SCOPED_TRACE(static_cast<int>(c.mb) * 10 + c.view);
        // The view side must be set before the build, since the lid's colour is fixed in the
        // vertices at that point.
        const ScopedViewSide side{c.view};
        Map map = filled_map(2, 2, TileKind::Rock);
        map.explored.assign(4, false);
        tile_of(map, 0, 0).m = c.marked;
        tile_of(map, 0, 0).mb = c.mb;
        const ChunkMeshSlots slots = build(map, 0, 0);
        ASSERT_TRUE(slots[0].has_value());
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(slots[0]->vertices[i].color, c.colour);
    }
}

TEST(ChunkMesh, TileBeyondTheExploredListIsExplored) {
    const ScopedMapSize size{4, 4};
    const ScopedSeason season{season_ordinary};
    Map map = filled_map(4, 4, TileKind::Rock);
    // One entry short of the 16 tiles: index 14 is the last that can be unexplored, and index 15
    // falls back to explored.
    map.explored.assign(15, false);
    EXPECT_TRUE(is_tile_unexplored(map, 14));
    EXPECT_FALSE(is_tile_unexplored(map, 15));
    const ChunkMeshSlots slots = build(map, 0, 0);
    ASSERT_TRUE(slots[0].has_value());
    // Fifteen lids, then the last tile's wall block (no open side: base and top only).
    EXPECT_EQ(slots[0]->vertices.size(), 15u * 4u + 4u + 16u);
    // Lids alone leave this slot empty, as the test of unexplored rock shows, so its contents come
    // from the last tile's wall.
    ASSERT_TRUE(slots[2].has_value());
}

TEST(ChunkMesh, GlowColourWarmsAndClamps) {
    struct Case {
        float shade;
        float glow;
        std::array<uint8_t, 4> colour;
    };
    // Channels are cut, not rounded: 0.5 x 255 = 127.5 gives 127. Glow raises red most and blue
    // least: shade 0.2 alone would give 51 in each channel, and glow 0.5 lifts that to 216, 122
    // and 63. Results outside 0 to 1 are clamped, and a shade that is not a number gives black,
    // since converting it straight to a byte would be undefined.
    const Case cases[] = {
        {0.0f, 0.0f, rgba_bytes(0, 0, 0, 255)},
        {0.5f, 0.0f, rgba_bytes(127, 127, 127, 255)},
        {0.2f, 0.5f, rgba_bytes(216, 122, 63, 255)},
        {2.0f, 1.0f, rgba_bytes(255, 255, 255, 255)},
        {-1.0f, 0.0f, rgba_bytes(0, 0, 0, 255)},
        {std::nanf(""), 0.0f, rgba_bytes(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shade);
        EXPECT_EQ(unpack_colour(glow_colour(c.shade, c.glow)), c.colour);
    }
}

// Walls on every other tile, each marked and open on all four sides, trees and upgraded rooms
// between them: the most geometry a chunk can take at n = 4.
TEST(ChunkMesh, WorstChunkStaysWithinSixteenBitIndices) {
    const ScopedMapSize size{16, 16};
    const ScopedSeason season{season_winter};
    Map map = filled_map(16, 16, TileKind::Rock);
    for (uint64_t y = 0; y < 16; ++y) {
        for (uint64_t x = 0; x < 16; ++x) {
            Tile& t = tile_of(map, x, y);
            // The four neighbours of a tile with an even sum all have an odd sum, so no wall
            // touches another and no side is hidden. That makes 128 walls in the chunk.
            if ((x + y) % 2 == 0) {
                t.m = true;
                continue;
            }
            // Tiles that reach this line have an odd sum. On even rows x is odd and half of them
            // become trees; on odd rows x is even, so all become lairs. The chunk gets 32 trees
            // and 96 lairs.
            t.k = (x % 4 == 1) ? TileKind::Tree : TileKind::Lair;
            t.o = Side::Player;
        }
    }
    // Needed for the count to mean anything: without an upgrade a lair gives only its floor quad.
    map.upgrades.push_back({0, 1, 255});
    const ChunkMeshSlots slots = build(map, 0, 0, 4);
    for (size_t s : {size_t{0}, size_t{2}, size_t{3}}) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(slots[s].has_value());
        // Indices are uint16_t and cannot name a vertex past 65535, so a slot that outgrew them
        // would draw the wrong triangles.
        EXPECT_LT(slots[s]->vertices.size(), max_mesh_vertices);
        expect_indices_in_range(*slots[s]);
    }
    EXPECT_LE(slots[3]->vertices.size(), outline_vertex_ceiling + 317u);
}

// Walks 16 x 16 chunks, which is a 256 x 256 map; light and glow need one value for each of its
// tiles. A failed ASSERT leaves only the function it stands in, so the caller still goes on to its
// next map state.
void expect_sound_chunks(const Map& map, const std::vector<float>& light, const std::vector<float>& glow) {
    size_t built = 0;
    for (uint32_t cy = 0; cy < 16; ++cy) {
        for (uint32_t cx = 0; cx < 16; ++cx) {
            const ChunkMeshSlots slots = build_chunk_mesh(map, light, glow, cx, cy, atlas, 3);
            EXPECT_FALSE(slots[1].has_value());
            for (const std::optional<MeshData>& slot : slots) {
                if (!slot) continue;
                ++built;
                for (const MeshVertex& v : slot->vertices) {
                    ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                                std::isfinite(v.position.z));
                    ASSERT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
                    ASSERT_TRUE(std::isfinite(v.normal.x) && std::isfinite(v.normal.y) && std::isfinite(v.normal.z) &&
                                std::isfinite(v.normal.w));
                }
                // Indices are read as triangles, three at a time; a remainder would leave a broken
                // last one.
                ASSERT_EQ(slot->indices.size() % 3, 0u);
                expect_indices_in_range(*slot);
            }
        }
    }
    // Keeps the walk from passing on nothing: the loops above check no vertex of an empty slot.
    // The bound is a total of one filled slot per chunk on average.
    EXPECT_GE(built, 256u);
}

// Every chunk of a generated free game gives finite vertices and valid indices, under its fog and
// with the fog lifted (every tile on its own path).
TEST(ChunkMesh, GeneratedFreeGameMeshesAreSound) {
    // Deliberately not the size of the generated map: start_skirmish has to put 256 in place
    // itself, which is asserted below before any chunk is built.
    const ScopedMapSize size{64, 64};
    const ScopedSeason season{season_ordinary};
    const ScopedViewSide side{0};
    FreeGameSettings settings;
    settings.map_w = 256;
    settings.map_h = 256;
    const SkirmishStart start = start_skirmish(12345, settings);
    // A copy, because the start is const and the fog is cleared further down.
    Map map = start.game.map;
    ASSERT_EQ(map_size().w, 256u);
    ASSERT_EQ(map.t.size(), 256u * 256u);
    // Light and glow that vary from tile to tile, as the view's grids do.
    std::vector<float> light(map.t.size());
    std::vector<float> glow(map.t.size());
    for (size_t i = 0; i < map.t.size(); ++i) {
        // The multiplier leaves 1 when divided by 17, and the one for glow leaves 1 when divided
        // by 11, so with a 64-bit size_t these are i % 17 and i % 11 in tenths. Tile 20 gets light
        // 0.3 and glow 0.9. Light reaches 1.6, so the clamp at full brightness is used too.
        light[i] = static_cast<float>((i * 2654435761u) % 17u) / 10.0f;
        glow[i] = static_cast<float>((i * 40503u) % 11u) / 10.0f;
    }
    {
        SCOPED_TRACE("under fog");
        expect_sound_chunks(map, light, glow);
    }
    // An empty list has no entry for any tile, and a tile without an entry counts as explored.
    map.explored.clear();
    {
        SCOPED_TRACE("without fog");
        expect_sound_chunks(map, light, glow);
    }
}

// Fixed chunks built from hand-made maps, one for each geometry path.
uint64_t fnv_bytes(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

// Every byte the renderer receives from the slots: presence, vertices, indices and texture.
uint64_t slots_digest(const ChunkMeshSlots& slots) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const std::optional<MeshData>& slot : slots) {
        const uint8_t present = slot ? 1 : 0;
        // Without this byte an empty slot would leave no trace, and the same mesh in another slot
        // would give the same digest.
        h = fnv_bytes(h, &present, 1);
        if (!slot) continue;
        for (const MeshVertex& v : slot->vertices) {
            // Fields are hashed one at a time, so padding between them, if there is any, stays
            // out. The raw bytes count: 0.0 and -0.0 compare equal as floats but give different
            // digests.
            h = fnv_bytes(h, &v.position, sizeof v.position);
            h = fnv_bytes(h, &v.uv, sizeof v.uv);
            h = fnv_bytes(h, v.color.data(), v.color.size());
            h = fnv_bytes(h, &v.normal, sizeof v.normal);
        }
        h = fnv_bytes(h, slot->indices.data(), slot->indices.size() * sizeof(uint16_t));
        h = fnv_bytes(h, &slot->texture.id, sizeof slot->texture.id);
    }
    return h;
}

// The name is more than a label: pinned_map picks the layout by it, and a name it does not know
// gives a plain floor map. The digest belongs to this name and n together.
struct PinnedChunk {
    const char* name;
    uint64_t n;
    uint64_t digest;
};

// 48 x 48 maps; chunk (1, 1) is built, so that every tile has neighbours on all sides. Light and
// glow vary from tile to tile.
Map pinned_map(const std::string& name) {
    constexpr uint64_t side = 48;
    Map map = filled_map(side, side, TileKind::Floor);
    for (uint64_t y = 0; y < side; ++y) {
        for (uint64_t x = 0; x < side; ++x) {
            Tile& t = tile_of(map, x, y);
            // Variants change from tile to tile along both axes, so a mix-up of neighbouring tiles
            // shows in the texture points.
            t.v = static_cast<uint8_t>((x * 3 + y) % 4);
            if (name == "marked checkerboard") {
                if ((x + y) % 2 != 0) continue;
                t.k = TileKind::Earth;
                t.m = true;
                // Every third column is marked by side 2 and the rest by side 0. The digests are
                // taken with side 0 viewing, so marks of both the viewing side and another one are
                // in the chunk.
                t.mb = static_cast<uint8_t>(x % 3 == 0 ? 2 : 0);
            } else if (name == "liquids and bridges") {
                // Pools in diagonal bands, with banks of floor between some of them.
                const TileKind kinds[] = {TileKind::Water,      TileKind::Water,    TileKind::Bridge, TileKind::Lava,
                                          TileKind::LavaBridge, TileKind::Obsidian, TileKind::Floor};
                // Bands three tiles wide along x, shifted by two tiles with each row. Tile (17,
                // 16) has (17 + 32) / 3 = 16, and 16 % 7 = 2 makes it a bridge.
                t.k = kinds[((x + 2 * y) / 3) % 7];
                // Scatters drawbridges over the bands, replacing whatever was there: at (16, 16)
                // the product 256 leaves 1, so the bridge of that band becomes a drawbridge.
                if ((x * y) % 5 == 1) {
                    t.k = TileKind::Drawbridge;
                    t.rs = static_cast<uint8_t>((x + y) % 8);
                }
            } else if (name == "rooms, plants and walls") {
                const TileKind kinds[] = {TileKind::Floor, TileKind::Treasury, TileKind::Farm,  TileKind::Lair,
                                          TileKind::Mushroom, TileKind::Tree,  TileKind::Shard, TileKind::Core};
                // Integer division groups the tiles in 2 x 2 blocks of one kind. Tile (18, 16) has
                // 9 + 8 = 17, and 17 % 8 = 1 makes it a treasury.
                t.k = kinds[(x / 2 + y / 2) % 8];
                t.o = Side::Player;
                t.g = 800;
                t.f = static_cast<float>((x + y) % 4);
                t.rs = static_cast<uint8_t>(x % 2);
                if ((x * 5 + y * 11) % 13 == 0) t.k = TileKind::Rock;
                // Runs after the rock line, so a tile that meets both conditions ends as gold.
                // Both keep the owner and the other fields set above.
                if ((x * 3 + y * 7) % 11 == 0) t.k = TileKind::Gold;
            }
        }
    }
    map.upgrades = {{0, 0, 3}, {0, 1, 3}, {0, 2, 2}};
    // A band of unexplored tiles with their covers, and open sky over a corner.
    map.explored.assign(side * side, true);
    for (uint64_t x = 0; x < side; ++x) map.explored[20 * side + x] = false;
    map.sky.assign(side * side, false);
    // Chunk (1, 1) covers tiles 16 to 31 both ways, so the unexplored row 20 crosses it and this
    // patch fills its last six columns and rows. Moving either outside would drop that path from
    // the digests.
    for (uint64_t y = 26; y < 32; ++y)
        for (uint64_t x = 26; x < 32; ++x) map.sky[y * side + x] = true;
    return map;
}

// Season, map size and viewing side are the caller's to set; the digest depends on them as much as
// on the map and the two grids.
uint64_t pinned_digest(const std::string& name, uint64_t n) {
    const Map map = pinned_map(name);
    std::vector<float> light(map.t.size());
    std::vector<float> glow(map.t.size());
    for (size_t i = 0; i < map.t.size(); ++i) {
        light[i] = static_cast<float>((i * 2654435761u) % 17u) / 10.0f;
        glow[i] = static_cast<float>((i * 40503u) % 11u) / 10.0f;
    }
    return slots_digest(build_chunk_mesh(map, light, glow, 1, 1, TextureId{7}, n));
}

// The builder is made faster from time to time; what it builds stays the same to the last bit of
// every vertex, index and slot. The digests were taken from the builder as first written.
TEST(ChunkMesh, BuiltMeshesKeepTheirBytes) {
    const ScopedMapSize size{48, 48};
    const ScopedSeason season{season_winter};
    const ScopedViewSide view{0};
    const PinnedChunk pinned[] = {
        {"marked checkerboard", 2, 0x4420c1540a42704eull},
        {"marked checkerboard", 3, 0x4b6fa06045a3437aull},
        {"marked checkerboard", 4, 0xe5793723e2875dc7ull},
        {"liquids and bridges", 3, 0x5ab1641c0d928b2bull},
        {"rooms, plants and walls", 2, 0xcdaf43c05562bdd6ull},
        {"rooms, plants and walls", 3, 0x879dce86ed80039bull},
        {"rooms, plants and walls", 4, 0x3fed84b3611adee6ull},
    };
    for (const PinnedChunk& chunk : pinned) {
        SCOPED_TRACE(std::string(chunk.name) + " n=" + std::to_string(chunk.n));
        // The digests cover the inputs as well: a change to pinned_map, the grids or the scopes
        // above alters them even when the builder is untouched.
        EXPECT_EQ(pinned_digest(chunk.name, chunk.n), chunk.digest);
        // Built again on the same thread: nothing a build keeps changes the next one.
        EXPECT_EQ(pinned_digest(chunk.name, chunk.n), chunk.digest);
    }
}

}  // namespace
}  // namespace bm
