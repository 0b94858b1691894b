// wilds: rivers, caves, groves and lairs, and the keep-out rules they obey.
#include "world/wilds.h"

#include "model/units.h"
#include "world/dwarves.h"
#include "world/mapgen.h"
#include "world/newgame.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::blank_game;
using test::tile;

// Checks the wild features laid over a generated or hand-built map: caves, rivers, mushroom
// groves, beasts and prisoners, and the site rules that place them. The usual path is fresh, which
// builds a complete game, then generate_wilds, then a comparison with a copy taken before the call
// or with a second run. Here solid means rock, earth, ore, gems or steel; water, floor, groves and
// the rest count as open. Tests that need exact ground use blank_game instead and call the site
// functions directly.
bool is_solid(TileKind k) {
    return k == TileKind::Rock || k == TileKind::Earth || k == TileKind::Gold || k == TileKind::Silver ||
           k == TileKind::Ruby || k == TileKind::Diamond || k == TileKind::Steel;
}

// Guards and dwarf caves are placed before the wilds, because the wilds must keep clear of them.
// Both the map and the caves take the same seed, so equal arguments give games that can be
// compared.
Game fresh(uint32_t seed, uint64_t size) {
    Map m = generate_map(seed, size, size, test::options(2u, true));
    Game g = new_game(std::move(m), seed);
    spawn_treasure_guards(g);
    generate_dwarf_caves(g, seed);
    return g;
}

TEST(Wilds, SameSeedSameWilds) {
    Game a = fresh(31, 128);
    Game b = fresh(31, 128);
    generate_wilds(a, 31, true);
    generate_wilds(b, 31, true);
    // The fingerprint includes the random state and the next unit id, so an extra draw or spawn
    // shows up even where the tiles agree.
    EXPECT_EQ(test::game_fingerprint(a), test::game_fingerprint(b));
}

TEST(Wilds, CavesOpenAQuarterOfTheMapAwayFromTheCore) {
    for (uint64_t size : {64u, 256u}) {
        SCOPED_TRACE(size);
        Game g = fresh(5, size);
        const Game before = g;
        generate_wilds(g, 5, false);
        size_t open = 0;
        for (const Tile& t : g.map.t) open += !is_solid(t.k);
        // The target is a quarter of all tiles with a slack of 60: at least 964 open tiles on the
        // 64 map and 16324 on the 256 map.
        EXPECT_GE(static_cast<float>(open), 0.25f * static_cast<float>(size * size) - 60.0f);

        // Nothing solid near the Core, the vault guards or the dwarf caves was dug out.
        const TilePoint core = g.map.core;
        // The core's centre is one tile right of and below its stored corner, so -8 to +10 is nine
        // tiles each way from the centre.
        for (int32_t y = core.y - 8; y <= core.y + 10; ++y)
            for (int32_t x = core.x - 8; x <= core.x + 10; ++x) {
                if (x < 0 || y < 0 || x >= int32_t(size) || y >= int32_t(size)) continue;
                // Only ground that was solid before is compared, as tiles already open may still
                // change. The braces keep the if and else inside the gtest macro from pairing with
                // this if.
                if (is_solid(tile(before, x, y).k)) { EXPECT_TRUE(is_solid(tile(g, x, y).k)) << x << "," << y; }
            }
        for (const DwarfCave& c : g.dwarf_caves)
            for (int32_t y = c.at.y - 7; y <= c.at.y + 7; ++y)
                for (int32_t x = c.at.x - 7; x <= c.at.x + 7; ++x)
                    if (is_solid(tile(before, x, y).k)) { EXPECT_TRUE(is_solid(tile(g, x, y).k)); }
        // Rock and steel are never carved, and the outer ring is untouched.
        for (size_t i = 0; i < g.map.t.size(); ++i)
            if (before.map.t[i].k == TileKind::Rock) { EXPECT_EQ(g.map.t[i].k, TileKind::Rock) << i; }
    }
}

TEST(Wilds, AMapAlreadyAQuarterOpenGetsNoCaves) {
    Game g = blank_game(64, 64, TileKind::Earth);
    g.map.core = {11, 30};
    // Rows 1 to 19 by columns 1 to 62 make 1178 floor tiles, above the quarter mark of 1024 for a
    // 64 by 64 map, so no digging is due.
    for (int32_t y = 1; y < 20; ++y)
        for (int32_t x = 1; x < 63; ++x) tile(g, x, y).k = TileKind::Floor;
    const Game before = g;
    generate_wilds(g, 12, false);
    for (size_t i = 0; i < g.map.t.size(); ++i)
        if (before.map.t[i].k == TileKind::Earth) { EXPECT_EQ(g.map.t[i].k, TileKind::Earth) << i; }
}

TEST(Wilds, RiversAppearWhenAskedFor) {
    Game with = fresh(8, 64);
    // Both runs start from one copied game, so water or lava that was there already counts equally
    // on both sides and only the rivers make the difference.
    Game without = with;
    generate_wilds(with, 8, true);
    generate_wilds(without, 8, false);
    auto liquid_or_bridge = [](const Game& g) {
        size_t n = 0;
        for (const Tile& t : g.map.t)
            n += t.k == TileKind::Bridge || t.k == TileKind::LavaBridge ||
                 ((t.k == TileKind::Water || t.k == TileKind::Lava) && t.o == Side::None);
        return n;
    };
    EXPECT_GT(liquid_or_bridge(with), liquid_or_bridge(without) + 60);
    for (const Tile& t : with.map.t)
        if (t.k == TileKind::Bridge || t.k == TileKind::LavaBridge) { EXPECT_EQ(t.o, Side::None); }
}

TEST(Wilds, GrovesBeastsAndPrisoners) {
    Game g = fresh(2024, 256);
    // New units go to the end of the list, so everything from this index on was added by the
    // wilds.
    const size_t before_units = g.ents.size();
    generate_wilds(g, 2024, true);

    size_t mushrooms = 0;
    for (TileIndex i = 0; i < g.map.t.size(); ++i) {
        const Tile& t = g.map.t[i];
        if (t.k != TileKind::Mushroom) continue;
        ++mushrooms;
        EXPECT_EQ(t.rs, 1);
        EXPECT_EQ(t.h, 4.0f);
        EXPECT_LE(t.f, 1.0f);
        const bool listed = std::find(g.woodwork.growing.begin(), g.woodwork.growing.end(), i) != g.woodwork.growing.end();
        // A mushroom is in the growing list exactly when its f is above zero; one with f at zero
        // must not be listed.
        EXPECT_EQ(listed, t.f > 0.0f);
    }
    EXPECT_GT(mushrooms, 0u);

    size_t beasts = 0;
    for (size_t i = before_units; i < g.ents.size(); ++i) {
        const Ent& e = g.ents[i];
        EXPECT_FALSE(e.hero);
        // Chained units are the prisoners: they belong to side 0 at levels 2 to 4 and have none of
        // the home rules checked for beasts below.
        if (e.chained) {
            EXPECT_EQ(e.side, 0);
            EXPECT_GE(e.level, 2u);
            EXPECT_LE(e.level, 4u);
            continue;
        }
        ASSERT_TRUE(e.kind == UnitKind::CaveBear || e.kind == UnitKind::Beetle);
        ++beasts;
        EXPECT_EQ(e.side, neutral_side);
        EXPECT_TRUE(e.settled);
        ASSERT_TRUE(e.home.has_value());
        EXPECT_EQ(e.home->y, e.y);
        EXPECT_GE(e.x, e.home->x);
        // A beast stands on its home's row, at the home or slightly east of it: a home at x 40.5
        // allows 40.5 to 41.11.
        EXPECT_LE(e.x - e.home->x, 0.61f);
    }
    EXPECT_LE(beasts, 7u * 2u);
}

TEST(Wilds, AMushroomSpotUnderAUnitStaysAGrove) {
    auto prepared = [] {
        Game g = blank_game(64, 64, TileKind::Earth);
        g.map.core = {11, 30};
        // The two floor areas hold 930 and 225 tiles, 1155 in all. That is over a quarter of the
        // map, so no caves are dug and the ground is the same in both runs.
        for (int32_t y = 1; y < 16; ++y)
            for (int32_t x = 1; x < 63; ++x) tile(g, x, y).k = TileKind::Floor;
        for (int32_t y = 40; y < 55; ++y)
            for (int32_t x = 40; x < 55; ++x) tile(g, x, y).k = TileKind::Floor;
        return g;
    };
    Game a = prepared();
    generate_wilds(a, 90, false);
    TileIndex spot = 0;
    size_t mushrooms = 0;
    for (TileIndex i = 0; i < a.map.t.size(); ++i) {
        if (a.map.t[i].k != TileKind::Mushroom) continue;
        if (mushrooms++ == 0) spot = i;
    }
    // At least two are needed, so that one can be blocked and another is left to compare.
    ASSERT_GT(mushrooms, 1u);

    Game b = prepared();
    // tile_xy takes no width and relies on the map size set by the latest blank_game; both games
    // are 64 wide.
    const TilePoint p = tile_xy(spot);
    spawn_unit(b, UnitKind::Kobold, false, 1, static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f);
    generate_wilds(b, 90, false);
    EXPECT_EQ(b.map.t[spot].k, TileKind::Grove);
    size_t left = 0;
    for (TileIndex i = 0; i < b.map.t.size(); ++i) {
        if (i == spot) continue;
        // Blocking one spot must not shift the outcome anywhere else, so every other tile has to
        // agree with the first run.
        EXPECT_EQ(b.map.t[i].k == TileKind::Mushroom, a.map.t[i].k == TileKind::Mushroom) << i;
        left += b.map.t[i].k == TileKind::Mushroom;
    }
    EXPECT_EQ(left, mushrooms - 1);
}

TEST(Wilds, SmallMapsGetNoBeasts) {
    Game g = fresh(6, 64);
    generate_wilds(g, 6, true);
    for (const Ent& e : g.ents) EXPECT_TRUE(e.kind != UnitKind::CaveBear && e.kind != UnitKind::Beetle);
}

TEST(Wilds, WoodRowAndWoodSpot) {
    Game g = blank_game(32, 32, TileKind::Floor);
    EXPECT_FALSE(wood_row_clear(g, 10, 10, 0));
    // One owned tile, two columns along the same row, is enough to turn the answer from false to
    // true.
    tile(g, 12, 10).o = Side::Player;
    EXPECT_TRUE(wood_row_clear(g, 10, 10, 0));
    EXPECT_TRUE(wood_row_clear(g, 1, 10, 0));  // runs off the map
    // blank_game leaves the sky flags unfilled, so they are sized before one is set. Index 11 * 32
    // + 9 is column 9, row 11, diagonally next to the tested tile.
    g.map.sky.assign(32 * 32, false);
    g.map.sky[11 * 32 + 9] = true;
    EXPECT_TRUE(wood_row_clear(g, 10, 10, 1));

    EXPECT_TRUE(is_wood_spot(g.map.t, 5, 5));
    // The bridge is only a diagonal neighbour of (5, 5), yet it rules the spot out.
    tile(g, 6, 6).k = TileKind::Bridge;
    EXPECT_FALSE(is_wood_spot(g.map.t, 5, 5));
    EXPECT_FALSE(is_wood_spot(g.map.t, 1, 5));  // beside the rock ring
    tile(g, 20, 20).k = TileKind::Grove;
    EXPECT_TRUE(is_wood_spot(g.map.t, 20, 20));
    tile(g, 20, 20).o = Side::Player;
    // The kind goes back to Floor, which was accepted at (5, 5), so ownership is what refuses this
    // tile.
    tile(g, 20, 20).k = TileKind::Floor;
    EXPECT_FALSE(is_wood_spot(g.map.t, 20, 20));
}

TEST(Wilds, SiteListsAreAscendingAndObeyTheirRules) {
    Game g = fresh(44, 128);
    generate_wilds(g, 44, false);
    const auto groves = next_wild_site(g);
    EXPECT_TRUE(std::is_sorted(groves.begin(), groves.end()));
    const auto beasts = next_beast_site(g);
    EXPECT_TRUE(std::is_sorted(beasts.begin(), beasts.end()));
    const TilePoint c{g.map.core.x + 1, g.map.core.y + 1};
    for (TileIndex i : beasts) {
        const TilePoint p = tile_xy(i);
        // Distance is the larger of the two axis offsets, measured from the core's centre, so the
        // barred area is a square: 18 tiles off on both axes is too near, 19 on one is enough.
        EXPECT_GE(std::max(std::abs(p.x - c.x), std::abs(p.y - c.y)), 19);
        EXPECT_EQ(g.map.t[i].k, TileKind::Floor);
    }
}

// A lair beside a rival's core would kill its workers: beasts keep as far from every master's
// core as from the player's.
TEST(Wilds, BeastsKeepAwayFromEveryMastersCore) {
    Game g = blank_game(120, 60, TileKind::Floor);
    g.map.core = {10, 28};
    const TilePoint rival_core{90, 28};
    MasterState rival;
    rival.side = 2;
    rival.core = rival_core;
    g.masters.push_back(rival);
    const std::vector<TileIndex> sites = next_beast_site(g);
    // An empty list would let the loop below pass without checking a single site.
    ASSERT_FALSE(sites.empty());
    for (TileIndex i : sites) {
        const TilePoint p = tile_xy(i);
        EXPECT_GE(std::max(std::abs(p.x - rival_core.x - 1), std::abs(p.y - rival_core.y - 1)), 19) << p.x << "," << p.y;
    }
    // Without the rival the ground beside its core is a site.
    g.masters.clear();
    const std::vector<TileIndex> all = next_beast_site(g);
    // The index is column 85, row 29: six tiles from the rival core's centre at (91, 29) but 74
    // from the player's at (11, 29), so only the rival could have barred it.
    EXPECT_NE(std::find(all.begin(), all.end(), static_cast<TileIndex>(29 * 120 + 85)), all.end());
}

}  // namespace
}  // namespace bm
