// dwarves: cave count, placement rules, hoards and guards by distance from the Core.
#include "world/dwarves.h"

#include "world/mapgen.h"
#include "world/newgame.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bm {
namespace {

TEST(DwarfCaves, StrengthGrowsWithDistance) {
    struct Row {
        float distance;
        DwarfCaveStrength want;
    };
    const Row rows[] = {
        {20.0f, {1900, 4, 4, 2}},   {60.0f, {2700, 6, 4, 4}},   {60.5f, {2710, 6, 5, 4}},
        {100.5f, {3510, 8, 6, 5}},  {125.0f, {4000, 8, 6, 6}},  {149.9f, {4000, 8, 6, 6}},
        {150.0f, {4000, 8, 6, 7}},  {400.0f, {4000, 8, 6, 7}},  {0.0f, {1500, 3, 4, 2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        const DwarfCaveStrength s = dwarf_cave_strength(r.distance);
        EXPECT_EQ(s.hoard, r.want.hoard);
        EXPECT_EQ(s.slots, r.want.slots);
        EXPECT_EQ(s.dwarves, r.want.dwarves);
        EXPECT_EQ(s.level, r.want.level);
    }
}

struct Generated {
    Game game;
    // Index in game.ents of the first unit the cave pass added; the units before it came with the
    // new game.
    size_t first_dwarf = 0;
};

Generated generated(uint32_t seed, uint64_t size) {
    Map m = generate_map(seed, size, size, test::options(static_cast<uint32_t>(size / 64), true));
    Generated g{new_game(std::move(m), seed)};
    // Must be read before the caves are generated. It relies on the pass appending its dwarves at
    // the end of ents.
    g.first_dwarf = g.game.ents.size();
    generate_dwarf_caves(g.game, seed);
    return g;
}

// The bound is only an upper one: a small map with no fitting site may have no cave at all.
TEST(DwarfCaves, SmallMapsGetOneCave) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        EXPECT_LE(generated(seed, 64).game.dwarf_caves.size(), 1u);
    }
}

TEST(DwarfCaves, HoardsAndGuardsMatchTheDistance) {
    size_t caves = 0;
    for (uint32_t seed : {3u, 17u, 2024u}) {
        SCOPED_TRACE(seed);
        const Generated g = generated(seed, 256);
        const Game& game = g.game;
        EXPECT_GE(game.dwarf_caves.size(), 1u);
        EXPECT_LE(game.dwarf_caves.size(), 4u);
        // Runs on from cave to cave, so the dwarves must lie in ents in the same order as their
        // caves in dwarf_caves.
        size_t dwarf = g.first_dwarf;
        // Distances are measured from the tile one step in from map.core on both axes; measuring
        // from map.core itself would shift the expected hoards.
        const TilePoint core{game.map.core.x + 1, game.map.core.y + 1};
        for (const DwarfCave& c : game.dwarf_caves) {
            ++caves;
            const float dx = static_cast<float>(c.at.x - core.x);
            const float dy = static_cast<float>(c.at.y - core.y);
            const float d = std::sqrt(dx * dx + dy * dy);
            // No cave lies nearer than 20 tiles, compared as squares.
            EXPECT_GE(d * d, 400.0f);
            const DwarfCaveStrength s = dwarf_cave_strength(d);
            EXPECT_EQ(c.base, s.level);

            // The corners and the edge middles of the 5 x 5 room. There are eight, as many as the
            // largest strength asks for; a weaker cave leaves some of them without a treasury.
            const int32_t slots[8][2] = {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}, {0, -2}, {0, 2}, {-2, 0}, {2, 0}};
            int32_t gold = 0;
            int32_t treasuries = 0;
            for (const auto& o : slots) {
                const Tile& t = test::tile(game, c.at.x + o[0], c.at.y + o[1]);
                if (t.k != TileKind::Treasury) continue;
                ++treasuries;
                gold += t.g;
                EXPECT_LE(t.rs, 3);
                EXPECT_EQ(t.o, Side::None);
            }
            EXPECT_EQ(treasuries, s.slots);
            // The shares must add up exactly, so gold left over when the hoard is split over the
            // slots may not be lost.
            EXPECT_EQ(gold, s.hoard);
            // The room's floor is open and ringed by earth or ore.
            for (int32_t y = c.at.y - 2; y <= c.at.y + 2; ++y)
                for (int32_t x = c.at.x - 2; x <= c.at.x + 2; ++x) {
                    const TileKind k = test::tile(game, x, y).k;
                    EXPECT_TRUE(k == TileKind::Floor || k == TileKind::Treasury || k == TileKind::RuneChest);
                }

            // The guards stand on a circle of radius 1.2 around the middle of the centre tile,
            // hence the added 0.5.
            for (int32_t i = 0; i < s.dwarves; ++i, ++dwarf) {
                ASSERT_LT(dwarf, game.ents.size());
                const Ent& e = game.ents[dwarf];
                EXPECT_EQ(e.kind, UnitKind::Dwarf);
                EXPECT_FALSE(e.hero);
                EXPECT_EQ(e.side, neutral_side);
                EXPECT_EQ(e.level, s.level);
                EXPECT_EQ(e.happy, 1.0f);
                EXPECT_NEAR(std::hypot(e.x - (c.at.x + 0.5f), e.y - (c.at.y + 0.5f)), 1.2f, 1e-4f);
            }
        }
        // Nothing may follow the last cave's guards, so the pass spawned no other unit.
        EXPECT_EQ(dwarf, game.ents.size());
    }
    EXPECT_GE(caves, 3u);
}

TEST(DwarfCaves, KeepAwayFromPortalsVaultsAndUnits) {
    const Generated g = generated(77, 256);
    const Map& m = g.game.map;
    for (const DwarfCave& c : g.game.dwarf_caves) {
        auto far = [&](int32_t x, int32_t y) {
            const int64_t dx = c.at.x - x, dy = c.at.y - y;
            // 196 is 14 squared: a cave keeps at least 14 tiles from the gate, the portals and the
            // treasures.
            return dx * dx + dy * dy >= 196;
        };
        EXPECT_TRUE(far(m.gate.x + 1, m.gate.y + 1));
        for (const TilePoint& p : m.portals) EXPECT_TRUE(far(p.x + 1, p.y + 1));
        for (const TilePoint& p : m.treasures) EXPECT_TRUE(far(p.x, p.y));
        for (size_t i = 0; i < g.first_dwarf; ++i) {
            const Ent& e = g.game.ents[i];
            // Units are kept out of a square and not a circle: one 3 tiles off in x and 9 in y is
            // allowed. The loop stops at first_dwarf because the caves' own guards stand well
            // inside that square.
            EXPECT_FALSE(std::fabs(e.x - c.at.x) < 8.0f && std::fabs(e.y - c.at.y) < 8.0f);
        }
    }
}

TEST(DwarfCaves, NoSiteNoCave) {
    // A map of water leaves no ground for a cave; the pass records nothing and spawns nobody.
    Game g = test::blank_game(64, 64, TileKind::Water);
    g.map.core = {11, 30};
    generate_dwarf_caves(g, 9);
    EXPECT_TRUE(g.dwarf_caves.empty());
    EXPECT_TRUE(g.ents.empty());
}

}  // namespace
}  // namespace bm
