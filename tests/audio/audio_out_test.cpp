// Tests of the sample ring and the output writers that drain it in the device's format.
#include "audio/audio_out.h"
#include "audio/sample_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace bm {
namespace {

// Checks how queued stereo samples are counted, topped up, converted and written out. This helper
// fills a fresh ring and sets the channel count; a test then calls a writer on that state and
// looks both at the buffer and at what is left in the ring. Buffers start with a value of 9 where
// a test must show that silence was really written.
OutputState state_with(std::vector<float> samples, uint32_t channels) {
    OutputState s;
    s.ring = std::make_shared<SampleRing>();
    s.ring->samples.assign(samples.begin(), samples.end());
    s.channels = channels;
    return s;
}

TEST(SampleRing, CountsWholeStereoFrames) {
    SampleRing ring;
    EXPECT_EQ(ring_frames(ring), 0u);
    const float block[] = {0.1f, 0.2f, 0.3f};
    ring_append(ring, block);
    EXPECT_EQ(ring_frames(ring), 1u);  // the odd sample does not count
    ring_append(ring, block);
    EXPECT_EQ(ring_frames(ring), 3u);
    // Index 3 is the first sample of the second block, so the odd sample before it was kept and
    // the blocks join without a gap.
    EXPECT_EQ(ring.samples[3], 0.1f);
}

TEST(SampleRing, TopUpKeepsAboutSeventyMillisecondsQueued) {
    struct Case {
        float rate;
        size_t queued;
        size_t render;
    };
    // The target is 0.07 * rate, less what is queued: 44100 gives 3087, and with 3000 queued 87
    // remain. A fuller queue gives 0 instead of wrapping below zero, and so does a rate of zero or
    // less.
    const Case cases[] = {
        {44100.0f, 0, 3087}, {44100.0f, 3000, 87}, {48000.0f, 0, 3360}, {48000.0f, 3360, 0},
        {48000.0f, 5000, 0}, {0.0f, 0, 0},        {-100.0f, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(top_up_frames(c.rate, c.queued), c.render) << c.rate << " " << c.queued;
}

TEST(AudioOut, AnEmptyRingGivesSilenceInEveryFormat) {
    OutputState s = state_with({}, 2);
    std::vector<float> f(4, 9.0f);
    std::vector<int32_t> i32(4, 9);
    std::vector<int16_t> i16(4, 9);
    std::vector<uint16_t> u16(4, 9);
    audio_out_f32(s, f, {});
    audio_out_i32(s, i32, {});
    audio_out_i16(s, i16, {});
    audio_out_u16(s, u16, {});
    EXPECT_EQ(f, std::vector<float>(4, 0.0f));
    EXPECT_EQ(i32, std::vector<int32_t>(4, 0));
    EXPECT_EQ(i16, std::vector<int16_t>(4, 0));
    // Unsigned samples rest at the middle of their range, so silence is 0x8000 and not 0.
    EXPECT_EQ(u16, std::vector<uint16_t>(4, 0x8000));
}

TEST(AudioOut, ALeftoverSingleSampleStaysInTheRing) {
    OutputState s = state_with({0.5f, -0.5f, 0.25f}, 2);
    std::vector<float> out(4, 9.0f);
    audio_out_f32(s, out, {});
    EXPECT_EQ(out, (std::vector<float>{0.5f, -0.5f, 0.0f, 0.0f}));
    // Taking half a frame would swap left and right for everything queued after it.
    ASSERT_EQ(s.ring->samples.size(), 1u);
    EXPECT_EQ(s.ring->samples.front(), 0.25f);
}

TEST(AudioOut, ChannelLayouts) {
    // Mono gets the mean of left and right; extra channels get silence.
    OutputState mono = state_with({1.0f, 0.0f}, 1);
    std::vector<int16_t> m(1);
    audio_out_i16(mono, m, {});
    // The mean of 1 and 0 is 0.5, and 0.5 * 32768 = 16384.
    EXPECT_EQ(m[0], 16384);

    // The ring holds stereo whatever the device has, so four samples are two frames and fill
    // twelve outputs.
    OutputState six = state_with({0.5f, -0.25f, 0.125f, 0.0625f}, 6);
    std::vector<float> out(12, 9.0f);
    audio_out_f32(six, out, {});
    EXPECT_EQ(out, (std::vector<float>{0.5f, -0.25f, 0, 0, 0, 0, 0.125f, 0.0625f, 0, 0, 0, 0}));

    // A last piece shorter than a frame is filled as far as it goes.
    OutputState partial = state_with({0.5f, -0.5f, 0.25f, -0.25f}, 2);
    std::vector<float> odd(3, 9.0f);
    audio_out_f32(partial, odd, {});
    EXPECT_EQ(odd, (std::vector<float>{0.5f, -0.5f, 0.25f}));
    // The second frame is used up whole, although its right sample found no room.
    EXPECT_TRUE(partial.ring->samples.empty());
}

TEST(AudioOut, SampleConversions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x;
        int16_t i16;
        uint16_t u16;
        int32_t i32;
    };
    // Full scale is 32768 for 16 bits, so 1.0 has to be held to 32767. The small value gives
    // -0.655 in 16 bits, which becomes 0, and -42949.67 in 32 bits. The unsigned result is the
    // signed one plus 32768, and NaN becomes silence.
    const Case cases[] = {
        {1.0f, 32767, 0xFFFF, 2147483647},
        {-1.0f, -32768, 0x0000, -2147483647 - 1},
        {0.0f, 0, 0x8000, 0},
        {0.5f, 16384, 0xC000, 1073741824},
        {-0.00002f, 0, 0x8000, -42949},  // truncated toward zero
        {4.0f, 32767, 0xFFFF, 2147483647},
        {nan, 0, 0x8000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(sample_to_i16(c.x), c.i16);
        EXPECT_EQ(sample_to_u16(c.x), c.u16);
        EXPECT_EQ(sample_to_i32(c.x), c.i32);
    }
}

TEST(AudioOut, PlaybackTimestampOnlyMovesForward) {
    OutputState s = state_with({}, 2);
    std::vector<float> out(2);
    audio_out_f32(s, out, {2, 500});
    // 2 seconds and 500 nanoseconds make 2 * 1000000000 + 500. The earlier time that follows is
    // ignored, and one too large for 64 bits is held at the maximum.
    EXPECT_EQ(s.last_timestamp, 2000000500u);
    audio_out_f32(s, out, {1, 0});
    EXPECT_EQ(s.last_timestamp, 2000000500u);
    audio_out_f32(s, out, {std::numeric_limits<int64_t>::max(), 999999999});
    EXPECT_EQ(s.last_timestamp, std::numeric_limits<uint64_t>::max());
}

TEST(AudioOut, ErrorsAreReportedOnOneLine) {
    testing::internal::CaptureStderr();
    audio_out_error("device unplugged");
    // The whole captured text is compared, so any further output to stderr also fails the test.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BryndleMarch: sound output: device unplugged\n");
}

}  // namespace
}  // namespace bm
