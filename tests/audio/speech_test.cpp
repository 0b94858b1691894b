// speech_test: syllable timing of the speech blips and playing the due ones.
#include "audio/speech.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// The first blip falls 0.05 s after the start. Each syllable adds its own gap (0.097, 0.097, then
// 0.109), a comma 0.14 and a space 0.035, so the third lands at 10.05 + 0.369 = 10.419. The
// speaker stays busy for 4 s after the last gap, to 14.528.
TEST(SpeechBlips, SyllablesAndPauses) {
    BlipQueue q;
    queue_speech_blips(q, "Hallo, Welt", 12, 10.0);
    ASSERT_EQ(q.entries.size(), 3u);
    EXPECT_DOUBLE_EQ(q.entries[0].time, 10.05);
    EXPECT_EQ(q.entries[0].effect_id, 40u);
    EXPECT_NEAR(q.entries[1].time, 10.05 + 0.097, 1e-9);
    EXPECT_EQ(q.entries[1].effect_id, 40u);
    EXPECT_NEAR(q.entries[2].time, 10.05 + 0.097 + 0.097 + 0.14 + 0.035, 1e-9);
    EXPECT_EQ(q.entries[2].effect_id, 36u);
    EXPECT_NEAR(q.busy_until, q.entries[2].time + 0.109 + 4.0, 1e-9);
}

TEST(SpeechBlips, TextsWithoutSyllables) {
    struct Case {
        const char* text;
        double busy_after;
    };
    // Without a vowel nothing is queued, yet the speaker still becomes busy: 0.05 lead plus 4.0
    // hold, plus pauses of 0.14 for the comma, 0.035 for the space and 0.28 for the full stop. The
    // last text is UTF-8 "été", whose accented letters do not count as vowels.
    for (const Case& c : {Case{"", 4.05}, Case{"brr, grr.", 4.05 + 0.14 + 0.035 + 0.28}, Case{"\xC3\xA9t\xC3\xA9", 4.05}}) {
        SCOPED_TRACE(c.text);
        BlipQueue q;
        queue_speech_blips(q, c.text, 12, 2.0);
        EXPECT_TRUE(q.entries.empty());
        EXPECT_NEAR(q.busy_until, 2.0 + c.busy_after, 1e-9);
    }
}

TEST(SpeechBlips, VowelGroups) {
    struct Case {
        const char* text;
        size_t syllables;
    };
    // Adjacent vowels form one syllable, y and the umlauts included, in either case. The stray
    // byte 0xFF is skipped; its literal is split so that the hex escape does not swallow the "a".
    const Case cases[] = {
        {"aa", 1}, {"a a", 2}, {"queue", 1}, {"rhythm", 1}, {"\xC3\xA4\xC3\xB6", 1}, {"\xC3\xA4x\xC3\xB6x\xC3\xBC", 3},
        {"\xC3\x84x\xC3\x96", 2}, {"AEIOUY", 1}, {"b\xFF" "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BlipQueue q;
        queue_speech_blips(q, c.text, 12, 0.0);
        EXPECT_EQ(q.entries.size(), c.syllables);
        for (const Blip& b : q.entries) {
            EXPECT_GE(b.effect_id, 36u);
            EXPECT_LE(b.effect_id, 41u);
        }
    }
    BlipQueue q;
    queue_speech_blips(q, "a a", 12, 0.0);
    // Taking off the 0.035 pause of the space leaves the syllable gap alone.
    const double gap = q.entries[1].time - q.entries[0].time - 0.035;
    EXPECT_GE(gap, 0.085 - 1e-9);
    EXPECT_LE(gap, 0.121 + 1e-9);
}

TEST(SpeechBlips, SyllableLimitCutsTheText) {
    BlipQueue q;
    const std::string text = "ba be bi bo bu ba be bi bo bu ba be bi bo bu";
    queue_speech_blips(q, text, 12, 0.0);
    ASSERT_EQ(q.entries.size(), 12u);
    // The text has 15 syllables and is cut after the 12th, "be". The space behind it must not
    // count: 0.085 + 0.035 = 0.12 would match none of the four gaps.
    const double gap = q.busy_until - 4.0 - q.entries.back().time;
    bool known_gap = false;
    for (double g : {0.085, 0.097, 0.109, 0.121}) known_gap = known_gap || std::abs(gap - g) < 1e-9;
    EXPECT_TRUE(known_gap) << gap;
}

TEST(SpeechBlips, BusySpeakerDropsNewTexts) {
    BlipQueue q;
    queue_speech_blips(q, "a", 12, 0.0);
    const double busy = q.busy_until;
    queue_speech_blips(q, "o", 12, busy - 0.001);
    EXPECT_EQ(q.entries.size(), 1u);
    EXPECT_EQ(q.busy_until, busy);
    // The bound is exclusive: at exactly busy_until the speaker is free again, and the new blip
    // joins the old one still queued.
    queue_speech_blips(q, "o", 12, busy);
    EXPECT_EQ(q.entries.size(), 2u);
}

TEST(SpeechBlips, SameTextSameBabble) {
    BlipQueue a, b;
    queue_speech_blips(a, "The wave comes from the north!", 12, 0.0);
    // Only the start time differs, so effects must match and times shift by 100.
    queue_speech_blips(b, "The wave comes from the north!", 12, 100.0);
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i].effect_id, b.entries[i].effect_id);
        EXPECT_NEAR(b.entries[i].time - a.entries[i].time, 100.0, 1e-9);
    }
}

TEST(SpeechBlips, DueEntriesPlayAndLeave) {
    AudioState audio;
    audio.engine = build_audio_engine(8000.0f);
    BlipQueue q;
    // The entries are deliberately out of order. At 0.1 the blips at 0.05 and 0.1 are due, the
    // latter by equality, while 0.2 stays.
    q.entries = {{0.05, 36}, {0.2, 37}, {0.1, 38}};
    play_due_blips(q, audio, 0.1, 1.0f, false);
    ASSERT_EQ(q.entries.size(), 1u);
    EXPECT_EQ(q.entries[0].effect_id, 37u);
    ASSERT_EQ(audio.engine->voices.size(), 2u);
    EXPECT_NEAR(audio.engine->voices[0].gain_left, 0.75f * 0.70710678f, 1e-6);

    // A muted setting plays the blips at volume 0; a wild volume is held to 1.
    play_due_blips(q, audio, 1.0, 50.0f, true);
    // Muted blips still leave the queue, so they cannot sound late after unmuting.
    EXPECT_TRUE(q.entries.empty());
    EXPECT_EQ(audio.engine->voices.back().gain_left, 0.0f);
    q.entries = {{0.0, 39}};
    play_due_blips(q, audio, 1.0, 50.0f, false);
    EXPECT_NEAR(audio.engine->voices.back().gain_left, 0.75f * 0.70710678f, 1e-6);
}

}  // namespace
}  // namespace bm
