// audio_bench: the mixer's cost per 1024-frame block at 44100 Hz.
#include <benchmark/benchmark.h>

#include "audio/engine.h"
#include "audio/mixer.h"
#include "audio/music_table.h"

namespace {

constexpr uint64_t block = 1024;
constexpr float rate = 44100.0f;

// Refills the voice list with long effects so that all 24 sound in every block.
void fill_voices(bm::AudioState& audio) {
    uint32_t id = 0;
    while (audio.engine->voices.size() < bm::max_voices) {
        const uint32_t long_effects[] = {42, 46, 47, 16, 11};
        bm::play_sfx(audio, long_effects[id % 5], 0.8f, -0.5f + 0.04f * static_cast<float>(id));
        ++id;
    }
}

void mix_block(benchmark::State& state, const char* key, bool voices) {
    bm::AudioState audio;
    audio.requested_track = bm::music_track_by_key(key);
    bm::ensure_audio_engine(audio, rate);
    if (audio.engine->tracks.empty()) {
        state.SkipWithError("module not built in");
        return;
    }
    for (auto _ : state) {
        if (voices) fill_voices(audio);
        bm::mix_audio(*audio.engine, block, false, 0.6f, 0.7f);
        benchmark::DoNotOptimize(audio.engine->output.data());
    }
    state.counters["block_ms_of_audio"] = 1000.0 * block / rate;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations() * block),
                                                  benchmark::Counter::kIsRate);
}

// The share of real time is block time / 23.2 ms; frames/s divided by 44100 is its inverse.
void BM_MixModuleAndVoices(benchmark::State& state) { mix_block(state, "surface1", true); }
void BM_MixModuleOnly(benchmark::State& state) { mix_block(state, "surface1", false); }
void BM_MixEightChannelModuleAndVoices(benchmark::State& state) { mix_block(state, "battle1", true); }

BENCHMARK(BM_MixModuleAndVoices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixModuleOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixEightChannelModuleAndVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
