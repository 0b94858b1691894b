// Benchmark: painting the whole world texture atlas, once per start-up (target: under 5 ms).
#include "scene/world_atlas.h"

#include <benchmark/benchmark.h>

namespace bm {
namespace {

void BM_BuildWorldAtlas(benchmark::State& state) {
    for (auto _ : state) {
        Image atlas = build_world_atlas();
        benchmark::DoNotOptimize(atlas.pixels.data());
    }
    state.SetLabel("target: under 5 ms");
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(atlas_width * atlas_height), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildWorldAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
