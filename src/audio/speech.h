// speech: the babble of synthetic syllables played while chosen messages are shown.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/engine.h"

namespace bm {

struct Blip {
    double time = 0.0;       // seconds on the main routine's clock
    uint32_t effect_id = 36; // a speech syllable, 36..41
};

struct BlipQueue {
    std::vector<Blip> entries;  // in the order queued
    double busy_until = 0.0;    // until then new texts are ignored
};

// Queues one syllable per vowel group of `text` (UTF-8), at most `max_syllables`, timed
// like speech from `now` on; the same text always gives the same babble. Ignored while an
// earlier text is still being spoken.
void queue_speech_blips(BlipQueue& queue, std::string_view text, uint32_t max_syllables, double now);

// Plays and removes every entry whose time is not after `now`, at 0.75 x the effects
// volume setting (0..1), or silently when the mute setting is on.
void play_due_blips(BlipQueue& queue, AudioState& audio, double now, float volume_setting, bool muted_setting);

}  // namespace bm
