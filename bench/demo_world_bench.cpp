// Benchmark: building the title demo world at start-up, and one 60 Hz frame of the demo behind the title.
#include "campaign/demo_world.h"

#include <benchmark/benchmark.h>

#include "shell/game_advance.h"

namespace bm {
namespace {

void BM_BuildDemoWorld(benchmark::State& state) {
    uint32_t seed = 1;
    for (auto _ : state) {
        DemoWorld world = build_demo_world(seed);
        seed += 2;
        benchmark::DoNotOptimize(world.game.map.t.data());
    }
    state.SetLabel("once per start-up");
}
BENCHMARK(BM_BuildDemoWorld)->Unit(benchmark::kMillisecond);

// The demo warmed up for 30 s first so that both camps fight.
void BM_DemoFrame(benchmark::State& state) {
    DemoWorld world = build_demo_world(7);
    for (int i = 0; i < 1800; ++i) advance_game_by_frame(world.game, world.cam, 1.0f / 60.0f, true, 1.0f);
    for (auto _ : state) {
        advance_game_by_frame(world.game, world.cam, 1.0f / 60.0f, true, 1.0f);
        ease_drawn_positions(world.game, 1.0f / 60.0f);
    }
    state.SetLabel("one frame of the title demo");
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bm
