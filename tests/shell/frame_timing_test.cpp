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

}  // namespace
}  // namespace bm
