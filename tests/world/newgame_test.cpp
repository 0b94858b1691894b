// newgame: the treasury ring, the four workers, the starting values, and the whole start's fingerprint.
#include "world/newgame.h"

#include "model/thread_state.h"
#include "world/dwarves.h"
#include "world/fog.h"
#include "world/fortress.h"
#include "world/mapgen.h"
#include "world/masters.h"
#include "world/surface.h"
#include "world/wilds.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

TEST(NewGame, TheThreadsActingSideIsThePlayers) {
    // A co-op match played earlier on this thread may have left its viewer's side there.
    ScopedCurrentSide earlier(3);
    const Game g = new_game(generate_map(12, 64, 64, {}), 12);
    EXPECT_EQ(g.cur_side, 0);
    // The game's field and the thread's value are separate, so a side left at 3 on the thread
    // would not show in `cur_side` alone.
    EXPECT_EQ(current_side(), 0);
}

TEST(NewGame, TreasuryRingWorkersAndStartingValues) {
    Map m = generate_map(12, 64, 64, test::options({}, false, 30));
    // This is tile (14, 29), the upper right corner of the ring on a map 64 tiles wide. It is
    // changed before `new_game` runs, since that is the call that lays the treasury.
    m.t[29 * 64 + 14].k = TileKind::Rock;  // a ring tile that is not Floor stays as it is
    const Game g = new_game(std::move(m), 12);

    int treasury = 0;
    for (int32_t y = 29; y <= 33; ++y)
        for (int32_t x = 10; x <= 14; ++x) {
            const Tile& t = test::tile(g, x, y);
            if (x >= 11 && x <= 13 && y >= 30 && y <= 32) {
                EXPECT_EQ(t.k, TileKind::Core);
            } else if (x == 14 && y == 29) {
                EXPECT_EQ(t.k, TileKind::Rock);
            } else {
                EXPECT_EQ(t.k, TileKind::Treasury);
                EXPECT_EQ(t.o, Side::Player);
                ++treasury;
            }
        }
    // The 5 by 5 block has 25 tiles; the core takes 9 and the rock corner 1, which leaves 15.
    EXPECT_EQ(treasury, 15);
    // The tile just west of the ring keeps its floor, so the paving goes no further than one tile
    // from the core.
    EXPECT_EQ(test::tile(g, 9, 30).k, TileKind::Floor);
    // The game's own tally must agree with the tiles counted above, so the skipped corner may not
    // be counted in it.
    EXPECT_EQ(g.counts[0], 15u);

    ASSERT_EQ(g.ents.size(), 4u);
    // The workers stand 0.7 apart down the ring's west column, at about 30.3, 31.0, 31.7 and 32.4.
    // The sums keep this grouping because the comparison below is exact, and adding the floats in
    // another order can change the last bit.
    const float ys[4] = {30.0f + 0.3f, (30.0f + 0.7f) + 0.3f, (30.0f + 1.4f) + 0.3f, (30.0f + 2.1f) + 0.3f};
    for (uint32_t i = 0; i < 4; ++i) {
        const Ent& e = g.ents[i];
        EXPECT_EQ(e.id, i + 1);
        EXPECT_EQ(e.kind, UnitKind::Worker);
        EXPECT_FALSE(e.hero);
        EXPECT_EQ(e.level, 1u);
        EXPECT_EQ(e.side, 0);
        EXPECT_EQ(e.x, 10.5f);
        EXPECT_EQ(e.y, ys[i]);
    }
    // Ids 1 to 4 went to the workers, so the next unit gets 5.
    EXPECT_EQ(g.next_id, 5u);
    EXPECT_EQ(g.gold, 1500.0f);
    EXPECT_EQ(g.mana, 100.0f);
    EXPECT_EQ(g.core_hp, 2000.0f);
    EXPECT_EQ(g.wood, 12.0f);
    EXPECT_EQ(g.wave_timer, 300.0f);
    EXPECT_EQ(g.cur_side, 0);
    EXPECT_EQ(g.viewer_side, 0);
    EXPECT_TRUE(g.masters.empty());
    EXPECT_EQ(master_sides(g), (std::vector<SideIndex>{0}));
    EXPECT_FALSE(g.torches.empty());
}

TEST(NewGame, GeneratorStartsFromTheSeedAndTheWorkersDrawFourEach) {
    for (uint32_t seed : {0u, 1u, 0xdeadbeefu}) {
        SCOPED_TRACE(seed);
        const Game g = new_game(generate_map(seed, 64, 64, {}), seed);
        // Setting the lowest bit keeps the state from being zero, which a xorshift generator can
        // never leave: seed 0 starts at 1. The product wraps at 32 bits.
        XorShift32 want{(seed * 0x9E3779B1u) | 1u};
        // Four workers with four draws each make 16. A draw added to or removed from `new_game`
        // moves the state and with it every random result that follows.
        for (int i = 0; i < 16; ++i) rng_next(want);
        EXPECT_EQ(g.rng.state, want.state);
    }
}

// Every pass in the order of a skirmish with surface land, plus a fort, then the fog.
Game full_start(uint32_t seed, uint64_t w, uint64_t h) {
    Game g = new_game(generate_map(seed, w, h, test::options(static_cast<uint32_t>(w / 64), true)), seed);
    spawn_treasure_guards(g);
    FortPlan fort;
    // The fort is 20 wide, so on a map 64 wide it covers columns 34 to 53 and leaves ten to the
    // east edge. Its 16 rows are centred, 24 to 39 at that height.
    fort.x = static_cast<int32_t>(w) - 30;
    fort.y = static_cast<int32_t>(h) / 2 - 8;
    fort.w = 20;
    fort.h = 16;
    fort.gates = {3, 0};
    fort.tower_kinds = {0, 1, 2, 3};
    fort.tower_level = 2;
    fort.vaults = 2;
    fort.vault_gold = 900;
    fort.keep = true;
    fort.garrison = {{UnitKind::Knight, 2}, {UnitKind::Archer, 2}, {UnitKind::Priest, 3}};
    fort.patrols = {{{UnitKind::Knight, 2}, {UnitKind::Knight, 2}}};
    build_fortress(g, fort);
    generate_wilds(g, seed, true);
    reset_fog(g);
    generate_dwarf_caves(g, seed);
    generate_surface(g, seed, static_cast<uint32_t>(h / 64 + 2), 0.5f);
    // The first reset came before the caves and the surface were generated, so the fog is set
    // again on the finished map.
    reset_fog(g);
    return g;
}

TEST(NewGame, WholeStartFingerprints) {
    struct Row {
        uint32_t seed;
        uint64_t w, h;
        uint64_t want;
    };
    // The three sizes pass 1, 2 and 4 to the map options and 3, 4 and 6 to the surface pass. Each
    // value covers the result of all passes together, so a mismatch does not tell which pass
    // changed, and an intended change to generation needs new values here.
    const Row rows[] = {
        {1, 64, 64, 1299688238133465865ull},
        {777, 128, 128, 16062177303634559358ull},
        {31337, 256, 256, 15997084831179109168ull},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.seed);
        const Game a = full_start(r.seed, r.w, r.h);
        EXPECT_EQ(test::game_fingerprint(a), r.want);
    }
}

}  // namespace
}  // namespace bm
