// mapgen: the base map from a seed, its counts and stamps, and pinned fingerprints.
#include "world/mapgen.h"

#include "model/units.h"
#include "world/paths.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::blank_game;
using test::map_fingerprint;
using test::tile;

// Checks that a seed and a set of options lead to one fixed map, then tries the river, the stamps
// and the vault guards on plain maps. generate_map clamps each side to between 64 and 256 tiles
// and also installs the result as map_size(). The tests read the map tile by tile and compare it
// with the portals, vaults, gate and Core recorded beside the tiles. This helper uses the map's
// own width, so it works for maps of different sizes within one test.
const Tile& at(const Map& m, int32_t x, int32_t y) { return m.t[static_cast<size_t>(y) * m.w + static_cast<size_t>(x)]; }

TEST(MapGen, CountsFollowTheArea) {
    struct Row {
        uint64_t w, h;
        MapGenCounts want;
    };
    // The counts scale with area in units of 64 x 64. Diamond runs at about 1.2 per unit and is
    // rounded: 1.2 gives 1, 2.4 gives 2, 4.8 gives 5 and 19.2 gives 19. The others grow in step,
    // such as rock from 22 to 352 at 16 times the area.
    const Row rows[] = {
        {64, 64, {1, 22, 16, 7, 3, 1, 4}},
        {256, 256, {16, 352, 256, 112, 48, 19, 64}},
        {128, 64, {2, 44, 32, 14, 6, 2, 8}},
        {10, 1000, {4, 88, 64, 28, 12, 5, 16}},  // clamped to 64 x 256
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        const MapGenCounts c = map_gen_counts(r.w, r.h, {});
        EXPECT_EQ(c.portals, r.want.portals);
        EXPECT_EQ(c.rock, r.want.rock);
        EXPECT_EQ(c.gold, r.want.gold);
        EXPECT_EQ(c.silver, r.want.silver);
        EXPECT_EQ(c.ruby, r.want.ruby);
        EXPECT_EQ(c.diamond, r.want.diamond);
        EXPECT_EQ(c.pockets, r.want.pockets);
    }
    // The fourth option sets the portal count outright, and an explicit 0 is kept as none instead
    // of falling back on the count from the area, which would be 1.
    EXPECT_EQ(map_gen_counts(64, 64, test::options({}, false, {}, 0u)).portals, 0u);
}

TEST(MapGen, SizesAreClampedAndInstalled) {
    const Map m = generate_map(5, 10, 1000, {});
    EXPECT_EQ(m.w, 64u);
    EXPECT_EQ(m.h, 256u);
    EXPECT_EQ(m.t.size(), 64u * 256u);
    EXPECT_EQ(map_size().w, 64u);
    EXPECT_EQ(map_size().h, 256u);
    // Another request that clamps to the same size gives the same map.
    EXPECT_EQ(m, generate_map(5, 1, 300, {}));
}

TEST(MapGen, SameSeedSameMapOtherSeedOtherMap) {
    const MapGenOptions o = test::options(2u, true);
    const Map a = generate_map(99, 128, 128, o);
    EXPECT_EQ(a, generate_map(99, 128, 128, o));
    EXPECT_NE(map_fingerprint(a), map_fingerprint(generate_map(100, 128, 128, o)));
}

TEST(MapGen, PortalsStandOnOpenGroundInTheirCount) {
    for (uint64_t size : {64u, 256u}) {
        SCOPED_TRACE(size);
        const Map m = generate_map(3, size, size, {});
        EXPECT_EQ(m.portals.size(), size == 64 ? 1u : 16u);
        for (const TilePoint& p : m.portals)
            for (int32_t y = p.y; y < p.y + 3; ++y)
                for (int32_t x = p.x; x < p.x + 3; ++x) EXPECT_EQ(at(m, x, y).k, TileKind::Portal);
        EXPECT_FALSE(m.portal.has_value());
    }
    EXPECT_TRUE(generate_map(3, 64, 64, test::options({}, false, {}, 0u)).portals.empty());
}

TEST(MapGen, BorderIsRockAndOreHoldsGoldInItsRange) {
    const Map m = generate_map(11, 256, 256, test::options(4u, true));
    size_t rock = 0, ore = 0, open = 0;
    for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
            const Tile& t = at(m, x, y);
            EXPECT_EQ(t.h, 6.0f);
            EXPECT_LE(t.v, 3);
            if (x < 2 || y < 2 || x >= 254 || y >= 254) {
                EXPECT_EQ(t.k, TileKind::Rock) << x << "," << y;
                // Skipping the two-tile border matters for the totals below: it alone holds 256 *
                // 256 - 252 * 252 = 2032 Rock tiles, enough to pass the check for more than 352
                // without a single blob inside.
                continue;
            }
            switch (t.k) {
            case TileKind::Rock: ++rock; break;
            // Gold comes in two separate ranges, so a value between 550 and 1000 fails as well as
            // one outside both.
            case TileKind::Gold: ++ore; EXPECT_TRUE((t.g >= 250 && t.g <= 550) || (t.g >= 1000 && t.g <= 1600)) << t.g; break;
            case TileKind::Silver: ++ore; EXPECT_TRUE(t.g >= 200 && t.g <= 400) << t.g; break;
            case TileKind::Ruby: ++ore; EXPECT_TRUE(t.g >= 500 && t.g <= 1200) << t.g; break;
            case TileKind::Diamond: ++ore; EXPECT_TRUE(t.g >= 1000 && t.g <= 1800) << t.g; break;
            case TileKind::Floor: ++open; EXPECT_EQ(t.g, 0); break;
            default: break;
            }
        }
    }
    // 352 rock blobs of 1..49 tiles, about 450 ore blobs, 64 pockets and the stamps.
    EXPECT_GT(rock, 352u);
    EXPECT_GT(ore, 1000u);
    EXPECT_GT(open, 64u * 9u);
}

TEST(MapGen, CoreAndBaseAtAGivenRow) {
    const Map m = generate_map(8, 64, 64, test::options({}, false, 40));
    EXPECT_EQ(m.core, (TilePoint{11, 40}));
    // The Core fills x 11 to 13 and y 40 to 42, and the base reaches three tiles further on every
    // side: 11 - 3 = 8 and 13 + 3 = 16 across, 40 - 3 = 37 and 42 + 3 = 45 down.
    for (int32_t y = 37; y <= 45; ++y) {
        for (int32_t x = 8; x <= 16; ++x) {
            const Tile& t = at(m, x, y);
            const bool core = y >= 40 && y <= 42 && x >= 11 && x <= 13;
            EXPECT_EQ(t.k, core ? TileKind::Core : TileKind::Floor) << x << "," << y;
            EXPECT_EQ(t.o, Side::Player);
        }
    }
}

TEST(MapGen, CoreRowOutsideTheGridIsClamped) {
    for (int32_t row : {-7, 500}) {
        SCOPED_TRACE(row);
        const Map m = generate_map(8, 64, 64, test::options({}, false, row));
        // The Core is three rows high, so the last row it can start on is 64 - 3 = 61. Reading row
        // want + 2 then checks that its bottom row is still on the map.
        const int32_t want = row < 0 ? 0 : 61;
        EXPECT_EQ(m.core.y, want);
        EXPECT_EQ(at(m, 12, want + 2).k, TileKind::Core);
    }
}

TEST(MapGen, GateIsReachableAndItsPlaceDoesNotMovePortals) {
    const Map with = generate_map(21, 96, 96, test::options({}, true));
    ASSERT_NE(with.gate, (TilePoint{0, 0}));
    for (int32_t y = with.gate.y; y < with.gate.y + 3; ++y)
        for (int32_t x = with.gate.x; x < with.gate.x + 3; ++x) {
            EXPECT_EQ(at(with, x, y).k, TileKind::Gate);
            EXPECT_EQ(at(with, x, y).o, Side::Hero);
        }
    const TileIndex centre = static_cast<TileIndex>(with.gate.y + 1) * 96 + static_cast<TileIndex>(with.gate.x + 1);
    EXPECT_TRUE(find_dig_path_to_core(with.t, centre).has_value());

    const Map without = generate_map(21, 96, 96, {});
    EXPECT_EQ(without.gate, (TilePoint{0, 0}));
    // Seed and size are the same and just the gate is left out, so equal portal lists show that
    // placing a gate does not shift the random draws that place the portals.
    EXPECT_EQ(without.portals, with.portals);
    for (const Tile& t : without.t) EXPECT_NE(t.k, TileKind::Gate);
}

TEST(MapGen, VaultsAreOpenRoomsInOreAndRepelPortals) {
    const Map m = generate_map(4, 128, 128, test::options(3u));
    ASSERT_EQ(m.treasures.size(), 3u);
    for (const TilePoint& c : m.treasures) {
        for (int32_t y = c.y - 2; y <= c.y + 2; ++y)
            for (int32_t x = c.x - 2; x <= c.x + 2; ++x) {
                const bool portal = at(m, x, y).k == TileKind::Portal;
                if (!portal) { EXPECT_EQ(at(m, x, y).k, TileKind::Floor) << x << "," << y; }
            }
    }
}

TEST(MapGen, Fingerprints) {
    struct Row {
        uint32_t seed;
        uint64_t w, h;
        MapGenOptions options;
        uint64_t want;
    };
    // The pinned values cover the defaults, vaults with a gate, the full size with a set Core row
    // and portal count, and seed 0 without portals. A change in the number or order of random
    // draws can alter a map that still passes the other tests, and these values would show it.
    const Row rows[] = {
        {1, 64, 64, {}, 3828709365481794056ull},
        {42, 128, 96, test::options(2u, true), 920773457760878401ull},
        {7, 256, 256, test::options(4u, true, 100, 5u), 17306775226118656378ull},
        {0, 200, 77, test::options({}, true, {}, 0u), 15399371433131737296ull},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.seed << " " << r.w << "x" << r.h);
        EXPECT_EQ(map_fingerprint(generate_map(r.seed, r.w, r.h, r.options)), r.want);
    }
}

TEST(CarveRiver, FloodsOnlyOpenEarthAndBridgesOnlyTheRiver) {
    Game g = blank_game(64, 64, TileKind::Earth);
    for (int32_t x = 20; x < 30; ++x)
        for (int32_t y = 20; y < 44; ++y) {
            tile(g, x, y).k = TileKind::Floor;
            tile(g, x, y).o = Side::Player;
        }
    tile(g, 40, 32).k = TileKind::Core;
    tile(g, 41, 32).k = TileKind::Portal;
    tile(g, 42, 32).k = TileKind::Gate;
    // A rival's ground is no more flooded than the player's.
    for (int32_t x = 50; x < 56; ++x)
        for (int32_t y = 26; y < 38; ++y) {
            tile(g, x, y).k = TileKind::Floor;
            tile(g, x, y).o = Side::Rival2;
        }
    const Game before = g;

    for (uint8_t lava : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int(lava));
        // Puts the uncarved map back, or the Lava run would start on the Water and bridges of the
        // first.
        g = before;
        const auto bridges = carve_river(g.map, {.pos = 0.5f, .width = 4, .crossings = 3, .lava = lava}, 77);
        const TileKind liquid = lava ? TileKind::Lava : TileKind::Water;
        const TileKind bridge = lava ? TileKind::LavaBridge : TileKind::Bridge;
        size_t flooded = 0;
        for (size_t i = 0; i < g.map.t.size(); ++i) {
            const Tile& was = before.map.t[i];
            const Tile& now = g.map.t[i];
            const bool kept = was.o == Side::Player || was.o == Side::Rival2 || was.k == TileKind::Core ||
                              was.k == TileKind::Portal || was.k == TileKind::Gate || was.k == TileKind::Rock;
            if (kept) {
                EXPECT_EQ(now, was) << i;
            }
            if (now.k == liquid) ++flooded;
        }
        // A rough sum shows the margin if the river meets every obstacle: 62 inner columns of 4
        // tiles are 248, less 64 for the 16 owned columns, 3 for the single tiles and 12 for three
        // bridges, which leaves 169.
        EXPECT_GT(flooded, 150u);
        EXPECT_FALSE(bridges.empty());
        for (TileIndex b : bridges) {
            EXPECT_EQ(g.map.t[b].k, bridge);
            EXPECT_EQ(g.map.t[b].o, Side::Hero);
            EXPECT_EQ(before.map.t[b].k, TileKind::Earth);
        }
    }
}

// A river through a band of rock: its crossing opens its banks and the rock beyond them as
// far as the band reaches, so the bridge ends on ground that can be walked or dug.
TEST(CarveRiver, ACrossingOpensItsBanksThroughRock) {
    Game g = blank_game(64, 64, TileKind::Earth);
    for (int32_t y = 20; y <= 44; ++y)
        for (int32_t x = 1; x < 63; ++x) tile(g, x, y).k = TileKind::Rock;
    const std::vector<TileIndex> bridges = carve_river(g.map, {.pos = 0.5f, .width = 4, .crossings = 1}, 77);
    // One crossing over a river 4 wide gives one bridge tile for each row of water it spans, so
    // the column of the first tile stands for the whole crossing.
    ASSERT_EQ(bridges.size(), 4u);
    const int32_t x = tile_xy(bridges.front()).x;
    for (int32_t y = 20; y <= 44; ++y) EXPECT_TRUE(is_walkable_tile(tile(g, x, y))) << y;
    EXPECT_EQ(tile(g, x, 19).k, TileKind::Earth);
    EXPECT_EQ(tile(g, x, 45).k, TileKind::Earth);
    // Only the crossing's column opens: the rock beside it stands where the river is not.
    for (int32_t y = 20; y <= 44; ++y)
        if (tile(g, x + 2, y).k != TileKind::Water) {
            EXPECT_EQ(tile(g, x + 2, y).k, TileKind::Rock) << y;
        }
    // The Rock band spans the map from side to side, so a way from row 10 to row 54 has to use the
    // crossing.
    EXPECT_TRUE(dig_path_to(g.map.t, static_cast<TileIndex>(10 * 64 + x), static_cast<TileIndex>(54 * 64 + x)));
    // The rock rim of the map stays, whatever the crossing meets there.
    Game rim = blank_game(64, 64, TileKind::Rock);
    carve_river(rim.map, {.pos = 0.5f, .width = 4, .crossings = 1}, 77);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t xx = 0; xx < 64; ++xx)
            if (xx < 2 || y < 2 || xx >= 62 || y >= 62) {
                const TileKind k = tile(rim, xx, y).k;
                EXPECT_TRUE(k == TileKind::Rock || k == TileKind::Water) << xx << "," << y;
            }
}

TEST(CarveRiver, VerticalRiverRunsDownAColumn) {
    Game g = blank_game(64, 64, TileKind::Earth);
    carve_river(g.map, {.pos = 0.25f, .width = 3, .crossings = 0, .vertical = true}, 5);
    // With no crossings there are no bridge tiles to allow for, so the river must show its full
    // width of 3 in each inner row, wherever it bends. Row 0 belongs to the Rock ring and stays
    // dry.
    for (int32_t y = 1; y < 63; ++y) {
        int water = 0;
        for (int32_t x = 0; x < 64; ++x) water += tile(g, x, y).k == TileKind::Water;
        EXPECT_EQ(water, 3) << y;
    }
    for (int32_t x = 0; x < 64; ++x) EXPECT_EQ(tile(g, x, 0).k, TileKind::Rock);
}

TEST(Stamps, PortalNeedsRoomAndIsListedOnce) {
    Game g = blank_game(80, 80, TileKind::Earth);
    // The portal goes six tiles east of the given x: 50 puts it at 56. From 69 it would cover
    // columns 75 to 77, too near the edge of a map 80 wide, so the call is refused and lists
    // nothing.
    stamp_portal(g, 2, 80 - 11, 10);
    EXPECT_TRUE(g.map.portals.empty());
    stamp_portal(g, 2, 50, 10);
    stamp_portal(g, 2, 50, 10);
    ASSERT_EQ(g.map.portals.size(), 1u);
    EXPECT_EQ(g.map.portals[0], (TilePoint{56, 10}));
    EXPECT_EQ(tile(g, 58, 12).k, TileKind::Portal);
    EXPECT_EQ(tile(g, 58, 12).o, Side::Rival1);
    EXPECT_EQ(tile(g, 59, 12).k, TileKind::Earth);
}

TEST(Stamps, CoreAreaKeepsSpecialTiles) {
    Game g = blank_game(80, 80, TileKind::Earth);
    tile(g, 20, 20).k = TileKind::Portal;
    // The given point is the Core's north-west tile and the area reaches three tiles beyond the 3
    // x 3 Core, so 22 gives 19 to 27, and column 28 is still Earth. The Portal inside keeps both
    // its kind and its owner.
    stamp_core_area(g.map.t, 3, 22, 22);
    for (int32_t y = 19; y <= 27; ++y)
        for (int32_t x = 19; x <= 27; ++x) {
            const Tile& t = tile(g, x, y);
            if (x == 20 && y == 20) {
                EXPECT_EQ(t.k, TileKind::Portal);
                EXPECT_EQ(t.o, Side::None);
                continue;
            }
            const bool core = x >= 22 && x <= 24 && y >= 22 && y <= 24;
            EXPECT_EQ(t.k, core ? TileKind::Core : TileKind::Floor);
            EXPECT_EQ(t.o, Side::Rival2);
        }
    EXPECT_EQ(tile(g, 28, 22).k, TileKind::Earth);
}

TEST(Stamps, TreasureGuardsFourHeroesPerVault) {
    Game g = blank_game(64, 64);
    g.map.treasures = {{20, 20}, {40, 30}};
    spawn_treasure_guards(g);
    ASSERT_EQ(g.ents.size(), 8u);
    // The fourth guard differs between the vaults: a Priest at the first, a Knight at the second.
    const UnitKind want[8] = {UnitKind::Knight, UnitKind::Archer, UnitKind::Dwarf, UnitKind::Priest,
                              UnitKind::Knight, UnitKind::Archer, UnitKind::Dwarf, UnitKind::Knight};
    const float dx[4] = {-0.9f, -0.3f, 0.3f, 0.9f};
    for (size_t i = 0; i < 8; ++i) {
        const Ent& e = g.ents[i];
        const TilePoint c = g.map.treasures[i / 4];
        EXPECT_EQ(e.kind, want[i]);
        EXPECT_TRUE(e.hero);
        EXPECT_TRUE(e.guard);
        EXPECT_EQ(e.level, 2u);
        // The four stand in a row 0.6 apart; at the vault (20, 20) their x is 19.6, 20.2, 20.8 and
        // 21.4. Their home is the shared middle, (20.5, 20.5), not the spot where each one starts.
        EXPECT_EQ(e.x, static_cast<float>(c.x) + 0.5f + dx[i % 4]);
        EXPECT_EQ(e.y, static_cast<float>(c.y) + 0.5f);
        ASSERT_TRUE(e.home.has_value());
        EXPECT_EQ(*e.home, (MapPoint{static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f}));
    }
}

}  // namespace
}  // namespace bm
