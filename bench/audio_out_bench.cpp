// Cost of one output callback: draining the ring into a 10 ms device buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/audio_out.h"

namespace {

void BM_AudioOutI16Stereo480(benchmark::State& st) {
    bm::OutputState out;
    out.ring = std::make_shared<bm::SampleRing>();
    out.channels = 2;
    std::vector<float> block(480 * 2, 0.25f);
    std::vector<int16_t> buffer(480 * 2);
    for (auto _ : st) {
        st.PauseTiming();
        bm::ring_append(*out.ring, block);
        st.ResumeTiming();
        bm::audio_out_i16(out, buffer, {});
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_AudioOutI16Stereo480);

}  // namespace
