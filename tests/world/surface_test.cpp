// surface: the wall and its openings, the sky, the land rules, tunnels and units on closed ground.
#include "world/surface.h"

#include "base/numeric.h"
#include "model/units.h"
#include "world/newgame.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::blank_game;
using test::tile;

// Runs generate_surface on small hand-filled maps and reads back the tiles, sky flags and units it
// leaves. Each test sets the core and any special tiles or units before the call, since the
// generator works on the game it is given. The sky flags locate everything else: wall_east takes
// the last column before the sky, and the checks on the wall, openings and tunnels count from that
// column. blank_game does not fill the sky flags, so sky and wall_east are meaningful only after
// generation.
bool sky(const Game& g, int32_t x, int32_t y) { return g.map.sky[static_cast<size_t>(y) * g.map.w + static_cast<size_t>(x)]; }

// The wall's east column of a row: the first column under the sky, less one.
int32_t wall_east(const Game& g, int32_t y) {
    for (int32_t x = 0; x < static_cast<int32_t>(g.map.w); ++x)
        if (sky(g, x, y)) return x - 1;
    // A row with no sky gives -1, the same as a row whose column 0 is already under the sky.
    return -1;
}

TEST(Surface, WallSkyAndOpenings) {
    for (uint64_t h : {64u, 256u}) {
        SCOPED_TRACE(h);
        Game g = blank_game(72, h, TileKind::Earth);
        g.map.core = {11, 20};
        // The opening count grows with the height: 64 rows ask for 3 openings and 256 rows for 6.
        generate_surface(g, 4242, static_cast<uint32_t>(h / 64 + 2), 0.5f);
        int32_t gaps = 0;
        bool in_gap = false;
        for (int32_t y = 2; y < static_cast<int32_t>(h) - 2; ++y) {
            const int32_t e = wall_east(g, y);
            EXPECT_GE(e, 33);
            EXPECT_LE(e, 39);
            for (int32_t x = 0; x < e - 1; ++x) EXPECT_FALSE(sky(g, x, y));
            EXPECT_FALSE(sky(g, e - 1, y));
            EXPECT_FALSE(sky(g, e, y));
            for (int32_t x = e + 1; x < 72; ++x) EXPECT_TRUE(sky(g, x, y));
            const bool open = tile(g, e, y).k == TileKind::Floor;
            // The wall is two columns thick, and both must hold the same kind in a row, so an
            // opening goes right through.
            EXPECT_EQ(tile(g, e - 1, y).k, tile(g, e, y).k);
            // Counts an opening at its first open row only. If rows 10 to 12 are open, row 10 adds
            // one and rows 11 and 12 add nothing.
            if (open && !in_gap) ++gaps;
            in_gap = open;
        }
        EXPECT_EQ(gaps, static_cast<int32_t>(h / 64 + 2));
    }
}

TEST(Surface, LandRules) {
    Game g = blank_game(128, 128, TileKind::Earth);
    g.map.core = {11, 60};
    for (int32_t y = 40; y < 50; ++y)
        for (int32_t x = 100; x < 110; ++x) tile(g, x, y).k = TileKind::Lava;
    tile(g, 90, 90).k = TileKind::Obsidian;
    generate_surface(g, 99, 4, 0.5f);
    size_t trees = 0, rocks = 0;
    for (int32_t y = 2; y < 126; ++y)
        for (int32_t x = 72; x < 126; ++x) {
            const Tile& t = tile(g, x, y);
            EXPECT_NE(t.k, TileKind::Lava);
            if (t.k == TileKind::Tree) {
                ++trees;
                // 13 and 7 both leave 1 when divided by 3, so this keeps trees off tiles where x +
                // y is a multiple of 3. At (72, 3) the sum is 543, remainder 0, and no tree may
                // stand; at (73, 3) it is 550, remainder 1, and one may.
                EXPECT_NE((13 * y + 7 * x) % 3, 0);
                EXPECT_EQ(t.h, 6.0f);
            }
            rocks += t.k == TileKind::Rock;
        }
    EXPECT_EQ(tile(g, 105, 45).k, TileKind::Water);
    EXPECT_EQ(tile(g, 90, 90).k, TileKind::Water);
    EXPECT_GT(trees, 0u);
    EXPECT_GT(rocks, 0u);
    // The outer two rows and columns are kept.
    for (int32_t y = 0; y < 128; ++y) EXPECT_EQ(tile(g, 127, y).k, TileKind::Rock);
    for (int32_t x = 70; x < 127; ++x) EXPECT_EQ(tile(g, x, 1).k, TileKind::Earth);

    // The setup must match the first game tile for tile, because the fingerprint covers the whole
    // map; a change to one copy has to be made in the other.
    Game again = blank_game(128, 128, TileKind::Earth);
    again.map.core = {11, 60};
    for (int32_t y = 40; y < 50; ++y)
        for (int32_t x = 100; x < 110; ++x) tile(again, x, y).k = TileKind::Lava;
    tile(again, 90, 90).k = TileKind::Obsidian;
    generate_surface(again, 99, 4, 0.5f);
    EXPECT_EQ(test::map_fingerprint(again.map), test::map_fingerprint(g.map));
}

TEST(Surface, TunnelsRunWestToTheFirstOpenTile) {
    Game g = blank_game(96, 64, TileKind::Earth);
    g.map.core = {11, 20};
    // A steel column across the path of every tunnel shows that digging leaves steel in place and
    // carries on beyond it.
    for (int32_t y = 0; y < 64; ++y) tile(g, 20, y).k = TileKind::Steel;
    generate_surface(g, 3, 3, 0.5f);
    int32_t tunnels = 0;
    for (int32_t y = 2; y < 62; ++y) {
        const int32_t e = wall_east(g, y);
        // The tile just west of the two-column wall was Earth, so Floor here marks a row with a
        // tunnel.
        if (tile(g, e - 2, y).k != TileKind::Floor) continue;
        ++tunnels;
        for (int32_t x = 3; x <= e - 2; ++x) {
            const TileKind want = x == 20 ? TileKind::Steel : TileKind::Floor;
            EXPECT_EQ(tile(g, x, y).k, want) << x << "," << y;
        }
        // No tile to the west is open on this map, so the tunnel runs on to column 3 and column 2
        // stays Earth.
        EXPECT_EQ(tile(g, 2, y).k, TileKind::Earth);
    }
    EXPECT_EQ(tunnels, 3);
}

TEST(Surface, HeroGroundGetsAClearingAndUnitsLeaveClosedGround) {
    Game g = blank_game(96, 96, TileKind::Earth);
    g.map.core = {11, 20};
    tile(g, 80, 50).o = Side::Hero;
    tile(g, 80, 50).k = TileKind::Floor;
    spawn_unit(g, UnitKind::Dwarf, false, 2, 60.5f, 30.5f);
    spawn_unit(g, UnitKind::Bat, false, 2, 61.5f, 31.5f);
    generate_surface(g, 17, 3, 0.5f);
    // The clearing reaches three tiles each way from the hero tile at (80, 50), a square of 7 by
    // 7.
    for (int32_t y = 47; y <= 53; ++y)
        for (int32_t x = 77; x <= 83; ++x) {
            const TileKind k = tile(g, x, y).k;
            EXPECT_TRUE(k != TileKind::Tree && k != TileKind::Rock) << x << "," << y;
        }
    // The dwarf stands on walkable ground again whatever the land became.
    const Ent& d = g.ents[0];
    EXPECT_TRUE(d.alive);
    EXPECT_TRUE(walkable_at(g.map.t, to_i32(d.x), to_i32(d.y)));
    // A fraction of exactly 0.5 means the unit stands at the centre of its tile, whether or not it
    // was moved. Float holds 0.5 exactly, so equality is fine here.
    EXPECT_EQ(d.x - static_cast<float>(to_i32(d.x)), 0.5f);
}

TEST(Surface, AUnitOnTheNewWallStepsToItsFirstWalkableNeighbour) {
    Game probe = blank_game(96, 96, TileKind::Floor);
    probe.map.core = {11, 20};
    // A trial run finds where the wall will land. The real run below must use the same size, core,
    // seed and settings, or the unit would not start on the wall.
    generate_surface(probe, 23, 3, 0.5f);
    int32_t row = -1;
    for (int32_t y = 10; y < 86 && row < 0; ++y)
        if (tile(probe, wall_east(probe, y), y).k == TileKind::Rock) row = y;
    ASSERT_GE(row, 0);
    const int32_t e = wall_east(probe, row);

    Game g = blank_game(96, 96, TileKind::Floor);
    g.map.core = {11, 20};
    spawn_unit(g, UnitKind::Ogre, false, 1, static_cast<float>(e) + 0.5f, static_cast<float>(row) + 0.5f);
    // A path is given beforehand so that the check at the end can see it dropped when the unit is
    // moved.
    g.ents[0].path = {5, 6};
    generate_surface(g, 23, 3, 0.5f);
    // The order is part of the rule: north, east, south, west, then north-east, south-east,
    // south-west, north-west. The first walkable one wins, so reordering these changes the
    // expected tile.
    const int32_t dxs[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    const int32_t dys[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    int32_t first = -1;
    for (int32_t d = 0; d < 8 && first < 0; ++d)
        if (walkable_at(g.map.t, e + dxs[d], row + dys[d])) first = d;
    ASSERT_GE(first, 0);
    const Ent& u = g.ents[0];
    EXPECT_TRUE(u.alive);
    EXPECT_EQ(u.x, static_cast<float>(e + dxs[first]) + 0.5f);
    EXPECT_EQ(u.y, static_cast<float>(row + dys[first]) + 0.5f);
    EXPECT_TRUE(u.path.empty());
}

}  // namespace
}  // namespace bm
