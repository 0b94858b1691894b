// Tests of the chunk cache: when chunks are rebuilt, the content hash, the light and lava-glow
// grids, the settings it takes, and that no kept mesh outlives its chunk.
#include "scene/scene_cache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"
#include "model/thread_state.h"
#include "scene/picking.h"

namespace bm {
namespace {

// A floor map of the player's side without fog, every chunk on screen, and the thread's daylight
// key and viewing side as at start-up (put back afterwards).
struct Fixture {
    uint64_t w;
    uint64_t h;
    ScopedMapSize size;
    ScopedViewSide side{0};
    // Read while the members are set up, before the constructor body sets the key to 16, so the
    // destructor can put back what the thread had before the test.
    uint32_t saved_key = ambient_key();
    Game game;
    Cam cam;
    CamAnchor follow;
    ScreenMetrics screen{1280.0f, 800.0f, 1.0f};
    RecordingGfx gfx;
    // Ids 1, 2 and 3 are the lit, glow and opaque materials in that order; the drawing tests tell
    // the stages apart by them.
    SceneCache cache = new_scene_cache(Materials{{1}, {2}, {3}});
    TextureId atlas{7};

    // The size goes into the map and, through the scoped size, into the thread's state; the two
    // have to agree. The camera looks at the middle with a zoom of three times the longer side: a
    // 40 x 40 map gets target (20, 20) and zoom 120, which has the whole grid on screen.
    Fixture(uint64_t width, uint64_t height) : w(width), h(height), size(width, height) {
        set_ambient_key(16);
        game.map.w = w;
        game.map.h = h;
        game.map.t.assign(w * h, Tile{TileKind::Floor, Side::Player});
        cam.tx = static_cast<float>(w) / 2.0f;
        cam.tz = static_cast<float>(h) / 2.0f;
        cam.zoom = 3.0f * static_cast<float>(std::max(w, h));
    }
    ~Fixture() { set_ambient_key(saved_key); }

    // Row by row without a bounds check, using the width given at construction: (5, 5) on a map 40
    // wide is index 205.
    Tile& tile(uint64_t x, uint64_t y) { return game.map.t[y * w + x]; }
    Mat4 matrix() const { return screen_matrix(cam, follow, screen); }
    ChunkUpdate frame() { return update_chunks(gfx, cache, game, matrix(), screen, atlas); }
    // A hash of 0 stands for a chunk without a current mesh, which is how the tests see what was
    // invalidated or not yet built.
    std::vector<uint64_t> hashes() const {
        std::vector<uint64_t> out;
        for (const ChunkMesh& c : cache.chunks) out.push_back(c.hash);
        return out;
    }
    // Counts the kept meshes the cache holds, for comparison with those the gfx has alive. Parts
    // that share a mesh lie next to each other in the list, so a part counts when its mesh differs
    // from the one before: ids 5, 5, 8 make 2.
    size_t live_slots() const {
        size_t n = 0;
        for (const ChunkMesh& c : cache.chunks) {
            for (KeptMeshId s : c.slots) n += s.id != 0;
            for (size_t k = 0; k < c.parts.size(); ++k) n += k == 0 || c.parts[k].mesh.id != c.parts[k - 1].mesh.id;
        }
        return n;
    }
};

TEST(SceneCache, StartsEmptyWithTheMaterialsAndDefaultOptions) {
    SceneCache cache = new_scene_cache(Materials{{4}, {5}, {6}});
    EXPECT_TRUE(cache.chunks.empty());
    EXPECT_EQ(cache.grid, (ChunkGrid{0, 0}));
    EXPECT_FALSE(cache.target.has_value());
    EXPECT_EQ(cache.lit_material.id, 4u);
    EXPECT_EQ(cache.glow_material.id, 5u);
    EXPECT_EQ(cache.opaque_material.id, 6u);
    EXPECT_EQ(cache.subdivisions, 3u);
    EXPECT_EQ(cache.max_lights, 24u);
    EXPECT_EQ(cache.pixel_rows, 360u);
    EXPECT_TRUE(cache.outlines);
}

TEST(SceneCache, TwentyByTwentyTilesGiveATwoByTwoGridBuiltOnce) {
    Fixture f(20, 20);
    // Chunks are 16 tiles wide and a partly filled one counts, so 20 tiles need two each way. The
    // glow grid has one value per tile, 20 * 20 = 400.
    ChunkUpdate first = f.frame();
    EXPECT_EQ(f.cache.grid, (ChunkGrid{2, 2}));
    ASSERT_EQ(f.cache.chunks.size(), 4u);
    EXPECT_EQ(first.hashed, 4u);
    EXPECT_EQ(first.rebuilt, 4u);
    EXPECT_TRUE(first.grids_built);
    EXPECT_EQ(f.cache.glow.size(), 400u);
    for (uint64_t hash : f.hashes()) EXPECT_NE(hash, 0u);
}

TEST(SceneCache, AnUnchangedFrameBuildsNothingAndNoGrid) {
    Fixture f(40, 40);
    // The lava puts values other than 0 into the glow grid, so comparing it after the second frame
    // means something.
    f.tile(5, 5).k = TileKind::Lava;
    f.frame();
    std::vector<float> glow = f.cache.glow;
    // The address is kept besides the values, since equal values would also come out of a grid
    // computed afresh into new memory.
    const float* glow_data = f.cache.glow.data();
    size_t calls = f.gfx.calls.size();

    ChunkUpdate again = f.frame();
    // The chunks are hashed again although nothing changed, since the hash is how a change is
    // found; what is saved is the rebuild.
    EXPECT_EQ(again.hashed, 9u);
    EXPECT_EQ(again.rebuilt, 0u);
    EXPECT_FALSE(again.grids_built);
    EXPECT_EQ(f.gfx.calls.size(), calls);  // no upload, no free
    EXPECT_EQ(f.cache.glow.data(), glow_data);
    EXPECT_EQ(f.cache.glow, glow);
}

TEST(SceneCache, DaylightKeyFollowsTheShownWeather) {
    struct Case {
        uint8_t shown;
        float level;
        uint32_t key;
    };
    // The key moves in whole steps, so levels 0.5 and 0.51 share key 14 and a slight change of
    // weather rebuilds nothing. Weather 3 at level 0 leaves the full 16. NaN and a level of 1000
    // both end at 0, values that a plain conversion to an unsigned number could not take.
    const Case cases[] = {
        {0, 1.0f, 16}, {1, 0.5f, 14}, {1, 0.51f, 14}, {2, 1.0f, 13}, {3, 1.0f, 7},
        {3, 0.0f, 16}, {1, std::nanf(""), 0}, {3, 1000.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << int{c.shown} << " level " << c.level);
        Weather weather;
        weather.shown = c.shown;
        weather.level = c.level;
        EXPECT_EQ(daylight_key(weather), c.key);
    }
}

TEST(SceneCache, RainMovesTheKeyAndRebuildsEveryChunkOnScreenButASmallChangeDoesNot) {
    Fixture f(40, 40);
    f.frame();
    // The test changes the weather alone; the frame works out the key from it and stores it in the
    // thread's state. Going from 16 to 14 outdates the whole 3 x 3 grid and the light grid with
    // it.
    f.game.weather.shown = 1;
    f.game.weather.level = 0.5f;
    ChunkUpdate rain = f.frame();
    EXPECT_EQ(ambient_key(), 14u);
    EXPECT_EQ(rain.rebuilt, 9u);
    EXPECT_TRUE(rain.grids_built);

    f.game.weather.level = 0.51f;
    EXPECT_EQ(f.frame().rebuilt, 0u);
}

TEST(SceneCache, ASideSwapAndASwapBackEachInvalidateEveryChunk) {
    Fixture f(40, 40);
    f.frame();
    f.game.cur_owner = Side::Rival1;
    ChunkUpdate swap = f.frame();
    EXPECT_EQ(view_side(), 2u);
    EXPECT_EQ(swap.rebuilt, 9u);
    // Meshes of the earlier side are not kept for later, so swapping back costs a full rebuild
    // too. The frame takes the view side from the current owner: Player gives 0, Rival1 gives 2
    // and None gives 7.
    f.game.cur_owner = Side::Player;
    ChunkUpdate back = f.frame();
    EXPECT_EQ(view_side(), 0u);
    EXPECT_EQ(back.rebuilt, 9u);
    f.game.cur_owner = Side::None;
    EXPECT_EQ(f.frame().rebuilt, 9u);
    EXPECT_EQ(view_side(), 7u);
}

TEST(SceneCache, ChunksOffScreenAreNeitherHashedNorBuiltAndKeepTheirHash) {
    Fixture f(64, 64);
    // Looks at the middle of chunk (0, 0) from close by, so part of the 4 x 4 grid falls outside
    // the view.
    f.cam.tx = 8.0f;
    f.cam.tz = 8.0f;
    f.cam.zoom = 6.0f;
    ChunkUpdate update = f.frame();
    Mat4 m = f.matrix();
    uint32_t on_screen = 0;
    for (int32_t cy = 0; cy < 4; ++cy)
        for (int32_t cx = 0; cx < 4; ++cx) {
            // Called with chunk coordinates, not tiles. A chunk it rejects must still have hash 0,
            // so that it gets built when it comes into view.
            bool shown = tile_on_screen(m, f.screen, cx, cy);
            on_screen += shown;
            EXPECT_EQ(f.cache.chunks[static_cast<size_t>(cy * 4 + cx)].hash != 0, shown) << cx << "," << cy;
        }
    // Both bounds matter: with none or all 16 chunks on screen, the loop above would not have met
    // both kinds.
    ASSERT_GT(on_screen, 0u);
    ASSERT_LT(on_screen, 16u);
    EXPECT_EQ(update.hashed, on_screen);
    EXPECT_EQ(update.rebuilt, on_screen);
}

// Pairs of tile states on one tile of a chunk: whether the chunk's hash tells them apart.
TEST(SceneCache, HashSeesTheFillStateOnlyWhereTheMeshShowsIt) {
    // A pair that differs must change the hash, or the chunk would go on showing an old mesh. A
    // pair that does not must leave it, or the chunk would be rebuilt for nothing.
    struct Case {
        const char* name;
        Tile before;
        Tile after;
        bool differs;
    };
    auto treasury = [](int32_t g) { return Tile{.k = TileKind::Treasury, .o = Side::Player, .g = g}; };
    auto farm = [](float growth) { return Tile{.k = TileKind::Farm, .o = Side::Player, .f = growth}; };
    auto mushroom = [](float growth) { return Tile{.k = TileKind::Mushroom, .f = growth}; };
    // Fill states are reduced to what is shown. Gold counts one by one from 11 to 500, so 60 and
    // 61 differ while 0 and 10, or 500 and 1049, are the same. Farm growth counts in whole steps:
    // 1.2 and 1.9 are both 1, and 2.0 is 2. Gold on a floor, dig hits, reservations and bed owners
    // leave the hash as it is.
    const Case cases[] = {
        {"gold beyond a full heap", treasury(500), treasury(1049), false},
        {"gold too little for a heap", treasury(0), treasury(10), false},
        {"a heap appears", treasury(10), treasury(11), true},
        {"a heap grows by one gold", treasury(60), treasury(61), true},
        {"a heap fills up", treasury(499), treasury(500), true},
        {"treasure kind", treasury(100), Tile{.k = TileKind::Treasury, .o = Side::Player, .g = 100, .rs = 1}, true},
        {"farm growth within a crop", farm(1.2f), farm(1.9f), false},
        {"farm growth to the next crop", farm(1.9f), farm(2.0f), true},
        {"mushroom growth within a stage", mushroom(0.5f), mushroom(0.45f), false},
        {"mushroom fully grown", mushroom(0.3f), mushroom(0.0f), true},
        {"gold on a floor", Tile{.k = TileKind::Floor, .g = 0}, Tile{.k = TileKind::Floor, .g = 400}, false},
        {"dig mark", Tile{.k = TileKind::Earth}, Tile{.k = TileKind::Earth, .m = true}, true},
        {"marking side", Tile{.k = TileKind::Earth, .m = true, .mb = 0},
         Tile{.k = TileKind::Earth, .m = true, .mb = 3}, true},
        {"reinforced", Tile{.k = TileKind::Earth}, Tile{.k = TileKind::Earth, .rf = true}, true},
        {"drawbridge raised", Tile{.k = TileKind::Drawbridge}, Tile{.k = TileKind::Drawbridge, .rs = 1}, true},
        {"owner", Tile{.k = TileKind::Floor, .o = Side::Player}, Tile{.k = TileKind::Floor, .o = Side::Hero}, true},
        {"texture variant", Tile{.k = TileKind::Floor, .v = 0}, Tile{.k = TileKind::Floor, .v = 2}, true},
        {"door locked", Tile{.k = TileKind::Door}, Tile{.k = TileKind::Door, .rs = 1}, true},
        {"dig hits", Tile{.k = TileKind::Earth, .h = 6.0f}, Tile{.k = TileKind::Earth, .h = 1.0f}, false},
        {"reserved", Tile{.k = TileKind::Floor, .r = 0}, Tile{.k = TileKind::Floor, .r = 4}, false},
        {"bed taken", Tile{.k = TileKind::Lair, .b = 0}, Tile{.k = TileKind::Lair, .b = 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(32, 32);
        // Tile (20, 20) lies in chunk (1, 1), since 20 / 16 rounds down to 1. The hash is taken
        // straight from the map, so no frame has to be built for a row.
        f.tile(20, 20) = c.before;
        uint64_t before = chunk_hash(f.game.map, 1, 1);
        f.tile(20, 20) = c.after;
        EXPECT_EQ(chunk_hash(f.game.map, 1, 1) != before, c.differs);
    }
}

// A heap follows its gold from 11 to 500: every deposit in that range rebuilds the chunk, one
// into a full heap does not.
TEST(SceneCache, AGoldDepositRebuildsTheChunkWhileTheHeapGrows) {
    Fixture f(32, 32);
    f.tile(20, 20) = Tile{.k = TileKind::Treasury, .o = Side::Player, .g = 120};
    f.frame();
    f.tile(20, 20).g = 121;
    // The tile lies within three tiles of chunk (1, 1) only.
    EXPECT_EQ(f.frame().rebuilt, 1u);
    f.tile(20, 20).g = 500;
    EXPECT_EQ(f.frame().rebuilt, 1u);
    // At 900 the heap counts as full just as at 500, so the hash stands.
    f.tile(20, 20).g = 900;
    EXPECT_EQ(f.frame().rebuilt, 0u);
}

TEST(SceneCache, HashSeesSightSkyAndUpgrades) {
    Fixture f(32, 32);
    // With fog lists present, a tile counts as shown when it is explored or in sight. Index 5 is
    // tile (5, 0), inside chunk (0, 0).
    f.game.map.explored.assign(32 * 32, true);
    f.game.map.visible.assign(32 * 32, false);
    uint64_t seen = chunk_hash(f.game.map, 0, 0);
    f.game.map.explored[5] = false;
    uint64_t unexplored = chunk_hash(f.game.map, 0, 0);
    EXPECT_NE(unexplored, seen);
    f.game.map.visible[5] = true;
    EXPECT_EQ(chunk_hash(f.game.map, 0, 0), seen);  // in sight now counts as shown
    f.game.map.sky.assign(32 * 32, false);
    f.game.map.sky[5] = true;
    EXPECT_NE(chunk_hash(f.game.map, 0, 0), seen);
    uint64_t sky = chunk_hash(f.game.map, 0, 0);
    // The map is all floor, yet the entry changes the hash: the upgrade list goes in whatever
    // rooms are near.
    f.game.map.upgrades.push_back({0, 1, 2});
    EXPECT_NE(chunk_hash(f.game.map, 0, 0), sky);
    EXPECT_NE(chunk_hash(f.game.map, 1, 1), chunk_hash(f.game.map, 0, 0));
}

// The near area reaches three tiles beyond the chunk: on a 20 x 20 map chunk (1, 1) covers
// tiles 16 to 19 and sees tile 13 but not tile 12 (whose owner changes no glow).
TEST(SceneCache, NearAreaEndsThreeTilesBeyondTheChunk) {
    Fixture f(20, 20);
    uint64_t base = chunk_hash(f.game.map, 1, 1);
    // The changes add up: (12, 12) keeps its new owner while (13, 13) is tested, which works
    // because the first check shows the hash still equal to base. The near area begins at 16 - 3 =
    // 13.
    f.tile(12, 12).o = Side::Hero;
    EXPECT_EQ(chunk_hash(f.game.map, 1, 1), base);
    f.tile(13, 13).o = Side::Hero;
    EXPECT_NE(chunk_hash(f.game.map, 1, 1), base);
}

// The whole hash of a 1 x 1 map of Rock without fog lists: 483 positions off the map (255),
// the one tile (kind 0, shown: the sight code's bit 42) in row order, then one glow-reach step
// for the wall (9).
TEST(SceneCache, HashOfASingleTileMapIsTheWrittenSequence) {
    Fixture f(1, 1);
    f.tile(0, 0) = Tile{.k = TileKind::Rock};
    uint64_t h = 0x14650fb0739d0383ull;
    // The order of FNV-1a: xor the value in, then multiply by the 64-bit prime. A step depends on
    // the one before, so the same values in another order give another hash. A change to what
    // chunk_hash feeds in has to be repeated here.
    auto step = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    // From -3 to 18 is the chunk's 16 tiles with three more on either side: 22 x 22 = 484
    // positions, one of them on the map.
    for (int y = -3; y <= 18; ++y)
        for (int x = -3; x <= 18; ++x) step(x == 0 && y == 0 ? uint64_t{1} << 42 : 255);
    step(9);
    EXPECT_EQ(chunk_hash(f.game.map, 0, 0), h);
}

// A drawbridge over lava at (40, 40) lights tiles up to ten away: the chunks whose 16 tiles come
// within ten of it, (1..3, 1..3), are rebuilt; the rest of the 5 x 5 grid is not.
TEST(SceneCache, ADrawbridgeOverLavaReachesEveryChunkWithinTenTiles) {
    Fixture f(80, 80);
    // Starts without the lava bit, so the first frame builds chunks without glow and the bit alone
    // then brings the light.
    f.tile(40, 40) = Tile{.k = TileKind::Drawbridge, .o = Side::Player};
    f.frame();
    std::vector<uint64_t> before = f.hashes();
    f.tile(40, 40).rs = rs_over_lava_bit;
    ChunkUpdate update = f.frame();
    EXPECT_EQ(update.rebuilt, 9u);
    std::vector<uint64_t> after = f.hashes();
    for (int32_t cy = 0; cy < 5; ++cy)
        for (int32_t cx = 0; cx < 5; ++cx) {
            // A chunk covers 16 * cx to 16 * cx + 15, widened here by ten each way. For cx = 1
            // that is 6 to 41, which holds 40, and cx = 3 begins at 38. But cx = 0 ends at 25 and
            // cx = 4 begins at 54, so both miss.
            bool near = 16 * cx - 10 <= 40 && 40 <= 16 * cx + 25 && 16 * cy - 10 <= 40 && 40 <= 16 * cy + 25;
            size_t i = static_cast<size_t>(cy * 5 + cx);
            EXPECT_EQ(after[i] != before[i], near) << cx << "," << cy;
        }
    EXPECT_FLOAT_EQ(f.cache.glow[40 * 80 + 40], 1.0f);
    // Nine tiles away still glows and ten gets exactly 0, so the widening by ten covers the lit
    // tiles.
    EXPECT_GT(f.cache.glow[40 * 80 + 49], 0.0f);
    EXPECT_EQ(f.cache.glow[40 * 80 + 50], 0.0f);
}

TEST(LavaGlow, StepsOfTenAndFourteenUpToOneHundred) {
    ScopedMapSize size(16, 16);
    Map map;
    map.w = map.h = 16;
    map.t.assign(16 * 16, Tile{TileKind::Floor});
    map.t[0].k = TileKind::Lava;
    // Glow at cost c is (1 - c / 100) to the power 1.6, with 10 for a straight step and 14 for a
    // diagonal one. (7, 7) takes seven diagonals, cost 98; (8, 7) adds a straight step, which
    // makes 108 and is past the limit.
    std::vector<float> glow = lava_glow_grid(map);
    auto at = [&](int x, int y) { return glow[static_cast<size_t>(y) * 16 + static_cast<size_t>(x)]; };
    EXPECT_FLOAT_EQ(at(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(at(1, 0), std::pow(0.9f, 1.6f));
    EXPECT_FLOAT_EQ(at(1, 1), std::pow(1.0f - 0.14f, 1.6f));
    EXPECT_NEAR(at(9, 0), std::pow(0.1f, 1.6f), 1e-6f);
    EXPECT_EQ(at(10, 0), 0.0f);  // at the limit
    EXPECT_EQ(at(11, 0), 0.0f);
    EXPECT_NEAR(at(7, 7), std::pow(0.02f, 1.6f), 1e-6f);  // 98
    EXPECT_EQ(at(8, 7), 0.0f);                           // 108
}

TEST(LavaGlow, WallsAreLitButPassNoLightOn) {
    ScopedMapSize size(5, 3);
    Map map;
    map.w = 5;
    map.h = 3;
    map.t.assign(15, Tile{TileKind::Floor});
    // The wall fills column 1 from top to bottom, so light has no way round it. The last column is
    // four steps from the lava, well within reach, so the dark there is the wall's doing.
    for (int y = 0; y < 3; ++y) map.t[static_cast<size_t>(y) * 5 + 1].k = TileKind::Rock;
    map.t[5].k = TileKind::Obsidian;  // (0, 1)
    std::vector<float> glow = lava_glow_grid(map);
    EXPECT_FLOAT_EQ(glow[6], std::pow(0.9f, 1.6f));  // the wall beside it
    for (int y = 0; y < 3; ++y)
        for (int x = 2; x < 5; ++x) EXPECT_EQ(glow[static_cast<size_t>(y) * 5 + static_cast<size_t>(x)], 0.0f);
}

// Uniform maps stay uniform under smoothing, so each row shows one tile's own light.
TEST(LightGrid, OwnLightOfATile) {
    struct Case {
        const char* name;
        Tile tile;
        bool sky;
        uint32_t key;
        std::vector<RoomUpgrade> upgrades;
        float light;
    };
    // A step of the key is a tenth of sky light: 16 gives 1.6 and 14 gives 1.4. Sky replaces the
    // owner's light, it does not add to it. An upgrade raises the light by a quarter per level
    // above 1, so level 3 gives 1.5 and level 2 gives 1.25, taken from the first entry whose side
    // and room match. An unowned lair has no light to raise, so it stays at 0.
    const Case cases[] = {
        {"player floor", Tile{TileKind::Floor, Side::Player}, false, 16, {}, 1.0f},
        {"hero floor", Tile{TileKind::Floor, Side::Hero}, false, 16, {}, 0.6f},
        {"rival floor", Tile{TileKind::Floor, Side::Rival3}, false, 16, {}, 1.0f},
        {"unowned floor", Tile{TileKind::Floor}, false, 16, {}, 0.0f},
        {"owned rock", Tile{TileKind::Rock, Side::Player}, false, 16, {}, 0.0f},
        {"clear sky", Tile{TileKind::Rock}, true, 16, {}, 1.6f},
        {"rainy sky", Tile{TileKind::Floor, Side::Player}, true, 14, {}, 1.4f},
        {"lair at level 3", Tile{TileKind::Lair, Side::Player}, false, 16, {{0, 1, 3}}, 1.5f},
        {"another side's upgrade", Tile{TileKind::Lair, Side::Player}, false, 16, {{2, 1, 3}}, 1.0f},
        {"first matching upgrade", Tile{TileKind::Altar, Side::Rival1}, false, 16, {{2, 13, 2}, {2, 13, 4}}, 1.25f},
        {"upgrade of a dark room", Tile{TileKind::Lair}, false, 16, {{255, 1, 3}}, 0.0f},
        {"core", Tile{TileKind::Core}, false, 16, {}, 1.0f},
        {"lava", Tile{TileKind::Lava}, false, 16, {}, 0.8f},
        {"drawbridge over lava", Tile{.k = TileKind::Drawbridge, .rs = rs_over_lava_bit}, false, 16, {}, 0.8f},
        {"drawbridge over water", Tile{TileKind::Drawbridge}, false, 16, {}, 0.0f},
        {"grove", Tile{TileKind::Grove}, false, 16, {}, 0.45f},
        {"glowing mushroom", Tile{.k = TileKind::Mushroom, .rs = 1}, false, 16, {}, 0.45f},
        {"plain mushroom", Tile{TileKind::Mushroom}, false, 16, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMapSize size(4, 4);
        Map map;
        map.w = map.h = 4;
        map.t.assign(16, c.tile);
        if (c.sky) map.sky.assign(16, true);
        map.upgrades = c.upgrades;
        std::vector<float> grid = light_grid(map, c.key);
        ASSERT_EQ(grid.size(), 16u);
        for (float v : grid) EXPECT_NEAR(v, c.light, 1e-5f);
    }
}

// One lit tile in the dark: two passes keep 0.85 of 0.85 on it and spread light two tiles.
TEST(LightGrid, TwoSmoothingPasses) {
    ScopedMapSize size(7, 7);
    Map map;
    map.w = map.h = 7;
    map.t.assign(49, Tile{TileKind::Floor});
    map.t[3 * 7 + 3].o = Side::Player;
    std::vector<float> grid = light_grid(map, 16);
    // The tile keeps 0.85 of its light per pass and gets none back from its neighbours, so two
    // passes leave 0.7225. Light moves one tile per pass: two tiles away gets some from the
    // second, three tiles away stays exactly 0.
    EXPECT_FLOAT_EQ(grid[3 * 7 + 3], 0.85f * 0.85f);
    EXPECT_GT(grid[3 * 7 + 5], 0.0f);
    EXPECT_EQ(grid[3 * 7 + 6], 0.0f);
    EXPECT_EQ(grid[0], 0.0f);
}

TEST(SceneCache, SettingsPickWallSegmentsAndPixelRows) {
    struct Case {
        uint8_t wall_detail;
        uint16_t pixel_rows;
        uint64_t subdivisions;
        uint32_t rows;
    };
    // Wall detail 1 to 3 gives one segment more than its number. Values outside the allowed ones
    // fall back to the start-up values, not to the nearest allowed one: detail 255 gives 3
    // segments and 720 rows give 360.
    const Case cases[] = {
        {1, 270, 2, 270}, {2, 360, 3, 360}, {3, 480, 4, 480}, {0, 300, 3, 360}, {4, 0, 3, 360}, {255, 720, 3, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wall detail " << int{c.wall_detail} << " rows " << c.pixel_rows);
        SceneCache cache;
        Settings s;
        s.wall_detail = c.wall_detail;
        s.pixel_rows = c.pixel_rows;
        // Neither this nor the outline setting is the start-up value (24 and true), so the checks
        // below show that both are taken over.
        s.max_lights = 8;
        s.outlines = false;
        apply_scene_settings(cache, s);
        EXPECT_EQ(cache.subdivisions, c.subdivisions);
        EXPECT_EQ(cache.pixel_rows, c.rows);
        EXPECT_EQ(cache.max_lights, 8u);
        EXPECT_FALSE(cache.outlines);
    }
}

TEST(SceneCache, AWallDetailChangeZeroesEveryHashAndTheSameDetailKeepsThem) {
    Fixture f(40, 40);
    f.frame();
    Settings s;
    s.wall_detail = 2;  // 3 segments, as at start-up
    apply_scene_settings(f.cache, s);
    for (uint64_t hash : f.hashes()) EXPECT_NE(hash, 0u);
    s.wall_detail = 3;
    apply_scene_settings(f.cache, s);
    EXPECT_EQ(f.cache.subdivisions, 4u);
    // The call gets no gfx, so it cannot free or upload anything. It zeroes the hashes, and the
    // next frame, which has a gfx, rebuilds the chunks.
    for (uint64_t hash : f.hashes()) EXPECT_EQ(hash, 0u);
    EXPECT_EQ(f.frame().rebuilt, 9u);
}

TEST(SceneCache, AHundredRebuildsLeakNoKeptMesh) {
    Fixture f(40, 40);
    for (int round = 0; round < 100; ++round) {
        // Walks along row 20 and comes back to column 0 in round 40, so tiles are also flipped
        // back. A flip changes the hash, which makes the frame replace meshes.
        Tile& t = f.tile(static_cast<uint64_t>(round % 40), 20);
        t.o = t.o == Side::Player ? Side::Hero : Side::Player;
        f.frame();
        ASSERT_EQ(f.gfx.kept_mesh_count(), f.live_slots()) << round;
    }
    size_t uploads = 0;
    // Handle 0 marks an upload that kept no mesh, so there is no free to match it.
    for (const GfxCall& c : f.gfx.calls) uploads += c.op == GfxOp::UploadMesh && c.handle != 0;
    EXPECT_GT(uploads, 100u);
    EXPECT_EQ(uploads - f.gfx.count(GfxOp::FreeMesh), f.gfx.kept_mesh_count());
}

TEST(SceneCache, ANewMapSizeFreesEveryOldMesh) {
    Fixture f(40, 40);
    f.frame();
    // Ids from the old grid's slots. Meshes held through parts are not in this set; the count
    // against live_slots further down covers them.
    std::set<uint32_t> old;
    for (const ChunkMesh& c : f.cache.chunks)
        for (KeptMeshId s : c.slots)
            if (s.id) old.insert(s.id);
    ASSERT_FALSE(old.empty());
    {
        ScopedMapSize bigger(70, 20);
        // The map's sides and its tiles change together with the scoped size. The fixture's own w
        // stays 40, so its tile() does not fit this map.
        f.game.map.w = 70;
        f.game.map.h = 20;
        f.game.map.t.assign(70 * 20, Tile{TileKind::Floor, Side::Player});
        f.frame();
        EXPECT_EQ(f.cache.grid, (ChunkGrid{5, 2}));
        std::set<uint32_t> freed;
        for (const GfxCall& c : f.gfx.calls)
            if (c.op == GfxOp::FreeMesh) freed.insert(c.handle);
        for (uint32_t id : old) EXPECT_TRUE(freed.count(id)) << id;
        EXPECT_EQ(f.gfx.kept_mesh_count(), f.live_slots());
    }
    // The cache holds ids, not the meshes themselves, so the release goes through the gfx, which
    // must then have none left.
    free_chunk_meshes(f.gfx, f.cache);
    EXPECT_EQ(f.gfx.kept_mesh_count(), 0u);
    EXPECT_TRUE(f.cache.chunks.empty());
}

TEST(SceneCache, AnEmptyMapMakesNoChunks) {
    Fixture f(0, 0);
    ChunkUpdate update = f.frame();
    EXPECT_TRUE(f.cache.chunks.empty());
    EXPECT_EQ(update.hashed, 0u);
}

// Slots filled by hand, so that the order does not depend on what the builder makes.
struct DrawFixture : Fixture {
    // Builds the 2 x 2 grid in the normal way, then frees what the builder made and gives each
    // slot a small quad under an id of its own. With the parts gone, a chunk's main mesh is drawn
    // from slot 0. The record is cleared last, so that a test sees its own calls from index 0.
    // Another frame() is not needed after this.
    DrawFixture() : Fixture(32, 32) {
        frame();
        MeshData quad;
        quad.vertices.resize(4);
        quad.indices = {0, 1, 2, 0, 2, 3};
        for (ChunkMesh& c : cache.chunks) {
            for (const ChunkPart& part : c.parts) gfx.free_mesh(part.mesh);
            c.parts.clear();
            for (KeptMeshId& s : c.slots) {
                gfx.free_mesh(s);
                s = gfx.upload_mesh(quad);
            }
        }
        gfx.calls.clear();
    }
    std::vector<uint32_t> drawn() const {
        std::vector<uint32_t> out;
        for (const GfxCall& c : gfx.calls)
            if (c.op == GfxOp::DrawKeptMesh) out.push_back(c.handle);
        return out;
    }
};

TEST(ChunkDrawing, GlowStageDrawsDetailPlacesOneAndOutlinesOfTheChunksOnScreenInListOrder) {
    DrawFixture f;
    f.cam.tx = f.cam.tz = 8.0f;
    f.cam.zoom = 4.0f;
    const Mat4 m = f.matrix();
    // Each chunk's glow slots cover its own 16 x 16 tiles.
    for (int32_t i = 0; i < 4; ++i) {
        const float x = 16.0f * static_cast<float>(i % 2), z = 16.0f * static_cast<float>(i / 2);
        // Set by hand because the quads have no real place, and the glow stage tests these bounds
        // against the screen. Chunk 3 is column 1, row 1 and covers 16 to 32 both ways.
        f.cache.chunks[static_cast<size_t>(i)].glow_bounds = {{x, 0.0f, z}, {x + 16.0f, 1.0f, z + 16.0f}};
    }
    draw_chunk_glow_meshes(f.gfx, f.cache, m, f.screen);
    ASSERT_FALSE(f.gfx.calls.empty());
    EXPECT_EQ(f.gfx.calls[0].op, GfxOp::UseMaterial);
    EXPECT_EQ(f.gfx.calls[0].handle, 2u);
    std::vector<uint32_t> expected;
    size_t shown = 0;
    for (const ChunkMesh& c : f.cache.chunks) {
        if (!box_on_screen(m, f.screen, c.glow_bounds)) continue;
        ++shown;
        // Slot 2 comes first, and it is the one left out when outlines are off, as the second half
        // checks.
        for (int s : {2, 1, 3}) expected.push_back(c.slots[static_cast<size_t>(s)].id);
    }
    EXPECT_EQ(f.drawn(), expected);
    EXPECT_GT(shown, 0u);
    EXPECT_LT(shown, 4u);  // a chunk off screen draws nothing

    f.gfx.calls.clear();
    f.cache.outlines = false;
    draw_chunk_glow_meshes(f.gfx, f.cache, m, f.screen);
    expected.clear();
    for (const ChunkMesh& c : f.cache.chunks)
        if (box_on_screen(m, f.screen, c.glow_bounds))
            for (int s : {1, 3}) expected.push_back(c.slots[static_cast<size_t>(s)].id);
    EXPECT_EQ(f.drawn(), expected);
}

TEST(ChunkDrawing, LitStageDrawsTheMainSlotOfChunksOnScreen) {
    DrawFixture f;
    f.cam.tx = f.cam.tz = 8.0f;
    f.cam.zoom = 4.0f;
    Mat4 m = f.matrix();
    draw_chunk_main_meshes(f.gfx, f.cache, m, f.screen);
    ASSERT_FALSE(f.gfx.calls.empty());
    EXPECT_EQ(f.gfx.calls[0].op, GfxOp::UseMaterial);
    EXPECT_EQ(f.gfx.calls[0].handle, 1u);
    std::vector<uint32_t> expected;
    for (int32_t cy = 0; cy < 2; ++cy)
        for (int32_t cx = 0; cx < 2; ++cx) {
            // Visibility goes by the chunk's place in the grid here, not by the glow bounds.
            uint32_t id = f.cache.chunks[static_cast<size_t>(cy * 2 + cx)].slots[0].id;
            if (id && tile_on_screen(m, f.screen, cx, cy)) expected.push_back(id);
        }
    EXPECT_EQ(f.drawn(), expected);
    EXPECT_FALSE(expected.empty());
    EXPECT_LT(expected.size(), 4u);
}

// Pieces are one draw only when they share their mesh, their lights and their kind: no mask of
// up to 32 lights (the most a mask holds) can be taken for another mesh's, or another kind's.
TEST(ChunkDrawing, APieceGroupKeyTellsEveryMeshLightMaskAndKindApart) {
    struct Parts {
        uint32_t mesh;
        uint32_t lights;
        bool solid;
    };
    std::vector<Parts> parts;
    // The ids reach into the top bits, so a key that packs id, mask and kind into too few bits
    // would make two entries equal.
    for (uint32_t mesh : {1u, 2u, 3u, 0x80000000u, 0xffffffffu})
        for (bool solid : {false, true}) {
            parts.push_back({mesh, 0, solid});
            for (uint32_t bit = 0; bit < 32; ++bit) {
                parts.push_back({mesh, uint32_t{1} << bit, solid});
                // For bit 4 this is the low five bits, 31, where the line above gives 16. The
                // shifts stay within 0 to 31, as a 32-bit value requires. For bit 0 both lines
                // give 1, which puts equal entries into the list and so tests the equal case as
                // well.
                parts.push_back({mesh, ~uint32_t{0} >> (31 - bit), solid});
            }
        }
    const auto key = [](const Parts& p) { return piece_group_key(KeptMeshId{p.mesh}, p.lights, p.solid); };
    for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b) {
            const Parts& pa = parts[a];
            const Parts& pb = parts[b];
            const bool same = pa.mesh == pb.mesh && pa.lights == pb.lights && pa.solid == pb.solid;
            SCOPED_TRACE(testing::Message() << "mesh " << pa.mesh << " lights " << pa.lights << " solid " << pa.solid
                                            << " against mesh " << pb.mesh << " lights " << pb.lights << " solid "
                                            << pb.solid);
            EXPECT_EQ(key(pa) == key(pb), same);
            // Equal keys need equal hashes for a hash table to find them. Unequal keys may share a
            // hash, so nothing is asked of those.
            if (same) {
                EXPECT_EQ(PieceGroupKeyHash{}(key(pa)), PieceGroupKeyHash{}(key(pb)));
            }
        }
}

TEST(ChunkDrawing, TheMainMeshIsKeptInPiecesEachInItsOrderDrawnNearestFirstWithTheLightsThatReachIt) {
    Fixture f(16, 16);
    for (uint64_t x = 0; x < 16; ++x) f.tile(x, 9).k = TileKind::Water;  // a river across row 9
    f.frame();
    ASSERT_EQ(f.cache.chunks.size(), 1u);
    const ChunkMesh& chunk = f.cache.chunks[0];
    EXPECT_EQ(chunk.slots[0].id, 0u);
    ASSERT_GE(chunk.parts.size(), 16u);
    // Every built triangle is in exactly one part; each part keeps the built order; each part's
    // triangles have their middles in one piece of 4 columns by 2 rows.
    const ChunkMeshSlots built = build_chunk_mesh(f.game.map, light_grid(f.game.map, 16), f.cache.glow, 0, 0,
                                                  f.atlas, f.cache.subdivisions);
    using Triangle = std::array<Vec3, 3>;
    // Orders triangles corner by corner, x before y before z. It serves for sorting and, when
    // neither of two comes before the other, as equality.
    const auto less = [](const Triangle& a, const Triangle& b) {
        for (size_t k = 0; k < 3; ++k) {
            if (a[k].x != b[k].x) return a[k].x < b[k].x;
            if (a[k].y != b[k].y) return a[k].y < b[k].y;
            if (a[k].z != b[k].z) return a[k].z < b[k].z;
        }
        return false;
    };
    std::vector<Triangle> want;
    for (size_t i = 0; i + 2 < built[0]->indices.size(); i += 3)
        want.push_back({built[0]->vertices[built[0]->indices[i]].position,
                        built[0]->vertices[built[0]->indices[i + 1]].position,
                        built[0]->vertices[built[0]->indices[i + 2]].position});
    std::vector<Triangle> got;
    size_t liquid_parts = 0;
    for (const ChunkPart& part : chunk.parts) {
        const GfxCall* upload = nullptr;
        // Takes the last upload under that id, in case an id was given out more than once. The
        // pointer stays good as long as the record is not changed.
        for (const GfxCall& c : f.gfx.calls)
            if (c.op == GfxOp::UploadMesh && c.handle == part.mesh.id) upload = &c;
        ASSERT_NE(upload, nullptr);
        std::vector<Triangle> own;
        ASSERT_LE(part.first_index + part.index_count, upload->indices.size());
        for (size_t i = part.first_index; i + 2 < part.first_index + part.index_count; i += 3)
            own.push_back({upload->vertices[upload->indices[i]].position,
                           upload->vertices[upload->indices[i + 1]].position,
                           upload->vertices[upload->indices[i + 2]].position});
        ASSERT_FALSE(own.empty());
        const auto piece = [](const Triangle& t) {
            // Rounds the middle of a triangle down to a cell 2 wide in x and 1 deep in z: middle
            // (5.1, 9.4) gives (2, 9). The floor comes before the cast because a cast alone would
            // turn -0.1 into 0.
            return std::pair<int, int>{static_cast<int>(std::floor((t[0].x + t[1].x + t[2].x) / 3.0f / 2.0f)),
                                       static_cast<int>(std::floor((t[0].z + t[1].z + t[2].z) / 3.0f / 1.0f))};
        };
        size_t at = 0;  // where in the built order the part's last triangle was found
        for (const Triangle& t : own) {
            EXPECT_EQ(piece(t), piece(own[0]));
            while (at < want.size() && (less(want[at], t) || less(t, want[at]))) ++at;
            EXPECT_LT(at, want.size()) << "a part's triangles are out of the built order";
            // Moves past the match, so one built triangle cannot serve two of the part's. The
            // search does not go back, which makes this a check of order and not just of content.
            ++at;
            // x and z may touch the bounds, but y must lie strictly inside, so even a flat piece
            // needs a box with some height.
            for (const Vec3& p : t)
                EXPECT_TRUE(p.x >= part.bounds.low.x && p.x <= part.bounds.high.x && p.z >= part.bounds.low.z &&
                            p.z <= part.bounds.high.z && p.y > part.bounds.low.y && p.y < part.bounds.high.y);
        }
        got.insert(got.end(), own.begin(), own.end());
        liquid_parts += !part.solid;
    }
    std::sort(want.begin(), want.end(), less);
    std::sort(got.begin(), got.end(), less);
    // A lost or doubled triangle would change the length or the content of the sorted list, so
    // equality means that the parts split the mesh without gaps or overlap.
    EXPECT_TRUE(got == want);
    EXPECT_GE(liquid_parts, 1u);  // the river's pieces draw with the full lit material
    EXPECT_LT(liquid_parts, chunk.parts.size());

    // Drawn nearest the eye first, each with its own lights: a light over row 0 at column 2
    // reaches only the pieces around it. Pieces of one mesh with the same lights and kind are one
    // draw, a run of the mesh's indices as arranged for the frame.
    f.cache.lights.count = 1;
    f.cache.lights.positions[0] = {2.0f, 0.5f, 0.5f, 1.0f};
    f.cache.lights.colours[0] = {1.0f, 1.0f, 1.0f, 1.0f};
    f.gfx.calls.clear();
    draw_chunk_main_meshes(f.gfx, f.cache, f.matrix(), f.screen);
    // The pieces a draw covers, in the order of their runs; empty unless they fill it exactly.
    const auto pieces_drawn = [&chunk](const GfxCall& c) {
        // Reads the parts as the last draw left them, since drawing can move their index runs. It
        // therefore has to be called before the next draw.
        std::vector<const ChunkPart*> out;
        for (const ChunkPart& p : chunk.parts)
            if (p.mesh.id == c.handle && p.first_index >= c.first_index &&
                p.first_index + p.index_count <= c.first_index + c.index_count)
                out.push_back(&p);
        std::sort(out.begin(), out.end(), [](const ChunkPart* a, const ChunkPart* b) {
            return a->first_index < b->first_index;
        });
        // Guards against a gap in the run or a piece cut in two: pieces of 30 and 30 in a draw of
        // 90 indices add up to 60, and the list comes back empty.
        size_t filled = 0;
        for (const ChunkPart* p : out) filled += p->index_count;
        if (filled != c.index_count) out.clear();
        return out;
    };
    // The triangles a draw shows, read from the mesh as it was when drawn.
    const auto triangles_of = [](const GfxCall& c) {
        std::vector<Triangle> out;
        for (size_t i = c.first_index; i + 2 < c.first_index + c.index_count; i += 3)
            out.push_back({c.vertices[c.indices[i]].position, c.vertices[c.indices[i + 1]].position,
                           c.vertices[c.indices[i + 2]].position});
        return out;
    };
    std::vector<std::pair<const GfxCall*, float>> drawn;  // each draw with the light count it had
    // Starts at a value no light count has, so a draw made before LightCount is set matches
    // neither 0 nor 1.
    float count = -1.0f;
    for (const GfxCall& c : f.gfx.calls) {
        if (c.op == GfxOp::SetUniform && c.name == "LightCount") count = c.value;
        if (c.op == GfxOp::DrawKeptMesh) drawn.push_back({&c, count});
    }
    const ViewAxis axis = view_axis();
    const auto towards_eye = [&axis](const ChunkPart& p) {
        const WorldBox& b = p.bounds;
        // Low plus high is twice the centre. The factor can stay, since these values are compared
        // with each other and not with a distance; the larger one is nearer the eye.
        return (b.low.x + b.high.x) * axis.x + (b.low.y + b.high.y) * axis.y + (b.low.z + b.high.z) * axis.z;
    };
    float last_group = std::numeric_limits<float>::infinity();
    size_t lit = 0, pieces = 0;
    std::vector<Triangle> shown;
    std::set<std::pair<bool, float>> kinds;  // (solid, lights) of each draw: no two alike
    for (const auto& [call, lights] : drawn) {
        const std::vector<const ChunkPart*> own = pieces_drawn(*call);
        ASSERT_FALSE(own.empty()) << "a draw does not cover whole pieces";
        EXPECT_TRUE(kinds.insert({own[0]->solid, lights}).second) << "pieces with the same lights took two draws";
        // Groups by their nearest piece; the pieces of one nearest first.
        EXPECT_LE(towards_eye(*own[0]), last_group);
        last_group = towards_eye(*own[0]);
        for (size_t k = 0; k < own.size(); ++k) {
            const ChunkPart& part = *own[k];
            EXPECT_EQ(part.solid, own[0]->solid);
            if (k > 0) {
                EXPECT_LE(towards_eye(part), towards_eye(*own[k - 1]));
            }
            // The distance from the light to the box's nearest point, against its reach of 1.
            const WorldBox& b = part.bounds;
            // The gap on an axis is 0 inside the box and otherwise the distance to the nearer
            // side: with the light at x = 2, a box from 4 to 6 gives 2 and one from 1 to 3 gives
            // 0.
            const float dx = std::max({b.low.x - 2.0f, 0.0f, 2.0f - b.high.x});
            const float dy = std::max({b.low.y - 0.5f, 0.0f, 0.5f - b.high.y});
            const float dz = std::max({b.low.z - 0.5f, 0.0f, 0.5f - b.high.z});
            const float gap = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Between 1 and 1.02 either answer passes, which leaves room for rounding at the edge
            // of the reach.
            if (gap < 1.0f) {
                EXPECT_EQ(lights, 1.0f);
            }
            if (gap > 1.02f) {
                EXPECT_EQ(lights, 0.0f);
            }
            lit += lights == 1.0f;
        }
        pieces += own.size();
        const std::vector<Triangle> t = triangles_of(*call);
        shown.insert(shown.end(), t.begin(), t.end());
    }
    // Every piece drawn once, the mesh's triangles all there, in a handful of draws.
    EXPECT_EQ(pieces, chunk.parts.size());
    std::sort(shown.begin(), shown.end(), less);
    EXPECT_TRUE(shown == want);
    // Solid or liquid, lit or unlit: two by two kinds make four draws at the most.
    EXPECT_LE(drawn.size(), 4u);
    EXPECT_GE(lit, 1u);
    EXPECT_LT(lit, chunk.parts.size() / 4);
    // The lit material gets the whole list back for the units.
    EXPECT_EQ(count, 1.0f);
    EXPECT_EQ(f.gfx.calls.back().op, GfxOp::SetUniform);

    // The same lights again: the arrangement stands, no index is uploaded. A light moved over
    // to column 12 groups the pieces anew.
    const auto arranged = [&f] {
        size_t n = 0;
        for (const GfxCall& c : f.gfx.calls) n += c.op == GfxOp::UpdateMeshIndices;
        return n;
    };
    // This ends the life of the call pointers in drawn, which the rest of the test does not use.
    f.gfx.calls.clear();
    draw_chunk_main_meshes(f.gfx, f.cache, f.matrix(), f.screen);
    EXPECT_EQ(arranged(), 0u);
    f.cache.lights.positions[0] = {12.0f, 0.5f, 12.5f, 1.0f};
    f.gfx.calls.clear();
    draw_chunk_main_meshes(f.gfx, f.cache, f.matrix(), f.screen);
    EXPECT_GE(arranged(), 1u);
    f.cache.lights.positions[0] = {2.0f, 0.5f, 0.5f, 1.0f};

    // With the written-out materials, each solid piece draws with the one for its light step,
    // given that step's whole arrays; the river's pieces keep the looping lit material.
    for (size_t k = 0; k < light_steps.size(); ++k) {
        // Ids from 100 and from 200 keep the two sets apart, so a chunk drawn with a figure
        // material would fail the check on 100 + step.
        f.cache.lit_solid_steps[k] = MaterialId{static_cast<uint32_t>(100 + k)};
        f.cache.lit_figure_steps[k] = MaterialId{static_cast<uint32_t>(200 + k)};
    }
    f.cache.all_light_steps = true;
    f.gfx.calls.clear();
    draw_chunk_main_meshes(f.gfx, f.cache, f.matrix(), f.screen);
    // Materials and uniforms hold until they are set again, so the loop follows them call by call
    // and checks them when it meets a draw.
    uint32_t material = 0;
    size_t written = 0, steps_used = 0;
    std::vector<size_t> lights_by_step(light_steps.size(), 0);
    for (const GfxCall& c : f.gfx.calls) {
        if (c.op == GfxOp::UseMaterial) material = c.handle;
        if (c.op == GfxOp::SetUniform && c.name == "LightPos") written = c.values.size();
        if (c.op == GfxOp::SetUniform && c.name == "LightCount") count = c.value;
        if (c.op != GfxOp::DrawKeptMesh) continue;
        const std::vector<const ChunkPart*> own = pieces_drawn(c);
        ASSERT_FALSE(own.empty());
        const ChunkPart* part = own[0];
        if (!part->solid) {
            EXPECT_EQ(material, 1u);
            continue;
        }
        // The light count set for this draw picks the step, and the step decides both the material
        // id and the length of the position array.
        const size_t step = light_step_index(static_cast<size_t>(count));
        EXPECT_EQ(material, 100u + step);
        // A step of 0 lights has no positions, so there is no length to compare.
        if (light_steps[step] > 0) {
            EXPECT_EQ(written, light_steps[step]);
        }
        ++steps_used;
    }
    EXPECT_GE(steps_used, 1u);
}

}  // namespace
}  // namespace bm
