// Fuzzes the module reader (XM and MOD) and a short playback of what it reads: the decoded
// module stays within a small multiple of the file's size, and the samples rendered are numbers.
#include "fuzz/harness.h"

#include "audio/module.h"
#include "audio/player.h"
#include "audio/track.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace bm;

uint64_t decoded_bytes(const Module& m) {
    uint64_t total = m.orders.size() + m.channel_pans.size();
    for (const Pattern& p : m.patterns) total += sizeof(Pattern) + p.cells.size() * sizeof(PatternCell);
    for (const Instrument& ins : m.instruments) {
        total += sizeof(Instrument);
        for (const Sample& s : ins.samples) total += sizeof(Sample) + s.data.size() * sizeof(float);
    }
    return total;
}

int run(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Result<Module> read = decode_module(bytes);
    if (!read) return 0;
    // Sample data is four bytes a value for one or two in the file; everything else is bounded
    // by the reachable patterns, instruments and samples.
    fuzz::require(decoded_bytes(*read) <= 8 * uint64_t{size} + (uint64_t{1} << 20) * 2);
    if (!has_playable_order(*read)) return 0;
    auto module = std::make_shared<const Module>(std::move(*read));
    Track track = make_track(module, 8000.0f);
    std::vector<float> out(2 * 512);
    for (int block = 0; block < 4; ++block) {
        std::fill(out.begin(), out.end(), 0.0f);
        render_track(track, 1.0f, out.data(), 512);
        for (float v : out) fuzz::require(std::isfinite(v));
    }
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(module, run)
