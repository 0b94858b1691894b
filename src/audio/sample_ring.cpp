// sample_ring: the stereo sample queue.
#include "audio/sample_ring.h"

#include "base/numeric.h"

namespace bm {

// Counting and appending each take the lock on their own, so a count may be out of date by the
// time it sizes a top-up.
size_t ring_frames(SampleRing& ring) {
    std::lock_guard<std::mutex> guard(ring.lock);
    return ring.samples.size() / 2;
}

void ring_append(SampleRing& ring, std::span<const float> samples) {
    std::lock_guard<std::mutex> guard(ring.lock);
    ring.samples.insert(ring.samples.end(), samples.begin(), samples.end());
}

size_t top_up_frames(float rate, size_t queued_frames) {
    uint32_t wanted = to_u32(rate * 0.07f);
    // Returning early keeps the unsigned subtraction from wrapping. At 48000 Hz with 3000 frames
    // queued, 3360 - 3000 gives 360.
    if (queued_frames >= wanted) return 0;
    return wanted - queued_frames;
}

}  // namespace bm
