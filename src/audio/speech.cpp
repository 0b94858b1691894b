// speech: syllable timetables from text, and playing the syllables that are due.
#include "audio/speech.h"

#include <algorithm>

namespace bm {

namespace {

// The next code point of UTF-8 text; an invalid byte gives U+FFFD and is skipped alone.
uint32_t next_code_point(std::string_view s, size_t& i) {
    const auto b = static_cast<uint8_t>(s[i]);
    int extra = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
        ++i;
        return b;
    }
    // Lead bytes C0 and C1 could only start overlong forms, and those above F4 would pass
    // U+10FFFF, so they fall through to the invalid case.
    if (b >= 0xC2 && b <= 0xDF)
        extra = 1, cp = b & 0x1Fu;
    else if (b >= 0xE0 && b <= 0xEF)
        extra = 2, cp = b & 0x0Fu;
    else if (b >= 0xF0 && b <= 0xF4)
        extra = 3, cp = b & 0x07u;
    else {
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte sits at i + extra, so a sequence cut off by the end of the text
    // is refused before it is read.
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<uint8_t>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    i += 1 + extra;
    return cp;
}

bool is_vowel(uint32_t cp) {
    // The range covers the literal's terminating zero too; skipping it keeps a NUL in the text
    // from counting as a vowel.
    for (char32_t v : U"aeiou\u00E4\u00F6\u00FCyAEIOU\u00C4\u00D6\u00DCY")
        if (v != 0 && cp == v) return true;
    return false;
}

double pause_after(uint32_t cp) {
    switch (cp) {
    case ',':
    case '-':
    case ';': return 0.14;
    case '.':
    case '!':
    case '?': return 0.28;
    case ' ': return 0.035;
    default: return 0.0;
    }
}

}  // namespace

void queue_speech_blips(BlipQueue& queue, std::string_view text, uint32_t max_syllables, double now) {
    if (queue.busy_until > now) return;
    double t = now + 0.05;
    uint32_t hash = 2166136261u;
    bool in_vowel = false;
    uint32_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t ch = next_code_point(text, i);
        // The hash runs over every code point so far, so a syllable's sound and spacing depend on
        // the text before it as well as on its vowel.
        hash = (hash ^ ch) * 16777619u;
        const bool vowel = is_vowel(ch);
        if (vowel && !in_vowel) {
            queue.entries.push_back(Blip{.time = t, .effect_id = 36 + ((hash >> 7) % 6)});
            // Two hash bits give 0 to 3 steps of 12 ms, so syllables lie 85 to 121 ms apart before
            // pauses.
            t += static_cast<double>((hash >> 13) & 3u) * 0.012 + 0.085;
            ++count;
            in_vowel = true;
            if (count >= max_syllables) break;
        } else {
            in_vowel = vowel;
        }
        // In "Hi, you" the comma and space add 0.14 + 0.035 s between the two syllables; "you" is
        // one vowel group and queues a single blip.
        if (!vowel) t += pause_after(ch);
    }
    // This is set even when no vowel was found: an empty text still blocks new ones for 4.05 s.
    queue.busy_until = t + 4.0;
}

void play_due_blips(BlipQueue& queue, AudioState& audio, double now, float volume_setting, bool muted_setting) {
    const float volume = muted_setting ? 0.0f : 0.75f * std::clamp(volume_setting, 0.0f, 1.0f);
    for (const Blip& b : queue.entries)
        if (b.time <= now) play_sfx(audio, b.effect_id, volume, 0.0f);
    // The test matches the one in the loop above, so exactly the entries just played are dropped.
    std::erase_if(queue.entries, [now](const Blip& b) { return b.time <= now; });
}

}  // namespace bm
