// frame_timing: the ring of recent frame times and the smoothed time and rate the debug displays
// show, and the clock that what is drawn over the match moves by.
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

double moving_view_time(const ViewClock& clock, double now) { return now - clock.behind; }

void tick_view_clock(ViewClock& clock, double now, bool still) {
    if (clock.started && still) {
        // The time stays; the window's clock moves away from it.
        clock.behind = now - clock.time;
    } else {
        clock.time = moving_view_time(clock, now);
    }
    clock.started = true;
}

}  // namespace bm
