// creatures_bench: steps per second and the closing hash of free games full of creatures: the
// twenty-minute opening on a small map, a large map whose crowded dungeon holds several hundred
// creatures, and such a crowd sent on one attack mark.
#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>

#include "alloc_count.h"
#include "bench_games.h"
#include "campaign/creature_opening.h"
#include "campaign/headless_match.h"
#include "rules/hash.h"

namespace {

using bench::build_crowded_dungeon;
using bench::free_game;
using bench::place_crowd;

void report(benchmark::State& state, const bm::HeadlessMatch& match, uint64_t steps) {
    const bm::MatchTotals t = bm::match_totals(match.game);
    std::printf("creatures %" PRIu64 "x%" PRIu64 " steps=%" PRIu64 " hash=0x%016" PRIx64 " creatures=%" PRIu64
                " units=%" PRIu64 "\n",
                match.game.map.w, match.game.map.h, steps, bm::game_state_hash(match.game), t.creatures, t.units);
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["creatures"] = static_cast<double>(t.creatures);
    state.counters["units"] = static_cast<double>(t.units);
}

// Twenty minutes of the creature opening on a 64 x 64 map.
void BM_CreatureOpening(benchmark::State& state) {
    const uint64_t steps = 20 * 60 * 50;
    bm::HeadlessMatch match;
    for (auto _ : state) {
        state.PauseTiming();
        match = bm::start_headless_match(free_game(64, 64));
        match.script = bm::creature_opening_script(match.game);
        state.ResumeTiming();
        bm::run_headless_steps(match, steps);
    }
    report(state, match, steps);
}
BENCHMARK(BM_CreatureOpening)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 256 x 256 free game whose player keeps several hundred creatures in a large dungeon.
void BM_CrowdedDungeon(benchmark::State& state) {
    const uint64_t steps = static_cast<uint64_t>(state.range(0));
    bm::HeadlessMatch match;
    for (auto _ : state) {
        state.PauseTiming();
        match = bm::start_headless_match(free_game(256, 256));
        build_crowded_dungeon(match.game, 24);
        place_crowd(match.game, 600, 40.0f);
        state.ResumeTiming();
        bm::run_headless_steps(match, steps);
    }
    report(state, match, steps);
}
BENCHMARK(BM_CrowdedDungeon)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The crowded dungeon's creatures, so many tries placed, sent on one attack mark at its far corner:
// every marcher asks for its column's pace and rest every step. Timed over 30 game seconds after
// the first minute, with the allocations made in them.
void BM_MarchingCrowd(benchmark::State& state) {
    const uint64_t first_minute = 60 * 50, steps = 30 * 50;
    bm::HeadlessMatch match;
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        match = bm::start_headless_match(free_game(256, 256));
        build_crowded_dungeon(match.game, 24);
        place_crowd(match.game, static_cast<int32_t>(state.range(0)), 40.0f);
        const bm::TilePoint core = match.game.map.core;
        match.game.attack_marks = {static_cast<bm::TileIndex>(core.y + 22) * match.game.map.w +
                                   static_cast<bm::TileIndex>(core.x + 22)};
        bm::run_headless_steps(match, first_minute);
        const uint64_t before = bench::allocation_count();
        state.ResumeTiming();
        bm::run_headless_steps(match, steps);
        state.PauseTiming();
        allocations = bench::allocation_count() - before;
        state.ResumeTiming();
    }
    uint64_t marching = 0;
    for (const bm::Ent& e : match.game.ents) marching += e.alive && e.job.kind == bm::JobKind::March ? 1 : 0;
    report(state, match, steps);
    state.counters["marching"] = static_cast<double>(marching);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_MarchingCrowd)->Arg(600)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
