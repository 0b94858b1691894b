// audio_out: the sound output's data callbacks, which drain the sample ring into the device's
// buffer in its sample format, and its error callback.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "audio/sample_ring.h"

namespace bm {

// One per output stream, owned by its callback.
struct OutputState {
    std::shared_ptr<SampleRing> ring;
    uint32_t channels = 1;  // at least 1
    uint64_t last_timestamp = 0;  // nanoseconds; the latest playback instant reported
};

// When the device will play the buffer being filled.
struct PlaybackInstant {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
};

// Each fills the whole buffer: per frame of `channels` samples, the next left/right pair of the
// ring (silence when fewer than two samples wait), mono devices getting (L + R) / 2 and extra
// channels silence. A last, shorter frame is filled as far as it goes.
void audio_out_f32(OutputState& state, std::span<float> buffer, PlaybackInstant when);
void audio_out_i32(OutputState& state, std::span<int32_t> buffer, PlaybackInstant when);
void audio_out_i16(OutputState& state, std::span<int16_t> buffer, PlaybackInstant when);
void audio_out_u16(OutputState& state, std::span<uint16_t> buffer, PlaybackInstant when);

// Prints "BryndleMarch: sound output: {text}" in the calling thread's language; the stream goes on.
void audio_out_error(std::string_view text);

// The conversions, sample by sample.
int32_t sample_to_i32(float x);
int16_t sample_to_i16(float x);
uint16_t sample_to_u16(float x);

}  // namespace bm
