// Benchmark: saving and loading a long match: the save text of a 30-minute 256 x 256 free game
// against two rivals, reading it back with the check and the room recount, a map in which every
// tile is its own run, and the autosave frame: the text made and handed to the writer's thread.
#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/headless_match.h"
#include "save/save_file.h"
#include "shell/saved_games.h"

namespace {

// The match is played once, on first use; BM_SAVE_MINUTES shortens it for a quick look.
const bm::Game& long_match() {
    static const bm::Game game = [] {
        uint64_t minutes = 30;
        if (const char* env = std::getenv("BM_SAVE_MINUTES")) minutes = std::strtoull(env, nullptr, 10);
        bm::HeadlessMatchSetup setup;
        setup.seed = 31;
        setup.settings.map_w = 256;
        setup.settings.map_h = 256;
        setup.opponents = bm::Opponents::Rivals;
        setup.claim_first_portal = true;
        bm::HeadlessMatch m = bm::start_headless_match(setup);
        m.script = bm::opening_script(m.game);
        bm::run_headless_steps(m, minutes * 60 * 50);
        std::string text = bm::write_save(m.game);
        size_t tiles_at = text.find("\"t\":\"v2:");
        size_t tiles_len = text.find('"', tiles_at + 5) - tiles_at;
        size_t ents_at = text.find("\"ents\":");
        size_t ents_len = text.find("\"next_id\":") - ents_at;
        std::printf("save match: %" PRIu64 " minutes, %zu units, %zu bytes (tiles %zu, units %zu), rivals %zu\n",
                    minutes, m.game.ents.size(), text.size(), tiles_len, ents_len, m.game.rivals.size());
        return m.game;
    }();
    return game;
}

// Every tile differs from its neighbours in its gold.
const bm::Game& worst_map() {
    static const bm::Game game = [] {
        bm::Game g;
        g.map.w = 256;
        g.map.h = 256;
        g.map.t.assign(65536, bm::Tile{});
        for (size_t i = 0; i < g.map.t.size(); ++i) {
            g.map.t[i].g = static_cast<int32_t>(i);
            g.map.t[i].v = static_cast<uint8_t>(i & 3);
        }
        g.map.explored.assign(65536, true);
        g.map.sky.assign(65536, false);
        return g;
    }();
    return game;
}

void write_bench(benchmark::State& state, const bm::Game& game) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = bm::write_save(game);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void read_bench(benchmark::State& state, const bm::Game& game) {
    const std::string text = bm::write_save(game);
    for (auto _ : state) {
        bm::SaveRead read = bm::read_save(text);
        if (!read.save) state.SkipWithError("the save did not read");
        benchmark::DoNotOptimize(read.save);
    }
}

void BM_WriteLongMatch(benchmark::State& state) { write_bench(state, long_match()); }
void BM_ReadLongMatch(benchmark::State& state) { read_bench(state, long_match()); }
void BM_WriteWorstMap(benchmark::State& state) { write_bench(state, worst_map()); }
void BM_ReadWorstMap(benchmark::State& state) { read_bench(state, worst_map()); }

// A frame in which both timers fire: the text is made once and handed to the writer, whose own
// thread stores it in a temporary folder, as in the game. The time is the frame's thread's CPU
// time; the disk is the writer's.
void BM_AutosaveFrame(benchmark::State& state) {
    const bm::Game& game = long_match();
    char pattern[] = "/tmp/bm_save_bench_XXXXXX";
    std::filesystem::path root = mkdtemp(pattern);
    setenv("BRYNDLEMARCH_DATA", root.c_str(), 1);
    bm::SaveWriter writer;
    bm::start_writer(writer);
    bm::KeyValueStore store;
    store.writer = &writer;
    bm::AppState app;
    app.game = game;
    app.dt = 0.0f;
    size_t bytes = 0;
    for (auto _ : state) {
        app.autosave_timer = bm::autosave_short_period;
        app.autosave_long_timer = bm::autosave_long_period;
        bm::autosave_step(app, store, bm::MatchCovered::No);
        state.PauseTiming();
        // What the frame handed on (the store keeps the text it gave the writer).
        bytes = bm::store_get(store, bm::autosave_key).value_or("").size();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    bm::wait_for_writes(writer);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

BENCHMARK(BM_WriteLongMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWorstMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWorstMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutosaveFrame)->Unit(benchmark::kMillisecond);

}  // namespace
