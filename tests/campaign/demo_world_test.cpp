// The title-screen demo world: its layout, its pinned build, and its director keeping it alive.
#include "campaign/demo_world.h"

#include <algorithm>
#include <bit>

#include <gtest/gtest.h>

#include "model/thread_state.h"
#include "rules/demo.h"
#include "rules/step.h"
#include "base/rng.h"

namespace bm {
namespace {

// Builds the title-screen world from fixed seeds, checks its layout, then changes or steps it to
// see how its director behaves. The director's state is the optional g.demo record, which holds a
// random generator, timers and lists of towers and traps. The tests read the map through tile, row
// by row, and fingerprint reduces a built world to one number that can be pinned. Several tests
// compare the generator's state or the whole game, because an additional draw would alter what
// comes later.
const Tile& tile(const Game& g, int32_t x, int32_t y) { return g.map.t[static_cast<size_t>(y) * g.map.w + x]; }

// The result depends on the order of folding as well as the values, so reordering these loops
// changes the pinned numbers. Floats are folded by their exact bits.
uint64_t fingerprint(const Game& g) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto fold = [&](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (const Tile& t : g.map.t) {
        fold(static_cast<uint8_t>(t.k));
        fold(static_cast<uint8_t>(t.o));
        fold(static_cast<uint32_t>(t.g));
        fold(t.rf);
        fold(std::bit_cast<uint32_t>(t.h));
    }
    for (bool s : g.map.sky) fold(s);
    // Packs two values into one: tile 100 at level 2 gives 802. Levels below 8 cannot run into the
    // next tile's range.
    for (const Tower& t : g.towers) fold(t.tile * 8 + t.level);
    for (const Trap& t : g.traps) fold(t.tile * 16 + static_cast<uint8_t>(t.kind));
    for (const Ent& e : g.ents) {
        fold(static_cast<uint8_t>(e.kind) * 16 + e.level);
        fold(std::bit_cast<uint32_t>(e.x));
        fold(std::bit_cast<uint32_t>(e.y));
    }
    // Catches a change in the number of draws even where the layout comes out the same. The demo
    // record must exist here.
    fold(g.demo->rng.state);
    return h;
}

TEST(DemoWorld, OneSeedGivesOneWorldAndTheBuildIsPinned) {
    struct Case {
        uint32_t seed;
        uint64_t print;
    };
    // Two builds from one seed must agree with each other and also with a stored print, which
    // catches a change that affects both builds alike.
    for (Case c : {Case{1u, 0x95d86073420b7ed1ull}, Case{0x5eed1234u, 0x56b96c30a1c3fae0ull}}) {
        SCOPED_TRACE(c.seed);
        DemoWorld a = build_demo_world(c.seed);
        DemoWorld b = build_demo_world(c.seed);
        EXPECT_TRUE(a.game == b.game);
        EXPECT_EQ(fingerprint(a.game), c.print);
    }
    EXPECT_NE(fingerprint(build_demo_world(1).game), fingerprint(build_demo_world(3).game));
}

TEST(DemoWorld, LayoutRecordAndCamera) {
    DemoWorld w = build_demo_world(77);
    const Game& g = w.game;
    ASSERT_EQ(g.map.w, 72u);
    ASSERT_EQ(g.map.h, 64u);
    EXPECT_EQ(map_size().w, 72u);
    EXPECT_FALSE(g.gate_on);
    EXPECT_EQ(g.gate_hp, 3000.0f);
    EXPECT_EQ(g.mana, 400.0f);
    EXPECT_EQ(g.map.gate, (TilePoint{61, 22}));
    for (int32_t y = 22; y <= 24; ++y)
        for (int32_t x = 61; x <= 63; ++x) EXPECT_EQ(tile(g, x, y).k, TileKind::Gate) << x << "," << y;
    EXPECT_EQ(w.cam, (Cam{46.5f, 23.5f, 0.785f, 0.6155f, 21.0f}));
    EXPECT_EQ(w.anchor, (CamAnchor{46.5f, 23.5f, true}));
    ASSERT_TRUE(g.demo);
    EXPECT_EQ(g.demo->spell_t, 6.0f);
    EXPECT_EQ(g.demo->fighter_t, 0.0f);
    // The record lists as many towers and traps as the build has placed.
    EXPECT_EQ(g.demo->towers.size(), 7u);
    EXPECT_EQ(g.demo->traps.size(), 10u);
    EXPECT_EQ(g.towers.size(), 7u);
    EXPECT_EQ(g.traps.size(), 10u);
    EXPECT_LE(g.ents.size(), 12u);
    EXPECT_GE(g.ents.size(), 6u);
    // Column 36 is the middle of the 72-wide map: heroes stand east of it, the other units west.
    for (const Ent& e : g.ents) EXPECT_EQ(e.hero, e.x > 36.0f) << e.x;

    EXPECT_EQ(tile(g, 24, 23).k, TileKind::ManaSpring);
    EXPECT_EQ(tile(g, 24, 23).o, Side::Player);
    for (const Tile& t : g.map.t)
        if (t.k == TileKind::Treasury) {
            EXPECT_EQ(t.g, 300);
        }
    // Column 27 is the wall between the halves, with three doors; the player's earth in it must be
    // reinforced and whatever else is there must be solid.
    for (int32_t y = 2; y <= 45; ++y) {
        SCOPED_TRACE(y);
        const Tile& t = tile(g, 27, y);
        if (y == 17 || y == 23 || y == 29) {
            EXPECT_EQ(t.k, TileKind::Door);
            EXPECT_EQ(t.o, Side::Player);
        } else if (t.k == TileKind::Earth && t.o == Side::Player) {
            EXPECT_TRUE(t.rf);
        } else {
            EXPECT_TRUE(is_solid_kind(t.k));
        }
    }
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 72; ++x)
            EXPECT_EQ(g.map.sky[static_cast<size_t>(y) * 72 + x], y >= 1 && y <= 46 && x >= 56 && x <= 70)
                << x << "," << y;
}

TEST(DemoTower, AStandingTowerIsKeptAndNoNumberIsDrawn) {
    DemoWorld w = build_demo_world(5);
    Game& g = w.game;
    const Game before = g;
    // The build already put a tower on this tile. Comparing the whole game, not just the tower
    // list, is what would reveal a drawn number.
    demo_place_tower(g, 30, 18, TowerKind::Cannon, true);
    EXPECT_TRUE(g == before);
}

TEST(DemoTower, WithoutADemoRecordTowersAreLevelOneAndNoFighterComes) {
    DemoWorld w = build_demo_world(5);
    Game& g = w.game;
    g.demo.reset();
    const size_t units = g.ents.size();
    for (int i = 0; i < 8; ++i) spawn_demo_fighter(g, i % 2 == 0);
    EXPECT_EQ(g.ents.size(), units);
    for (int32_t x = 44; x < 50; ++x) demo_place_tower(g, x, 20, TowerKind::Rune, false);
    // The build's seven towers hold indices 0 to 6, so the six new ones, at x = 44 to 49, start at
    // 7 and bring the total to 13.
    for (size_t i = 7; i < g.towers.size(); ++i) {
        EXPECT_EQ(g.towers[i].level, 1u);
        EXPECT_EQ(g.towers[i].hp, 1400.0f);
    }
    EXPECT_EQ(g.towers.size(), 13u);
    EXPECT_EQ(tile(g, 44, 20).k, TileKind::Tower);
    EXPECT_EQ(tile(g, 44, 20).o, Side::Player);
}

TEST(DemoFighter, NoneOnRockOrWaterAndTheDrawsMoveOn) {
    for (TileKind ground : {TileKind::Rock, TileKind::Water}) {
        DemoWorld w = build_demo_world(9);
        Game& g = w.game;
        // With the whole map made of one unsuitable kind, no fighter can find a place to stand.
        for (Tile& t : g.map.t) t.k = ground;
        const size_t units = g.ents.size();
        XorShift32 expect = g.demo->rng;
        for (int call = 0; call < 2; ++call) {
            // A call that places nobody still uses four draws, so the copy advances by four before
            // each comparison, eight in total.
            for (int i = 0; i < 4; ++i) rng_next(expect);
            spawn_demo_fighter(g, call == 0);
            EXPECT_EQ(g.demo->rng.state, expect.state);
        }
        EXPECT_EQ(g.ents.size(), units);
    }
}

// A minute of the demo with one tower and one trap knocked out at the start: both stand again
// 25 s later, and the Gate sends no wave.
TEST(DemoPlay, FallenTowersAndTrapsReturnAfterTwentyFiveSeconds) {
    DemoWorld w = build_demo_world(21);
    Game& g = w.game;
    const TileIndex tower_tile = 15 * g.map.w + 43;
    const TileIndex trap_tile = 22 * g.map.w + 35;
    std::erase_if(g.towers, [&](const Tower& t) { return t.tile == tower_tile; });
    // The tile is turned back to floor along with the tower's removal, or it would still count as
    // a tower tile.
    g.map.t[tower_tile].k = TileKind::Floor;
    std::erase_if(g.traps, [&](const Trap& t) { return t.tile == trap_tile; });
    auto has_tower = [&] { return std::any_of(g.towers.begin(), g.towers.end(), [&](const Tower& t) { return t.tile == tower_tile; }); };
    auto has_trap = [&] { return std::any_of(g.traps.begin(), g.traps.end(), [&](const Trap& t) { return t.tile == trap_tile; }); };
    int tower_back = -1, trap_back = -1;
    // At 50 steps a second, 3000 steps are the minute and 25 s fall at step 1250. The first step
    // at which each is back is noted; -1 would mean it never returned, and fails the check.
    for (int step = 1; step <= 3000; ++step) {
        step_simulation(g, {}, 1);
        if (tower_back < 0 && has_tower()) tower_back = step;
        if (trap_back < 0 && has_trap()) trap_back = step;
        ASSERT_EQ(g.wave, 0u) << step;
        ASSERT_FALSE(g.gate_on);
    }
    EXPECT_NEAR(tower_back, 1250, 1);
    EXPECT_NEAR(trap_back, 1250, 1);
    EXPECT_GT(g.ents.size(), 0u);
}

}  // namespace
}  // namespace bm
