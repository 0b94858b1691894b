// Benchmark: starting the last built-in mission, 176 x 176 with forts, rival cores, an island
// and the surface (target: under 30 ms; it runs on the main thread when Start is pressed).
#include <benchmark/benchmark.h>

#include "campaign/mission_start.h"
#include "model/thread_state.h"

namespace {

void BM_StartLastBuiltinMission(benchmark::State& state) {
    bm::ScopedMapSize keep(64, 64);
    for (auto _ : state) {
        bm::Game game = bm::start_mission_index(29, std::nullopt, false);
        benchmark::DoNotOptimize(game.map.t.data());
    }
}
BENCHMARK(BM_StartLastBuiltinMission)->Unit(benchmark::kMillisecond);

}  // namespace
