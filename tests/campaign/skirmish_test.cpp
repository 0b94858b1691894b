// Free game starts: opponents from the seed, rival cores, welcome lines, camera.
#include "campaign/skirmish.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "model/master_swap.h"
#include "world/masters.h"

namespace bm {
namespace {

// Steps by two because the lowest seed bit does not change the opponents, so the skipped neighbour
// would give the same answer. The result keeps the parity of `from`: 101 yields an odd seed. There
// is no upper bound; the search runs until a seed matches.
uint32_t seed_for(bool gate, uint32_t from = 1) {
    for (uint32_t s = from;; s += 2)
        if (skirmish_has_gate(s) == gate) return s;
}

TEST(StartSkirmish, TheLowestSeedBitDoesNotChangeTheOpponents) {
    // The seeds are even, so s + 1 flips only the lowest bit; an odd one would carry into higher
    // bits. 0xfffffffe is the largest that can be raised without wrapping.
    for (uint32_t s : {0u, 2u, 1000u, 0xfffffffeu}) EXPECT_EQ(skirmish_has_gate(s), skirmish_has_gate(s + 1)) << s;
}

// The one opponent draw, which the New game screen names: the start makes exactly what it says,
// on either side of the large-map line and at hand-edited sizes, which the start clamps first.
TEST(StartSkirmish, TheOpponentDrawIsWhatTheStartMakes) {
    struct Case {
        uint64_t w, h;
        uint32_t rivals_in_gate_game, rivals_in_rival_game;
    };
    // 128x128 is 16384 tiles and still counts as small, while 128x129 is 16512 and adds a rival.
    // Clamping sides to 64..256 turns 100000x3 into 256x64, again 16384 tiles and so small, though
    // its raw area would be large; 1000x1000 becomes 256x256 and 3x3 becomes 64x64.
    const Case cases[] = {{64, 64, 0, 1},    {128, 128, 0, 1},   {128, 129, 1, 2},    {160, 128, 1, 2},
                          {256, 256, 1, 2},  {100000, 3, 0, 1},  {1000, 1000, 1, 2}, {3, 3, 0, 1}};
    for (const Case& c : cases)
        for (const bool gate : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (gate ? " gate" : " rivals"));
            FreeGameSettings settings;
            settings.map_w = c.w;
            settings.map_h = c.h;
            const uint32_t seed = seed_for(gate, 101);
            const SkirmishOpponents drawn = skirmish_opponents(seed, settings);
            EXPECT_EQ(drawn.gate, gate);
            EXPECT_EQ(drawn.rivals, gate ? c.rivals_in_gate_game : c.rivals_in_rival_game);
            // The seed is odd here, so the flip gives seed - 1, the other half of the same pair.
            EXPECT_EQ(skirmish_opponents(seed ^ 1u, settings), drawn);
            const Game g = start_skirmish(seed, settings).game;
            EXPECT_EQ(g.gate_on, drawn.gate);
            EXPECT_EQ(g.rivals.size(), drawn.rivals);
            // The running match names the same opponents (the help's goal line).
            EXPECT_EQ(match_opponents(g), drawn);
        }
}

TEST(StartSkirmish, RivalsAndWelcomeByMapSizeAndOpponents) {
    struct Case {
        bool gate;
        uint64_t w, h;
        std::vector<TilePoint> cores;  // the rivals' Core centres, sides 2 and 3
        const char* welcome;
        const char* count;
    };
    // The centres lie 14 tiles in from the right edge: 128 - 14 = 114 and 192 - 14 = 178. A lone
    // rival sits at half the height, two at a quarter and three quarters of it (48 and 144 of
    // 192).
    for (const Case& c : {Case{false, 128, 128, {{114, 64}}, "msg.welcome_rivals", "1"},
                          Case{false, 192, 192, {{178, 48}, {178, 144}}, "msg.welcome_rivals", "2"},
                          Case{true, 64, 64, {}, "msg.welcome_humans", "0"}}) {
        FreeGameSettings settings;
        settings.map_w = c.w;
        settings.map_h = c.h;
        SkirmishStart s = start_skirmish(seed_for(c.gate), settings);
        const Game& g = s.game;
        EXPECT_EQ(g.gate_on, c.gate);
        // Stops the test on a mismatch, since the loop below indexes both lists by the same k.
        ASSERT_EQ(g.rivals.size(), c.cores.size()) << c.w;
        for (size_t k = 0; k < c.cores.size(); ++k) {
            EXPECT_EQ(g.rivals[k].side, 2 + k);
            // A rival's core field holds the tile one up and left of the centre, so centre {114,
            // 64} is stored as {113, 63}.
            EXPECT_EQ(g.rivals[k].core, (TilePoint{c.cores[k].x - 1, c.cores[k].y - 1})) << c.w << " rival " << k;
            EXPECT_TRUE(has_master(g, static_cast<SideIndex>(2 + k)));
        }
        ASSERT_GE(g.log.size(), 3u);
        EXPECT_EQ(g.log[0].key, "msg.welcome1");
        EXPECT_EQ(g.log[1].key, "msg.welcome2");
        EXPECT_EQ(g.log[2].key, c.welcome);
        EXPECT_EQ(g.log[2].args, std::vector<std::string>{c.count});
        if (!c.gate) {
            EXPECT_EQ(g.gate_hp, 0.0f);
        }
        EXPECT_EQ(g.cur_side, 0);
        EXPECT_EQ(g.known.size(), 52u);
        // The camera looks at the middle of the player's Core: 1.5 tiles from its stored corner on
        // each axis.
        EXPECT_FLOAT_EQ(s.cam.tx, static_cast<float>(g.map.core.x) + 1.5f);
        EXPECT_FLOAT_EQ(s.cam.tz, static_cast<float>(g.map.core.y) + 1.5f);
        EXPECT_TRUE(s.anchor.set);
    }
}

TEST(StartSkirmish, AGateGameOnALargeMapPutsTheRivalAwayFromTheGate) {
    FreeGameSettings settings;
    settings.map_w = 160;
    settings.map_h = 160;
    SkirmishStart s = start_skirmish(seed_for(true), settings);
    ASSERT_EQ(s.game.rivals.size(), 1u);
    int32_t row = s.game.rivals[0].core.y + 1;
    // The map is 160 high, so the rival takes the quarter row in the half without the gate: a gate
    // at row 100 puts it on row 40, one at row 20 on row 120.
    EXPECT_EQ(row, s.game.map.gate.y >= 80 ? 40 : 120);
    ASSERT_GE(s.game.log.size(), 3u);
    EXPECT_EQ(s.game.log[2].key, "msg.welcome_both");
    int32_t d = std::abs(s.game.map.core.x - s.game.map.gate.x) + std::abs(s.game.map.core.y - s.game.map.gate.y);
    // Each tile of Core-to-gate walking distance beyond 45 adds 1.5 to the base of 300, and the
    // addition stops at 300. A distance of 105 gives 390; from 245 on it stays at 600.
    EXPECT_FLOAT_EQ(s.game.wave_timer, 300.0f + std::min(300.0f, std::max(0.0f, 1.5f * static_cast<float>(d - 45))));
}

TEST(StartSkirmish, EventsAndSizesFromTheSettings) {
    FreeGameSettings settings;
    settings.events = false;
    settings.map_w = 100000;  // a hand-edited settings file
    settings.map_h = 3;
    SkirmishStart off = start_skirmish(7, settings);
    EXPECT_FALSE(off.game.happenings.has_value());
    EXPECT_EQ(off.game.map.w, 256u);
    EXPECT_EQ(off.game.map.h, 64u);
    // Only this switch differs between the two starts; seed and sizes are the same.
    settings.events = true;
    SkirmishStart on = start_skirmish(7, settings);
    ASSERT_TRUE(on.game.happenings.has_value());
    EXPECT_GE(on.game.happenings->t, 480.0f);
    EXPECT_LT(on.game.happenings->t, 720.0f);
}

TEST(StartSkirmish, TheSameSeedGivesTheSameGame) {
    FreeGameSettings settings;
    settings.map_w = 96;
    settings.surface = true;
    SkirmishStart a = start_skirmish(12345, settings);
    SkirmishStart b = start_skirmish(12345, settings);
    // Compares the whole game state, but not the camera or the anchor that the start also returns.
    EXPECT_TRUE(a.game == b.game);
}

}  // namespace
}  // namespace bm
