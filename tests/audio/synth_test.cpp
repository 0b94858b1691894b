// synth_test: lengths, envelopes and noise of the synthesised effects.
#include "audio/synth.h"

#include <cmath>

#include <gtest/gtest.h>

namespace bm {
namespace {

ToneLayer steady(float duration, float gain = 1.0f) {
    // A pulse with duty 1 is +1 throughout, so the samples show the envelope alone.
    return ToneLayer{.waveform = Waveform::Pulse, .duty = 1.0f, .start_hz = 100, .end_hz = 100, .duration = duration, .gain = gain};
}

TEST(Synth, AttackAndReleaseLengths) {
    struct Case {
        float rate;
        size_t attack, release;
    };
    // The attack lasts 3 ms and the release 8 ms, cut to whole samples: 132.3 gives 132 and 352.8
    // gives 352 at 44100 Hz.
    for (const Case& c : {Case{44100, 132, 352}, Case{8000, 24, 64}}) {
        SCOPED_TRACE(c.rate);
        const std::vector<float> s = synth_tone({steady(0.1f)}, 1, c.rate);
        const size_t n = s.size();
        // The attack rises as i / attack, from 0 at the first sample to 1 at index attack. The
        // release falls as the samples left / release, so the final sample is 1 / release and not
        // 0.
        EXPECT_EQ(s[0], 0.0f);
        EXPECT_FLOAT_EQ(s[c.attack - 1], static_cast<float>(c.attack - 1) / c.attack);
        EXPECT_FLOAT_EQ(s[c.attack], 1.0f);
        EXPECT_FLOAT_EQ(s[n - c.release], 1.0f);
        EXPECT_FLOAT_EQ(s[n - c.release + 1], static_cast<float>(c.release - 1) / c.release);
        EXPECT_FLOAT_EQ(s[n - 1], 1.0f / c.release);
    }
}

// Lengths are counted in single precision: 1.4 s at 44100 Hz is 61740 samples, where double
// precision would give 61739.
TEST(Synth, LengthsInSinglePrecision) {
    // As a float, 1.4 is slightly below 1.4. The float product rounds back up to 61740, while a
    // double product keeps the fraction below it and truncates to 61739.
    EXPECT_EQ(synth_tone({steady(1.4f)}, 1, 44100.0f).size(), 61740u);
    struct Case {
        uint32_t id;
        float rate;
        size_t length;
    };
    // Lengths are seconds times rate: effect 27 lasts 0.02 s, which is 882 samples at 44100 Hz and
    // 160 at 8000 Hz. The sums stand for stretches played in a row, such as 0.6 s + 1.4 s + 0.6 s
    // for effect 47.
    const Case cases[] = {
        {27, 44100, 882},     {27, 8000, 160},      {47, 44100, 26460 + 61740 + 26460},
        {42, 44100, 105840},  {12, 44100, 4 * 3087}, {0, 44100, 3528},  // the longer of 0.06 s and 0.08 s
        {18, 48000, 4800},    {45, 22050, 15435},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.rate);
        EXPECT_EQ(synth_effect(c.id, c.rate).size(), c.length);
    }
}

TEST(Synth, SilentLayerDelaysTheNextOne) {
    const ToneLayer quiet{.waveform = Waveform::Noise, .start_hz = 160, .end_hz = 160, .duration = 0.35f, .gain = 0.0f};
    const ToneLayer loud{.waveform = Waveform::Noise, .start_hz = 160, .end_hz = 90, .duration = 1.4f, .gain = 0.3f, .decay = 1.6f};
    const std::vector<float> s = synth_tone({quiet, loud}, 72, 44100.0f);
    // Layers of one tone follow each other, so a layer with gain 0 acts as a pause: 0.35 s is
    // 15435 samples of exact silence before the loud layer starts.
    ASSERT_EQ(s.size(), 15435u + 61740u);
    for (size_t i = 0; i < 15435; ++i) ASSERT_EQ(s[i], 0.0f) << i;
    float peak = 0.0f;
    for (size_t i = 15435; i < s.size(); ++i) peak = std::max(peak, std::fabs(s[i]));
    EXPECT_GT(peak, 0.1f);
}

TEST(Synth, NoiseFollowsTheSeed) {
    const ToneLayer noise{.waveform = Waveform::Noise, .start_hz = 3000, .end_hz = 3000, .duration = 0.05f, .gain = 1.0f};
    const ToneLayer saw{.waveform = Waveform::Saw, .start_hz = 300, .end_hz = 600, .duration = 0.05f, .gain = 1.0f};
    EXPECT_EQ(synth_tone({noise}, 5, 44100), synth_tone({noise}, 5, 44100));
    EXPECT_NE(synth_tone({noise}, 5, 44100), synth_tone({noise}, 6, 44100));
    // Seeds 4 and 5 are the same generator: the seed's lowest bit is forced on.
    EXPECT_EQ(synth_tone({noise}, 4, 44100), synth_tone({noise}, 5, 44100));
    // Only noise draws on the seed; a saw comes out identical for any two seeds tried here.
    EXPECT_EQ(synth_tone({saw}, 1, 44100), synth_tone({saw}, 2, 44100));
}

TEST(Synth, NoiseValuesChangeAtTheLayerFrequency) {
    const ToneLayer noise{.waveform = Waveform::Noise, .start_hz = 4410, .end_hz = 4410, .duration = 0.1f, .gain = 1.0f};
    const std::vector<float> s = synth_tone({noise}, 9, 44100);
    // Past the attack, the held value changes about every tenth sample.
    int changes = 0;
    // The window of 2000 samples lies clear of the attack and the release (the tone has 4410
    // samples). At 4410 Hz a value is held for 10 samples, giving about 200 changes. The tolerance
    // of 40 allows for neighbouring random values that are too close to be counted.
    for (size_t i = 1000; i < 3000; ++i)
        if ((s[i] > 0) != (s[i - 1] > 0) || std::fabs(s[i] - s[i - 1]) > 0.01f) ++changes;
    EXPECT_NEAR(changes, 200, 40);
}

TEST(Synth, WaveformsAtQuarterPhases) {
    struct Case {
        Waveform w;
        float duty;
        float at_quarter;  // the value one quarter period in (phase 0.25)
    };
    // At phase 0.25 a pulse of duty 0.5 is still high, while one of duty 0.125 has already dropped
    // to -1. The triangle crosses 0, the saw has climbed from -1 to 2 * 0.25 - 1 = -0.5, and the
    // sine peaks.
    for (const Case& c : {Case{Waveform::Pulse, 0.5f, 1}, Case{Waveform::Pulse, 0.125f, -1}, Case{Waveform::Triangle, 0.5f, 0},
                          Case{Waveform::Saw, 0.5f, -0.5f}, Case{Waveform::Sine, 0.5f, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.w));
        // 441 Hz at 44100 Hz: 100 samples per period; sample 224 is at phase 0.25, past the attack.
        const ToneLayer l{.waveform = c.w, .duty = c.duty, .start_hz = 441, .end_hz = 441, .duration = 0.1f, .gain = 1.0f};
        // Index 224 is the 225th sample, and 225 / 100 gives phase 2.25, so the phase has already
        // advanced once at the first sample.
        EXPECT_NEAR(synth_tone({l}, 1, 44100)[224], c.at_quarter, 2e-3);
    }
}

TEST(Synth, MixBuffersIsAsLongAsTheLongest) {
    // Samples are added without scaling or clipping: 1 + 10 + 0.5 = 11.5. Shorter buffers count as
    // silence past their end, and an empty one changes nothing.
    EXPECT_EQ(mix_buffers({{1, 2, 3}, {10}, {}, {0.5f, 0.5f}}), (std::vector<float>{11.5f, 2.5f, 3}));
    EXPECT_TRUE(mix_buffers({}).empty());
}

TEST(Synth, AllEffectsAreFiniteAndAudible) {
    const auto effects = synth_all_effects(22050);
    // This must hold before the loop, which indexes effects by every id below effect_count.
    ASSERT_EQ(effects.size(), effect_count);
    for (uint32_t id = 0; id < effect_count; ++id) {
        SCOPED_TRACE(id);
        const std::vector<float>& e = *effects[id];
        ASSERT_FALSE(e.empty());
        float peak = 0.0f;
        for (float v : e) {
            // A NaN has to be caught here, because std::max would keep the old peak and hide it.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.01f);
        // The limit is 2 and not 1 because summed layers may exceed full scale.
        EXPECT_LT(peak, 2.0f);
    }
}

}  // namespace
}  // namespace bm
