// Benchmark: building the game's own campaign documents: the co-op league's twenty fixed maps
// (target: under 150 ms) and the tutorial's one.
#include <benchmark/benchmark.h>

#include "base/lang.h"
#include "campaign/coop_league.h"
#include "campaign/tutorial_campaign.h"

namespace bm {
namespace {

void BM_BuildCoopLeague(benchmark::State& state) {
    select_language("en");
    for (auto _ : state) {
        CampaignDoc doc = coop_campaign();
        benchmark::DoNotOptimize(doc.missions.data());
    }
    state.SetLabel("target: under 150 ms");
}
BENCHMARK(BM_BuildCoopLeague)->Unit(benchmark::kMillisecond);

void BM_BuildTutorial(benchmark::State& state) {
    select_language("en");
    for (auto _ : state) {
        CampaignDoc doc = tutorial_campaign();
        benchmark::DoNotOptimize(doc.missions.data());
    }
}
BENCHMARK(BM_BuildTutorial)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
