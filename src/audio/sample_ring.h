// sample_ring: the queue of interleaved stereo samples between the main thread and the sound
// output thread.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <span>

namespace bm {

// f32 samples, left then right. The main thread appends at the back; the output thread takes
// from the front. Both hold the lock only to copy.
struct SampleRing {
    std::mutex lock;
    std::deque<float> samples;
};

// Queued stereo frames: samples / 2, a leftover odd sample not counting. Takes the lock.
size_t ring_frames(SampleRing& ring);
// Appends interleaved samples at the back under the lock.
void ring_append(SampleRing& ring, std::span<const float> samples);

// How many stereo frames the frame's top-up renders to keep about 70 ms queued:
// trunc(rate x 0.07) minus what is queued, never below 0.
size_t top_up_frames(float rate, size_t queued_frames);

}  // namespace bm
