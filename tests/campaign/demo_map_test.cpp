// The demo's first map: its zones around the heart and the carved den.
#include "campaign/demo_map.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "campaign/skirmish.h"
#include "model/thread_state.h"
#include "rules/script_zones.h"

namespace bm {
namespace {

// Generates a free game, lets carve_demo_map cut the demo's zones into it, and checks the result
// tile by tile. Zone 1 is the den and zone 4 the tunnel, so the order of the returned list
// matters. One test carves around the heart where the generator put it, the other moves the heart
// close to the west edge first.
Game generated_game(uint64_t w, uint64_t h, uint32_t seed) {
    FreeGameSettings settings;
    settings.map_w = w;
    settings.map_h = h;
    return start_skirmish(seed, settings).game;
}

TEST(DemoMap, TheDenIsWalledInAndDugOut) {
    Game g = generated_game(80, 64, 4242);
    const std::vector<ZoneDoc> zones = carve_demo_map(g);
    ASSERT_EQ(zones.size(), 5u);
    // zone_tiles gets no map, so the current map size has to match the game's for its indices to
    // fit g.map.t.
    ScopedMapSize size(80, 64);
    const std::vector<TileIndex> den = zone_tiles(zones[1]);
    ASSERT_FALSE(den.empty());
    // The tunnel is laid after the den and may cut into it when the heart is near the west edge.
    std::vector<TileIndex> tunnel;
    for (const TilePoint& p : *zones[4].tiles) tunnel.push_back(static_cast<TileIndex>(p.y) * 80 + static_cast<TileIndex>(p.x));
    const auto in_tunnel = [&](TileIndex i) { return std::find(tunnel.begin(), tunnel.end(), i) != tunnel.end(); };
    for (TileIndex i : den) {
        if (in_tunnel(i)) continue;
        EXPECT_FALSE(is_solid_kind(g.map.t[i].k)) << i;
        EXPECT_NE(g.map.t[i].k, TileKind::Water);
        EXPECT_NE(g.map.t[i].k, TileKind::Lava);
        EXPECT_EQ(g.map.t[i].o, Side::None);
    }
    // Signed, so that a step of -1 cannot wrap around. Index 1605 gives x = 5 and y = 20.
    const int64_t w = 80;
    for (TileIndex i : den) {
        // Diagonal neighbours count too. The lookup relies on the den lying at least one tile
        // inside the map's edge.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int64_t x = static_cast<int64_t>(i) % w + dx;
                const int64_t y = static_cast<int64_t>(i) / w + dy;
                const auto n = static_cast<TileIndex>(y * w + x);
                if (std::find(den.begin(), den.end(), n) != den.end()) continue;
                EXPECT_TRUE(is_solid_kind(g.map.t[n].k)) << x << "," << y;
            }
    }
    for (const TilePoint& p : *zones[4].tiles) {
        const Tile& t = g.map.t[static_cast<uint64_t>(p.y) * 80 + static_cast<uint64_t>(p.x)];
        EXPECT_EQ(t.k, TileKind::Earth);
        EXPECT_EQ(t.o, Side::None);
    }
}

TEST(DemoMap, AHeartNearTheWestEdgeKeepsTheDenOffIt) {
    Game g = generated_game(80, 64, 4242);
    g.map.core = {3, 30};
    const std::vector<ZoneDoc> zones = carve_demo_map(g);
    EXPECT_EQ(zones[1].at->x, 5.0f);
    for (const ZoneDoc& z : zones) {
        // A zone sets just some of these points. Those set must leave two tiles free at the edges:
        // 2 to 77 of 0 to 79 across.
        for (const auto& p : {z.from, z.to, z.at}) {
            if (!p) continue;
            EXPECT_GE(p->x, 2.0f) << z.name;
            EXPECT_LE(p->x, 77.0f) << z.name;
            EXPECT_GE(p->y, 2.0f) << z.name;
            EXPECT_LE(p->y, 61.0f) << z.name;
        }
    }
    for (const TilePoint& p : *zones[4].tiles) EXPECT_EQ(p.x, 2);
}

}  // namespace
}  // namespace bm
