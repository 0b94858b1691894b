// frame_timing: the ring of recent frame times and the smoothed time and rate the debug displays
// show, and the clock that what is drawn over the match moves by.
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

// The clock of everything drawn over the match that moves by itself: the view's animations, the
// marks over units, the HUD's blinks and fades and the pointer's bob. It is the window's clock
// less the time the match stood still, so that while a menu holds the match nothing drawn moves,
// and once it runs again everything goes on from where it stood, without a jump. Until the
// first hold it equals the window's clock.
struct ViewClock {
    double time = 0.0;    // this frame's time on the view's clock
    double behind = 0.0;  // how far it is behind the window's clock: the time spent standing still
    bool started = false;
};

// Once a frame, with the window's clock and whether nothing moved in the frame. A frame that
// stands still keeps the time of the frame before it, exactly.
void tick_view_clock(ViewClock& clock, double now, bool still);
// The view's time of a frame at `now` that moves on: what the player does in a frame (a click,
// a slap) is marked with it before the frame's clock is ticked.
double moving_view_time(const ViewClock& clock, double now);

}  // namespace bm
