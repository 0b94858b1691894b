// frame_timing: the ring of recent frame times and the smoothed time and rate the debug displays show.
#pragma once

#include <array>
#include <cstdint>

namespace bm {

// Each normal frame puts its unclamped frame time in ms into the ring; the smoothed time is
// 0.9 x old + 0.1 x new (the new time itself on the first frame), the smoothed rate 1000 /
// smoothed time, 0 while that time is 0.
struct FrameTimes {
    std::array<float, 64> ring{};
    uint32_t next = 0;           // index the next frame time goes to
    float smoothed_ms = 0.0f;
    float smoothed_fps = 0.0f;
    bool started = false;
};

void record_frame_time(FrameTimes& times, double frame_seconds);

}  // namespace bm
