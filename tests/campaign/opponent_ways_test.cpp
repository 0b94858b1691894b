// opponent_ways: every opponent a match sets against the player has its way to the player at
// the start, on every built-in mission, league mission and free game, and a sealed way is opened.
#include "campaign/opponent_ways.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "campaign/coop_league.h"
#include "campaign/custom_mission.h"
#include "campaign/doc_building.h"
#include "campaign/headless_match.h"
#include "campaign/mission_start.h"
#include "campaign/skirmish.h"
#include "model/thread_state.h"
#include "rules/cores.h"
#include "world/mapgen.h"
#include "world/newgame.h"

namespace bm {
namespace {

std::string named(const OpponentWay& way) {
    switch (way.from) {
        case OpponentWay::From::Rival: return "rival " + std::to_string(way.side);
        case OpponentWay::From::Gate: return "gate";
        case OpponentWay::From::Spawn: return "spawn " + std::to_string(way.at.x) + "," + std::to_string(way.at.y);
    }
    return "";
}

void expect_all_open(const std::vector<OpponentWay>& ways) {
    for (const OpponentWay& way : ways) EXPECT_TRUE(way.open) << named(way);
}

TEST(OpponentWays, EveryBuiltinMissionStartsWithEveryWayOpen) {
    const KeptMapSize kept;
    for (uint64_t i = 0; i < 30; ++i) {
        SCOPED_TRACE(testing::Message() << "mission " << i + 1);
        const Game game = start_mission_index(i, std::nullopt, false);
        expect_all_open(opponent_ways(game, game.mission->waves ? WavesCome::Yes : WavesCome::No));
    }
}

TEST(OpponentWays, EveryLeagueMissionStartsWithEveryWayOpenFromItsGateAndEveryEntryZone) {
    const KeptMapSize kept;
    select_language("en");
    const CampaignDoc league = coop_campaign();
    for (uint64_t i = 0; i < league.missions.size(); ++i) {
        const MissionDoc& m = league.missions[i];
        SCOPED_TRACE(m.key);
        const Game game = start_custom_mission(m, i, m.seed, false);
        // Raids come out of every entry zone.
        std::vector<TilePoint> spawns;
        for (const ZoneDoc& z : m.zones)
            spawns.push_back({static_cast<int32_t>((z.from->x + z.to->x) / 2.0f), static_cast<int32_t>((z.from->y + z.to->y) / 2.0f)});
        ASSERT_EQ(spawns.size(), 3u);
        expect_all_open(opponent_ways(game, m.waves ? WavesCome::Yes : WavesCome::No, spawns));
    }
}

// Twenty seeds of each opponent choice at every size the New game screen offers.
class FreeGameWays : public testing::TestWithParam<uint64_t> {};

TEST_P(FreeGameWays, EveryFreeGameStartsWithEveryWayOpen) {
    const KeptMapSize kept;
    const uint64_t size = GetParam();
    for (const Opponents opponents : {Opponents::Gate, Opponents::Rivals}) {
        uint32_t seed = 1;
        for (int n = 0; n < 20; ++n, seed += 2) {
            seed = seed_with_opponents(seed, opponents);
            SCOPED_TRACE(testing::Message() << "free " << size << " seed " << seed);
            FreeGameSettings settings;
            settings.map_w = settings.map_h = size;
            const Game game = start_skirmish(seed, settings).game;
            const std::vector<OpponentWay> ways = opponent_ways(game, game.gate_on ? WavesCome::Yes : WavesCome::No);
            EXPECT_EQ(ways.size(), game.rivals.size() + (game.gate_on ? 1u : 0u));
            expect_all_open(ways);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FreeGameWays, testing::Values(64u, 96u, 128u, 160u, 192u, 224u, 256u));

// A map whose water rings a rival's land and whose lava rings the Hero Gate, and a spawn place
// walled in by rock: each way is opened, and then found.
TEST(OpponentWays, SealedWaysAreOpenedAcrossWaterLavaAndRock) {
    const KeptMapSize kept;
    Game game = new_game(generate_map(5, 64, 64, MapGenOptions{}), 5);
    const TilePoint player{game.map.core.x + 1, game.map.core.y + 1};
    place_core(game, 2, 50, player.y, 1);
    game.map.gate = {30, 6};
    const auto ring = [&](TilePoint c, int32_t r, TileKind k) {
        for (int32_t y = c.y - r; y <= c.y + r; ++y)
            for (int32_t x = c.x - r; x <= c.x + r; ++x) {
                Tile& t = game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)];
                if (std::max(std::abs(x - c.x), std::abs(y - c.y)) == r) {
                    t.k = k;
                    t.o = Side::None;
                } else if (std::max(std::abs(x - c.x), std::abs(y - c.y)) < 2) {
                    if (k == TileKind::Lava) t.k = TileKind::Gate;
                } else if (k == TileKind::Lava) {
                    t.k = TileKind::Floor;
                }
            }
    };
    ring(TilePoint{50, player.y}, 6, TileKind::Water);
    ring(TilePoint{31, 7}, 3, TileKind::Lava);
    const TilePoint spawn{30, 50};
    ring(spawn, 2, TileKind::Rock);
    game.map.t[static_cast<size_t>(spawn.y) * game.map.w + static_cast<size_t>(spawn.x)].k = TileKind::Floor;
    const std::vector<TilePoint> spawns{spawn};

    const std::vector<OpponentWay> sealed = opponent_ways(game, WavesCome::Yes, spawns);
    ASSERT_EQ(sealed.size(), 3u);
    for (const OpponentWay& way : sealed) EXPECT_FALSE(way.open) << named(way);
    EXPECT_GE(open_opponent_ways(game, WavesCome::Yes, spawns), 3u);
    expect_all_open(opponent_ways(game, WavesCome::Yes, spawns));
    EXPECT_EQ(open_opponent_ways(game, WavesCome::Yes, spawns), 0u);
    // Without waves the gate's way is none of the match's business.
    EXPECT_EQ(opponent_ways(game, WavesCome::No).size(), 1u);
}

// A rival whose four tiles beside its core (two steps S, N, E and W of its centre) are all closed
// has the southern one opened: its own floor in rock or earth, a bridge over water or lava; one
// open tile among the four leaves them as they are. Its way to the player is open afterwards.
TEST(OpponentWays, ARivalWalledInAtItsCoreGetsItsSouthernTileOpened) {
    struct Case {
        const char* what;
        TileKind closed;
        bool east_open;
        TileKind door_after;
        Side owner_after;
    };
    const Case cases[] = {
        {"rock", TileKind::Rock, false, TileKind::Floor, Side::Rival1},
        {"earth", TileKind::Earth, false, TileKind::Floor, Side::Rival1},
        {"water", TileKind::Water, false, TileKind::Bridge, Side::None},
        {"lava", TileKind::Lava, false, TileKind::LavaBridge, Side::None},
        {"rock with the east tile open", TileKind::Rock, true, TileKind::Rock, Side::Rival1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeptMapSize kept;
        Game game = new_game(generate_map(5, 64, 64, MapGenOptions{}), 5);
        const int32_t cy = game.map.core.y + 1;
        place_core(game, 2, 50, cy, 1);
        const auto at = [&](int32_t x, int32_t y) -> Tile& {
            return game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)];
        };
        for (const TilePoint p : {TilePoint{50, cy + 2}, TilePoint{50, cy - 2}, TilePoint{52, cy}, TilePoint{48, cy}}) {
            at(p.x, p.y).k = c.closed;
            at(p.x, p.y).o = Side::Rival1;
        }
        if (c.east_open) at(52, cy).k = TileKind::Floor;
        open_opponent_ways(game, WavesCome::No);
        EXPECT_EQ(at(50, cy + 2).k, c.door_after);
        EXPECT_EQ(at(50, cy + 2).o, c.owner_after);
        EXPECT_FALSE(at(50, cy + 2).m);
        EXPECT_EQ(at(50, cy - 2).k, c.closed);
        expect_all_open(opponent_ways(game, WavesCome::No));
    }
}

}  // namespace
}  // namespace bm
