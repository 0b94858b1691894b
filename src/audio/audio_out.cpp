// audio_out: the sound output's data and error callbacks.
#include "audio/audio_out.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "base/lang.h"
#include "base/numeric.h"

namespace bm {

namespace {

// Saturates instead of wrapping: negative seconds give 0, negative nanoseconds count as none, and
// a sum too large for 64 bits gives the maximum. 2 s and 5 ns give 2000000005.
uint64_t instant_ns(PlaybackInstant when) {
    if (when.seconds < 0) return 0;
    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    uint64_t secs = static_cast<uint64_t>(when.seconds);
    if (secs > max / 1000000000ull) return max;
    uint64_t ns = secs * 1000000000ull;
    uint64_t extra = when.nanoseconds < 0 ? 0 : static_cast<uint64_t>(when.nanoseconds);
    return ns > max - extra ? max : ns + extra;
}

template <typename Sample, typename Convert>
void fill(OutputState& state, std::span<Sample> buffer, PlaybackInstant when, Sample silence,
          Convert convert) {
    uint64_t ns = instant_ns(when);
    // An instant earlier than one already reported is ignored, so last_timestamp never runs
    // backwards.
    if (ns > state.last_timestamp) state.last_timestamp = ns;

    // A step of 0 would keep the loop below from ending, so 0 channels count as one.
    const size_t channels = state.channels == 0 ? 1 : state.channels;
    std::lock_guard<std::mutex> guard(state.ring->lock);
    std::deque<float>& queue = state.ring->samples;
    for (size_t start = 0; start < buffer.size(); start += channels) {
        float left = 0.0f, right = 0.0f;
        // A lone sample stays queued until its partner arrives; taking it now would swap left and
        // right from then on.
        bool sound = queue.size() >= 2;
        if (sound) {
            left = queue[0];
            right = queue[1];
            queue.pop_front();
            queue.pop_front();
        }
        // A shorter last frame still uses up a whole pair.
        size_t end = std::min(buffer.size(), start + channels);
        for (size_t i = start; i < end; ++i) {
            size_t channel = i - start;
            if (!sound) {
                buffer[i] = silence;
            } else if (channels == 1) {
                buffer[i] = convert((left + right) * 0.5f);
            } else if (channel < 2) {
                buffer[i] = convert(channel == 0 ? left : right);
            } else {
                buffer[i] = silence;
            }
        }
    }
}

}  // namespace

// 1.0 scales to 2147483648, one more than int32_t holds, so the cast has to be a saturating one.
int32_t sample_to_i32(float x) { return sat_cast<int32_t>(static_cast<double>(x) * 2147483648.0); }

int16_t sample_to_i16(float x) {
    // Only NaN differs from itself; it becomes silence before the clamp, whose comparisons it
    // would upset.
    if (x != x) return 0;
    float v = clamp_value(x * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<int16_t>(sat_cast<int32_t>(v));
}

// Flipping the top bit shifts the signed range up by half: -32768 becomes 0, 0 becomes 0x8000 and
// 32767 becomes 0xFFFF.
uint16_t sample_to_u16(float x) { return static_cast<uint16_t>(static_cast<uint16_t>(sample_to_i16(x)) ^ 0x8000u); }

void audio_out_f32(OutputState& state, std::span<float> buffer, PlaybackInstant when) {
    fill(state, buffer, when, 0.0f, [](float x) { return x; });
}

void audio_out_i32(OutputState& state, std::span<int32_t> buffer, PlaybackInstant when) {
    fill(state, buffer, when, int32_t{0}, sample_to_i32);
}

void audio_out_i16(OutputState& state, std::span<int16_t> buffer, PlaybackInstant when) {
    fill(state, buffer, when, int16_t{0}, sample_to_i16);
}

void audio_out_u16(OutputState& state, std::span<uint16_t> buffer, PlaybackInstant when) {
    fill(state, buffer, when, uint16_t{0x8000}, sample_to_u16);
}

void audio_out_error(std::string_view text) {
    const std::string line = tr_args("sound.output", {std::string(text)});
    std::fprintf(stderr, "BryndleMarch: %s\n", line.c_str());
}

}  // namespace bm
