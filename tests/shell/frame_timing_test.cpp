// The frame-time ring and the smoothed time and rate.
#include "shell/frame_timing.h"

#include <cmath>

#include <gtest/gtest.h>

namespace bm {
namespace {

TEST(FrameTiming, TheFirstFrameSetsTheSmoothedTimeAndLaterOnesBlendIn) {
    FrameTimes t;
    record_frame_time(t, 0.020);
    EXPECT_FLOAT_EQ(t.smoothed_ms, 20.0f);
    EXPECT_FLOAT_EQ(t.smoothed_fps, 50.0f);
    record_frame_time(t, 0.010);
    EXPECT_FLOAT_EQ(t.smoothed_ms, 19.0f);
    EXPECT_FLOAT_EQ(t.ring[0], 20.0f);
    EXPECT_FLOAT_EQ(t.ring[1], 10.0f);
    // Unclamped: a half-second frame is kept as it was.
    record_frame_time(t, 0.5);
    EXPECT_FLOAT_EQ(t.ring[2], 500.0f);
}

TEST(FrameTiming, TheRingWrapsAfterSixtyFourAndAZeroTimeHasNoRate) {
    FrameTimes t;
    record_frame_time(t, 0.0);
    EXPECT_EQ(t.smoothed_fps, 0.0f);
    for (int i = 1; i < 64; ++i) record_frame_time(t, 0.001 * i);
    EXPECT_EQ(t.next, 0u);
    record_frame_time(t, 0.1);
    EXPECT_FLOAT_EQ(t.ring[0], 100.0f);
    EXPECT_EQ(t.next, 1u);
    EXPECT_FLOAT_EQ(t.ring[63], 63.0f);
    record_frame_time(t, std::nan(""));
    record_frame_time(t, -1.0);
    EXPECT_EQ(t.ring[1], 0.0f);
    EXPECT_TRUE(std::isfinite(t.smoothed_ms));
    EXPECT_TRUE(std::isfinite(t.smoothed_fps));
}

TEST(FrameTiming, TheViewsClockStopsWhileStillAndGoesOnWithoutAJump) {
    struct Frame {
        double now;
        bool still;
        double view;  // the view's time after the frame
    };
    // Runs, stands still for five seconds (through a clock that stepped back), runs again from
    // where it stood.
    const Frame frames[] = {
        {10.0, false, 10.0}, {10.5, false, 10.5}, {11.0, true, 10.5}, {16.0, true, 10.5},
        {15.0, true, 10.5},  {15.5, true, 10.5},  {16.0, false, 11.0}, {17.0, false, 12.0},
    };
    ViewClock clock;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.now);
        tick_view_clock(clock, f.now, f.still);
        EXPECT_EQ(clock.time, f.view);
        // What is done a second later, before that frame's tick, is marked a second later.
        EXPECT_EQ(moving_view_time(clock, f.now + 1.0), f.view + 1.0);
    }
    // The first frame sets the clock even when it stands still.
    ViewClock first;
    tick_view_clock(first, 3.0, true);
    EXPECT_EQ(first.time, 3.0);
}

}  // namespace
}  // namespace bm
