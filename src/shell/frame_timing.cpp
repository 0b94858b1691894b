// frame_timing: the ring of recent frame times and the smoothed time and rate the debug displays show.
#include "shell/frame_timing.h"

namespace bm {

void record_frame_time(FrameTimes& times, double frame_seconds) {
    // A clock that stepped back (or reported nothing) would poison the smoothed values for good.
    const float ms = frame_seconds >= 0.0 ? static_cast<float>(frame_seconds * 1000.0) : 0.0f;
    times.ring[times.next % times.ring.size()] = ms;
    times.next = static_cast<uint32_t>((times.next + 1) % times.ring.size());
    times.smoothed_ms = times.started ? 0.9f * times.smoothed_ms + 0.1f * ms : ms;
    times.started = true;
    times.smoothed_fps = times.smoothed_ms != 0.0f ? 1000.0f / times.smoothed_ms : 0.0f;
}

}  // namespace bm
