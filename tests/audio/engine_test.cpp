// engine_test: the engine's life, music fades, effect voices and the output stage.
#include "audio/engine.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "audio/mixer.h"
#include "audio/music_table.h"

namespace bm {
namespace {

// A one-channel song: a looped tone at row 0 of a 4-row pattern.
std::shared_ptr<const Module> tone_song(uint8_t note = 49) {
    Module m;
    m.channels = 1;
    m.channel_pans = {128};
    m.orders = {0};
    Pattern p;
    p.rows = 4;
    // Only row 0 gets a note; the other rows stay empty and just give the song its length.
    p.cells.resize(4);
    p.cells[0] = PatternCell{.note = note, .instrument = 1};
    m.patterns = {p};
    Sample s;
    s.data.resize(1000);
    for (size_t i = 0; i < s.data.size(); ++i) s.data[i] = std::sin(static_cast<float>(i) * 0.2f) * 0.9f;
    // The loop spans all 1000 samples, so the tone keeps sounding however long a test mixes.
    s.loop_kind = LoopKind::Forward;
    s.loop_start = 0;
    s.loop_length = 1000;
    s.volume = 64;
    Instrument ins;
    ins.samples = {s};
    m.instruments = {ins};
    return std::make_shared<const Module>(std::move(m));
}

// Fills the engine by hand, so tests need no built-in music. The three songs are separate objects
// and can be told apart by pointer; the effects last 100 and 5000 samples, so one voice can end
// while others go on.
AudioEngine test_engine(float rate = 44100.0f) {
    AudioEngine e;
    e.rate = rate;
    e.modules = {tone_song(49), tone_song(61), tone_song(37)};
    e.effects = {std::make_shared<const EffectBuffer>(EffectBuffer(100, 0.5f)),
                 std::make_shared<const EffectBuffer>(EffectBuffer(5000, 0.1f))};
    return e;
}

AudioState state_with(AudioEngine e) {
    AudioState s;
    s.engine = std::move(e);
    return s;
}

TEST(AudioEngine, EnsureBuildsOnceAtAClampedRate) {
    struct Case {
        float asked, got;
    };
    // The rate is held between 8000 and 192000; a value inside that range passes unchanged.
    for (const Case& c : {Case{4000, 8000}, Case{384000, 192000}, Case{22050, 22050}}) {
        SCOPED_TRACE(c.asked);
        AudioState s = audio_state_init();
        ensure_audio_engine(s, c.asked);
        ASSERT_TRUE(s.engine);
        EXPECT_EQ(s.engine->rate, c.got);
        EXPECT_EQ(s.engine->modules.size(), music_track_count);
        ASSERT_EQ(s.engine->effects.size(), effect_count);
        // This effect lasts 0.02 seconds, which is 160 samples at 8000, so its length shows that
        // effects are built at the held rate and not the asked one.
        EXPECT_EQ(s.engine->effects[27]->size(), static_cast<size_t>(0.02f * c.got));
        EXPECT_TRUE(s.engine->tracks.empty());
    }
    AudioState s;
    ensure_audio_engine(s, 8000);
    // Holding the pointer lets the test see that the second call keeps the same buffers, and does
    // not build equal ones anew.
    const auto first_effect = s.engine->effects[0];
    ensure_audio_engine(s, 44100);
    EXPECT_EQ(s.engine->rate, 8000.0f);
    EXPECT_EQ(s.engine->effects[0], first_effect);
}

TEST(AudioEngine, RequestedTrackStartsWhenTheEngineComesUp) {
    const auto title = music_track_by_key("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(*title, 0u);
    // Without data there is no song to start, and the checks below could not hold.
    if (music_table()[*title].data.empty()) GTEST_SKIP() << "the title music is not built in yet";
    AudioState s;
    // The request is stored while there is no engine; building the engine then has to start the
    // track, at full volume.
    s.requested_track = *title;
    ensure_audio_engine(s, 8000);
    ASSERT_EQ(s.engine->tracks.size(), 1u);
    EXPECT_EQ(s.engine->tracks[0].fade_volume, 1.0f);
}

TEST(PlayMusic, IndexPastTheEndPlaysTheLastModule) {
    AudioEngine e = test_engine();
    play_music(e, 999, 1.0f);
    ASSERT_EQ(e.tracks.size(), 1u);
    EXPECT_EQ(e.tracks[0].module, e.modules[2]);
    EXPECT_EQ(e.tracks[0].fade_volume, 1.0f);  // nothing was playing: no fade in
}

TEST(PlayMusic, CrossFadeOverTwoAndAHalfSeconds) {
    AudioEngine e = test_engine();
    play_music(e, 0, 0.0f);
    mix_audio(e, 4410, false, 1.0f, 1.0f);
    play_music(e, 1, 2.5f);
    ASSERT_EQ(e.tracks.size(), 2u);
    EXPECT_EQ(e.tracks[0].fade_target, 0.0f);
    // A fade of 2.5 seconds moves 1 / 2.5 = 0.4 per second.
    EXPECT_FLOAT_EQ(e.tracks[0].fade_rate, 0.4f);
    EXPECT_EQ(e.tracks[1].fade_volume, 0.0f);
    EXPECT_EQ(e.tracks[1].fade_target, 1.0f);

    // One second at 44100: the old track falls to 1 - 0.4 = 0.6 while the new one rises to 0.4.
    mix_audio(e, 44100, false, 1.0f, 1.0f);
    ASSERT_EQ(e.tracks.size(), 2u);
    EXPECT_NEAR(e.tracks[0].fade_volume, 0.6f, 1e-6);
    EXPECT_NEAR(e.tracks[1].fade_volume, 0.4f, 1e-6);
    // The remaining 1.5 seconds finish both fades, and the old track is removed once it is silent.
    mix_audio(e, 66150, false, 1.0f, 1.0f);
    ASSERT_EQ(e.tracks.size(), 1u);
    EXPECT_EQ(e.tracks[0].module, e.modules[1]);
    EXPECT_EQ(e.tracks[0].fade_volume, 1.0f);
}

TEST(PlayMusic, ZeroFadeSwitchesWithinTenMilliseconds) {
    AudioEngine e = test_engine();
    play_music(e, 0, 0.0f);
    mix_audio(e, 1000, false, 1.0f, 1.0f);
    play_music(e, 1, 0.0f);
    EXPECT_EQ(e.tracks.back().fade_volume, 1.0f);
    // 441 frames are 10 milliseconds at 44100. The old track still gets this short fade out, while
    // the new one is at full volume from the start.
    mix_audio(e, 441, false, 1.0f, 1.0f);
    ASSERT_EQ(e.tracks.size(), 1u);
    EXPECT_EQ(e.tracks[0].module, e.modules[1]);
}

TEST(PlayMusic, MissingModuleStartsNothing) {
    AudioEngine e = test_engine();
    e.modules[1] = nullptr;
    play_music(e, 0, 0.0f);
    play_music(e, 1, 1.0f);
    ASSERT_EQ(e.tracks.size(), 1u);
    // The running track is told to fade out even though nothing takes its place.
    EXPECT_EQ(e.tracks[0].fade_target, 0.0f);
}

TEST(MixAudio, FreshTrackReadsItsFirstRowBeforeRendering) {
    AudioEngine e = test_engine();
    play_music(e, 0, 0.0f);
    mix_audio(e, 1, false, 1.0f, 1.0f);
    const Track& t = e.tracks[0];
    EXPECT_TRUE(t.channels[0].playing);
    EXPECT_EQ(t.tick, 1u);
    // A tick lasts 882 frames here, and one of them has been rendered. The tick counter is already
    // at 1 because the first tick is handled before any sound is made.
    EXPECT_FLOAT_EQ(t.until_tick, 881.0f);
    ASSERT_EQ(e.output.size(), 2u);
}

TEST(MixAudio, LoopCountRisesAtTheEndOfTheSong) {
    AudioEngine e = test_engine();
    play_music(e, 0, 0.0f);
    // 4 rows of 6 ticks: the last tick starts at frame 23 * 882 and wraps the song.
    mix_audio(e, 23 * 882, false, 1.0f, 1.0f);
    // 20286 frames end exactly where the last tick begins. That tick is handled only when another
    // frame is asked for, so the count is still 0.
    EXPECT_EQ(e.tracks[0].loop_count, 0u);
    mix_audio(e, 1, false, 1.0f, 1.0f);
    EXPECT_EQ(e.tracks[0].loop_count, 1u);
}

TEST(MixAudio, MutedOutputIsSilentWhileTheMusicKeepsItsPlace) {
    AudioEngine muted = test_engine();
    AudioEngine heard = test_engine();
    play_music(muted, 0, 0.0f);
    play_music(heard, 0, 0.0f);
    mix_audio(muted, 10000, true, 1.0f, 1.0f);
    mix_audio(heard, 10000, false, 1.0f, 1.0f);
    for (float v : muted.output) ASSERT_EQ(v, 0.0f);
    // Had muting stopped the song, this block would start 10000 frames behind the other engine and
    // the outputs would differ.
    mix_audio(muted, 3000, false, 1.0f, 1.0f);
    mix_audio(heard, 3000, false, 1.0f, 1.0f);
    EXPECT_EQ(muted.output, heard.output);
}

TEST(MixAudio, VolumesAreHeldToTheUnitRange) {
    AudioEngine loud = test_engine();
    AudioEngine full = test_engine();
    play_music(loud, 0, 0.0f);
    play_music(full, 0, 0.0f);
    // 50 is held to 1 for music and effects alike, so the samples must match exactly.
    mix_audio(loud, 2000, false, 50.0f, 50.0f);
    mix_audio(full, 2000, false, 1.0f, 1.0f);
    EXPECT_EQ(loud.output, full.output);

    AudioEngine quiet = test_engine();
    play_music(quiet, 0, 0.0f);
    // A negative music volume is held to 0. NaN is not equal to 0, so the loop below would also
    // catch a NaN effect volume leaking into the output.
    mix_audio(quiet, 2000, false, -3.0f, std::nanf(""));
    for (float v : quiet.output) ASSERT_EQ(v, 0.0f);
}

TEST(MixAudio, SoftClip) {
    struct Case {
        float in, out;
    };
    // Above 0.8 the curve is 0.8 + 0.2 * tanh((x - 0.8) / 0.2); for 1.5 the inner value is 0.7 /
    // 0.2 = 3.5. Up to 0.8 samples pass unchanged, negative ones mirror positive ones, and huge
    // ones approach 1.
    const float bent = 0.8f + 0.2f * std::tanh(3.5f);
    for (const Case& c : {Case{1.5f, bent}, Case{-1.5f, -bent}, Case{0.5f, 0.5f}, Case{-0.79f, -0.79f}, Case{0.8f, 0.8f},
                          Case{1000.0f, 1.0f}}) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(soft_clip(c.in), c.out);
    }
    EXPECT_NEAR(bent, 0.9996f, 1e-4);
}

TEST(PlaySfx, EqualPowerPan) {
    struct Case {
        float volume, pan, left, right;
    };
    // In the middle both gains are the square root of one half, so their squares add up to 1 and
    // the loudness stays even across the pan. A pan of 5 is held to 1, and NaN counts as the
    // middle.
    const Case cases[] = {
        {1, -1, 1, 0}, {1, 1, 0, 1}, {1, 5, 0, 1}, {1, 0, 0.70710678f, 0.70710678f}, {0.5f, 0, 0.35355339f, 0.35355339f},
        {7, -1, 1, 0},  // the volume is held to 1
        {1, std::nanf(""), 0.70710678f, 0.70710678f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        AudioState s = state_with(test_engine());
        play_sfx(s, 0, c.volume, c.pan);
        ASSERT_EQ(s.engine->voices.size(), 1u);
        EXPECT_NEAR(s.engine->voices[0].gain_left, c.left, 1e-6);
        EXPECT_NEAR(s.engine->voices[0].gain_right, c.right, 1e-6);
    }
}

TEST(PlaySfx, RefusedRequests) {
    AudioState none;
    play_sfx(none, 0, 1, 0);
    // A request without an engine is dropped and does not build one.
    EXPECT_FALSE(none.engine);

    AudioState s = state_with(test_engine());
    // An effect index past the end is refused, whereas play_music falls back to its last module.
    play_sfx(s, 2, 1, 0);  // this engine has two effects
    EXPECT_TRUE(s.engine->voices.empty());
    s.muted = true;
    // Muting refuses the effect at the request, so it will not be heard late when sound comes
    // back.
    play_sfx(s, 0, 1, 0);
    EXPECT_TRUE(s.engine->voices.empty());
}

TEST(PlaySfx, TwentyFifthVoiceIsDropped) {
    AudioState s = state_with(test_engine());
    play_sfx(s, 0, 1, 0);  // 100 samples
    for (int i = 0; i < 23; ++i) play_sfx(s, 1, 1, 0);
    // One short and 23 long voices already fill the 24 places.
    play_sfx(s, 1, 1, 0);
    EXPECT_EQ(s.engine->voices.size(), 24u);
    mix_audio(*s.engine, 200, false, 1.0f, 1.0f);  // the short voice ends within the block
    // This also shows that the new voice was the one refused: had it replaced the short one, 24
    // long voices would remain.
    EXPECT_EQ(s.engine->voices.size(), 23u);
    play_sfx(s, 1, 1, 0);
    EXPECT_EQ(s.engine->voices.size(), 24u);
}

TEST(MixAudio, VoicesAddTheirSamplesWithTheEffectGain) {
    AudioState s = state_with(test_engine());
    play_sfx(s, 0, 1, -1);
    mix_audio(*s.engine, 150, false, 1.0f, 0.5f);
    const std::vector<float>& out = s.engine->output;
    // Sample 0.5, effect volume 0.5 and a fixed factor of 0.55 give 0.1375, well below the point
    // where soft_clip starts to bend. The pan of -1 leaves the right side at 0.
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f * 0.55f);
    EXPECT_EQ(out[1], 0.0f);
    // Frame 99 is the last of the 100 samples and frame 100 must be silent, so the voice neither
    // ends early nor reads past its buffer.
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f * 0.5f * 0.55f);
    EXPECT_EQ(out[2 * 100], 0.0f);
    EXPECT_TRUE(s.engine->voices.empty());
}

}  // namespace
}  // namespace bm
