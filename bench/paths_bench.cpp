// Path search speed on generated 64 x 64 and 256 x 256 maps: the plain search walking (across the
// map and short trips) and digging across the map, the nearest-goal search for a far treasury, a
// rival's tunnel search across the map and its whole plan on a free game, and the game's led
// searches to one tile.
#include "world/paths.h"

#include "base/rng.h"
#include "model/map.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "rules/rival_ai.h"
#include "rules/rival_defence.h"
#include "campaign/headless_match.h"
#include "campaign/skirmish.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace bm {
namespace {

// A dug-out dungeon: floor with scattered earth, rock pillars, a water channel and a few
// treasury tiles; a rock rim.
std::vector<Tile> make_map(uint32_t size) {
    set_map_size(size, size);
    std::vector<Tile> tiles(static_cast<size_t>(size) * size);
    XorShift32 rng{0x1234567u};
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            Tile& t = tiles[static_cast<size_t>(y) * size + x];
            const uint32_t r = rng_below(rng, 100);
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1) {
                t.k = TileKind::Rock;
            } else if (x == size / 2 && y % 8 != 0) {
                t.k = TileKind::Water;
            } else if (r < 18) {
                t.k = TileKind::Earth;
            } else if (r < 22) {
                t.k = TileKind::Rock;
            } else if (r < 23) {
                t.k = TileKind::Gold;
            } else {
                t.k = TileKind::Floor;
            }
        }
    }
    // Treasury tiles in the far corner for the nearest-goal search.
    for (uint32_t y = size - 6; y < size - 3; ++y) {
        for (uint32_t x = size - 6; x < size - 3; ++x) {
            tiles[static_cast<size_t>(y) * size + x] = Tile{TileKind::Treasury, Side::Player};
            tiles[static_cast<size_t>(y) * size + x].g = 100;
        }
    }
    return tiles;
}

// Start and goal pairs on floor tiles, fixed by a seed.
std::vector<std::pair<TileIndex, TileIndex>> make_pairs(const std::vector<Tile>& tiles, uint32_t size, int count) {
    std::vector<std::pair<TileIndex, TileIndex>> out;
    XorShift32 rng{0xBEEFu};
    auto pick = [&]() {
        for (;;) {
            const TileIndex t = rng_below(rng, static_cast<uint32_t>(tiles.size()));
            if (tiles[t].k == TileKind::Floor && tiles[t].o == Side::None && t % size < size / 2) return t;
        }
    };
    auto pick_far = [&]() {
        for (;;) {
            const TileIndex t = rng_below(rng, static_cast<uint32_t>(tiles.size()));
            if (tiles[t].k == TileKind::Floor && t % size > size / 2) return t;
        }
    };
    for (int i = 0; i < count; ++i) out.emplace_back(pick(), pick_far());
    return out;
}

// Start and goal pairs on floor tiles at most 12 tiles apart on each axis, as most trips of
// units in a dungeon are.
std::vector<std::pair<TileIndex, TileIndex>> make_near_pairs(const std::vector<Tile>& tiles, uint32_t size,
                                                              int count) {
    std::vector<std::pair<TileIndex, TileIndex>> out;
    XorShift32 rng{0xF00Du};
    while (static_cast<int>(out.size()) < count) {
        const TileIndex a = rng_below(rng, static_cast<uint32_t>(tiles.size()));
        const int64_t dx = static_cast<int64_t>(rng_below(rng, 25)) - 12;
        const int64_t dy = static_cast<int64_t>(rng_below(rng, 25)) - 12;
        const int64_t bx = static_cast<int64_t>(a % size) + dx;
        const int64_t by = static_cast<int64_t>(a / size) + dy;
        if (bx < 0 || by < 0 || bx >= size || by >= size) continue;
        const TileIndex b = static_cast<TileIndex>(by) * size + static_cast<TileIndex>(bx);
        if (tiles[a].k == TileKind::Floor && tiles[b].k == TileKind::Floor) out.emplace_back(a, b);
    }
    return out;
}

void run(benchmark::State& state, PathRule rule, bool nearest, bool short_trips = false) {
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    const std::vector<Tile> tiles = make_map(size);
    const auto pairs = short_trips ? make_near_pairs(tiles, size, 64) : make_pairs(tiles, size, 64);
    Path path;
    size_t i = 0;
    int64_t found = 0;
    int64_t settled = 0;
    for (auto _ : state) {
        const auto& [start, goal] = pairs[i++ % pairs.size()];
        bool ok = false;
        if (nearest) {
            ok = search_path(path, tiles, SearchSetup{rule}, start, [&](TileIndex t) {
                ++settled;
                return tiles[t].k == TileKind::Treasury && tiles[t].o == Side::Player && tiles[t].g > 0;
            });
        } else {
            // A structured binding cannot be captured before C++20 in clang 14: copy it out.
            ok = search_path(path, tiles, SearchSetup{rule}, start, [&settled, goal = goal](TileIndex t) {
                ++settled;
                return t == goal;
            });
        }
        found += ok ? 1 : 0;
        benchmark::DoNotOptimize(path.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
    state.counters["settled"] =
        benchmark::Counter(static_cast<double>(settled) / static_cast<double>(state.iterations()));
    reset_map_size();
}

// A rival's tunnel plan: the dig search that prices ground by what digging it costs, across the
// map to a far tile.
void BM_RivalTunnel(benchmark::State& state) {
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    Game game;
    game.map.w = size;
    game.map.h = size;
    game.map.t = make_map(size);
    const auto pairs = make_pairs(game.map.t, size, 64);
    Path path;
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const auto& [start, goal] = pairs[i++ % pairs.size()];
        const auto reached = [goal = goal](TileIndex t) { return t == goal; };
        const TilePoint anchor{static_cast<int32_t>(start % size), static_cast<int32_t>(start / size)};
        const int32_t limit = static_cast<int32_t>(size);
        found += rival_dig_search_into(path, game, start, anchor, limit, goal_test(reached)) ? 1 : 0;
        benchmark::DoNotOptimize(path.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
    reset_map_size();
}

// A rival's whole-map tunnel plan on a 256 x 256 free game with two rivals, from each rival's
// core toward the player's, as its turn runs it (pricing far ore and neutral camps, with its
// second search when the first ends on cut-off land). Target: about 2 ms a plan.
void BM_RivalTunnelPlan256(benchmark::State& state) {
    FreeGameSettings settings;
    settings.map_w = settings.map_h = 256;
    const Game game = start_skirmish(seed_with_opponents(1, Opponents::Rivals), settings).game;
    Path path;
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const Rival& r = game.rivals[i++ % game.rivals.size()];
        found += find_rival_tunnel(path, game, r.side, r.core.x + 1, r.core.y + 1, Side::Player, game.map.core.x,
                                   game.map.core.y)
                     ? 1
                     : 0;
        benchmark::DoNotOptimize(path.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
    state.SetLabel("target: about 2 ms");
    reset_map_size();
}

// The game's searches to one tile (find_path_walking, dig_path_to), led toward the goal.
void run_to_tile(benchmark::State& state, bool digging) {
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    const std::vector<Tile> tiles = make_map(size);
    const auto pairs = make_pairs(tiles, size, 64);
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const auto& [start, goal] = pairs[i++ % pairs.size()];
        std::optional<Path> path = digging ? dig_path_to(tiles, start, goal) : find_path_walking(tiles, start, goal);
        found += path ? 1 : 0;
        benchmark::DoNotOptimize(path);
        if (path) recycle_path(std::move(*path));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
    reset_map_size();
}

void BM_PathWalking(benchmark::State& state) { run(state, PathRule::Walk, false); }
void BM_FindPathWalking(benchmark::State& state) { run_to_tile(state, false); }
void BM_DigPathTo(benchmark::State& state) { run_to_tile(state, true); }
void BM_PathWalkingShort(benchmark::State& state) { run(state, PathRule::Walk, false, true); }
void BM_PathDigging(benchmark::State& state) { run(state, PathRule::Dig, false); }
void BM_PathNearestTreasury(benchmark::State& state) { run(state, PathRule::Walk, true); }

BENCHMARK(BM_PathWalking)->Arg(64)->Arg(256);
BENCHMARK(BM_PathWalkingShort)->Arg(64)->Arg(256);
BENCHMARK(BM_PathDigging)->Arg(64)->Arg(256);
BENCHMARK(BM_PathNearestTreasury)->Arg(64)->Arg(256);
BENCHMARK(BM_RivalTunnel)->Arg(64)->Arg(256);
BENCHMARK(BM_RivalTunnelPlan256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathWalking)->Arg(64)->Arg(256);
BENCHMARK(BM_DigPathTo)->Arg(64)->Arg(256);

}  // namespace
}  // namespace bm
