// Benchmark: a 256 x 256 free game made ready for its first step, as the shell does when it installs
// a match (room for the lists every later step fills, the step's tables made for the map), then its
// first step against the step after it. The first match of the program also makes the room kept by
// the thread; later matches make only their own.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "campaign/skirmish.h"
#include "model/thread_state.h"
#include "rules/step.h"

namespace {

// CPU time of this thread: other programs on a shared machine do not count.
double thread_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_FirstStepOfAMatch(benchmark::State& state) {
    bm::ScopedMapSize keep(64, 64);
    const bm::SkirmishStart start = bm::start_skirmish(7, bm::FreeGameSettings{256, 256, 1, false, true});
    std::vector<double> ready;
    std::vector<double> first;
    std::vector<double> second;
    for (auto _ : state) {
        state.PauseTiming();
        bm::Game game = start.game;  // a copied map is a new map to the step
        bm::set_map_size(game.map.w, game.map.h);
        state.ResumeTiming();
        const double a = thread_ms();
        bm::prepare_first_step(game);
        const double b = thread_ms();
        bm::step_simulation(game, {}, 1);
        const double c = thread_ms();
        bm::step_simulation(game, {}, 1);
        ready.push_back(b - a);
        first.push_back(c - b);
        second.push_back(thread_ms() - c);
        benchmark::DoNotOptimize(game.tick);
    }
    std::printf("a 256 x 256 free game made ready for its first step: %.2f ms CPU in the program's first match, "
                "median %.2f ms in later ones; then its first step %.3f ms in the first match, median %.3f ms in "
                "later ones; the step after it %.3f ms\n",
                ready.front(), median({ready.begin() + 1, ready.end()}), first.front(),
                median({first.begin() + 1, first.end()}), median(second));
}
BENCHMARK(BM_FirstStepOfAMatch)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
