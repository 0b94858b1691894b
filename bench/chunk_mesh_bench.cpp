// Speed of the chunk mesh builder on fixed chunks at n = 2, 3 and 4 (solid rock, the marked
// checkerboard that is the worst case, liquids and bridges, decorated floors) and on the chunks
// of a generated 128 x 128 free game, printed as medians against their targets.
#include "scene/chunk_mesh.h"

#include "campaign/skirmish.h"
#include "model/thread_state.h"
#include "scene/season.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace bm {
namespace {

using Clock = std::chrono::steady_clock;

// CPU time of this thread in milliseconds: other builds share the machine, and wall time then
// counts their turns too. Both are printed.
double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

constexpr double worst_target_ms = 10.0;    // the checkerboard at n = 4
constexpr double typical_target_ms = 1.5;  // a generated chunk at n = 3

// 48 x 48 maps; the chunk built is (1, 1), so that every tile of it has neighbours on all sides.
constexpr uint64_t side = 48;

struct Fixture {
    Map map;
    std::vector<float> light;
    std::vector<float> glow;
};

Fixture blank(TileKind kind) {
    Fixture f;
    f.map.w = f.map.h = side;
    f.map.t.assign(side * side, Tile{});
    for (Tile& t : f.map.t) t.k = kind;
    f.light.assign(side * side, 0.8f);
    f.glow.assign(side * side, 0.0f);
    return f;
}

Tile& at(Fixture& f, uint64_t x, uint64_t y) { return f.map.t[y * side + x]; }

Fixture solid_rock() { return blank(TileKind::Rock); }

Fixture marked_checkerboard() {
    Fixture f = blank(TileKind::Floor);
    for (uint64_t y = 0; y < side; ++y) {
        for (uint64_t x = 0; x < side; ++x) {
            if ((x + y) % 2 != 0) continue;
            Tile& t = at(f, x, y);
            t.k = TileKind::Earth;
            t.m = true;
            t.mb = 0;
        }
    }
    return f;
}

Fixture liquids_and_bridges() {
    Fixture f = blank(TileKind::Floor);
    for (uint64_t y = 0; y < side; ++y) {
        for (uint64_t x = 0; x < side; ++x) {
            Tile& t = at(f, x, y);
            const uint64_t band = (x / 3 + y / 5) % 6;
            if (band == 5) continue;  // floor banks between the pools
            t.k = (band % 2 == 0) ? TileKind::Water : TileKind::Lava;
            if (y % 7 == 3) t.k = (band % 2 == 0) ? TileKind::Bridge : TileKind::LavaBridge;
            if (x % 9 == 4) {
                t.k = TileKind::Drawbridge;
                t.rs = static_cast<uint8_t>(((band % 2) << 2) | (y % 2));
            }
            if ((x * 7 + y * 3) % 23 == 0) t.k = TileKind::Obsidian;
            t.v = static_cast<uint8_t>((x + 2 * y) % 4);
        }
    }
    for (size_t i = 0; i < f.glow.size(); ++i) f.glow[i] = static_cast<float>(i % 10) / 10.0f;
    return f;
}

Fixture decorated_floors() {
    Fixture f = blank(TileKind::Floor);
    const TileKind kinds[] = {TileKind::Floor, TileKind::Floor,    TileKind::Treasury, TileKind::Farm,
                              TileKind::Lair,  TileKind::Mushroom, TileKind::Tree,     TileKind::Shard};
    for (uint64_t y = 0; y < side; ++y) {
        for (uint64_t x = 0; x < side; ++x) {
            Tile& t = at(f, x, y);
            t.k = kinds[(x / 2 + y / 2) % 8];
            t.o = Side::Player;
            t.v = static_cast<uint8_t>((x * 3 + y) % 4);
            t.g = 800;
            t.f = static_cast<float>((x + y) % 4);
            if ((x * 5 + y * 11) % 13 == 0) t.k = TileKind::Rock;
        }
    }
    f.map.upgrades = {{0, 0, 3}, {0, 1, 3}, {0, 2, 2}};
    return f;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void run_fixture(benchmark::State& state, const char* name, Fixture (*make)(), double target_ms) {
    const ScopedMapSize size{side, side};
    const ScopedSeason season{season_festival};
    const Fixture f = make();
    const uint64_t n = static_cast<uint64_t>(state.range(0));
    std::vector<double> millis;
    std::vector<double> cpu;
    size_t vertices = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_ms();
        ChunkMeshSlots slots = build_chunk_mesh(f.map, f.light, f.glow, 1, 1, TextureId{1}, n);
        cpu.push_back(thread_cpu_ms() - cpu_start);
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        vertices = 0;
        for (const auto& slot : slots) vertices += slot ? slot->vertices.size() : 0;
        benchmark::DoNotOptimize(slots);
    }
    const double m = median(cpu);
    state.counters["median_cpu_ms"] = m;
    state.counters["vertices"] = static_cast<double>(vertices);
    std::printf("build_chunk_mesh %s n=%llu: median %.3f ms CPU, %.3f ms wall, %zu vertices", name,
                static_cast<unsigned long long>(n), m, median(millis), vertices);
    if (target_ms > 0.0) {
        std::printf(" (target < %.1f ms: %s)\n", target_ms, m < target_ms ? "met" : "MISSED");
    } else {
        std::printf(" (worst case target < %.1f ms at n=4)\n", worst_target_ms);
    }
}

void BM_ChunkSolidRock(benchmark::State& state) { run_fixture(state, "solid rock", solid_rock, 0.0); }
void BM_ChunkMarkedCheckerboard(benchmark::State& state) {
    run_fixture(state, "marked checkerboard (worst case)", marked_checkerboard,
                state.range(0) == 4 ? worst_target_ms : 0.0);
}
void BM_ChunkLiquidsAndBridges(benchmark::State& state) {
    run_fixture(state, "water, lava and bridges", liquids_and_bridges, 0.0);
}
void BM_ChunkDecoratedFloors(benchmark::State& state) {
    run_fixture(state, "decorated floors", decorated_floors, 0.0);
}
// A fixed count of builds, so that each figure is printed once.
BENCHMARK(BM_ChunkSolidRock)->DenseRange(2, 4)->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkMarkedCheckerboard)->DenseRange(2, 4)->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkLiquidsAndBridges)->DenseRange(2, 4)->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkDecoratedFloors)->DenseRange(2, 4)->Iterations(41)->Unit(benchmark::kMillisecond);

// Every chunk of a generated 128 x 128 free game at n = 3: under the fog of its start (state.range
// 0) and with the fog lifted (1), as a map looks once explored. A light grid from the owners and
// the sky, as the view lights it, and no lava glow.
void BM_ChunkGeneratedFreeGame(benchmark::State& state) {
    const ScopedMapSize size{64, 64};
    const ScopedSeason season{season_ordinary};
    const ScopedViewSide view{0};
    FreeGameSettings settings;
    settings.map_w = 128;
    settings.map_h = 128;
    const SkirmishStart start = start_skirmish(7, settings);
    Map map = start.game.map;
    const bool explored = state.range(0) == 1;
    if (explored) map.explored.clear();
    std::vector<float> light(map.t.size(), 0.0f);
    for (size_t i = 0; i < map.t.size(); ++i) {
        if (is_solid_kind(map.t[i].k)) continue;
        light[i] = map.t[i].o == Side::None ? 0.0f : 1.0f;
        if (i < map.sky.size() && map.sky[i]) light[i] = 1.6f;
    }
    const std::vector<float> glow(map.t.size(), 0.0f);
    const uint32_t chunks = static_cast<uint32_t>((map_size().w + 15) / 16);
    std::vector<double> per_chunk;
    std::vector<double> per_chunk_wall;
    for (auto _ : state) {
        for (uint32_t cy = 0; cy < chunks; ++cy) {
            for (uint32_t cx = 0; cx < chunks; ++cx) {
                const auto begin = Clock::now();
                const double cpu_begin = thread_cpu_ms();
                ChunkMeshSlots slots = build_chunk_mesh(map, light, glow, cx, cy, TextureId{1}, 3);
                per_chunk.push_back(thread_cpu_ms() - cpu_begin);
                per_chunk_wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                benchmark::DoNotOptimize(slots);
            }
        }
    }
    const double m = median(per_chunk);
    const double worst = *std::max_element(per_chunk.begin(), per_chunk.end());
    state.counters["median_cpu_ms"] = m;
    std::printf("build_chunk_mesh generated 128x128 free game, %s, n=3: median chunk %.3f ms CPU (%.3f ms wall), "
                "slowest %.3f ms (target < %.1f ms: %s)\n",
                explored ? "explored" : "under its starting fog", m, median(per_chunk_wall), worst, typical_target_ms,
                m < typical_target_ms ? "met" : "MISSED");
}
BENCHMARK(BM_ChunkGeneratedFreeGame)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
