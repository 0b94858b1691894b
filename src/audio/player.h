// player: steps a music track through its module tick by tick and renders its channels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/module.h"
#include "audio/track.h"

namespace bm {

// The period of a 0-based note (relative note applied) with a finetune in 1/128 semitone.
float note_period(bool linear, int32_t note, int32_t finetune);

// The playback frequency in Hz of a period; both tables give 8363 Hz for note 48.
float period_frequency(bool linear, float period);

// The envelope's value (0..64) at position `pos` in ticks.
float envelope_value(const Envelope& envelope, uint16_t pos);

// The position after one tick: it holds at the sustain point while the key is held,
// jumps back at the loop end and stops at the last point.
uint16_t envelope_advance(const Envelope& envelope, uint16_t pos, bool key_on);

// Row-time processing of one pattern cell on one channel: note, instrument, volume column
// and effect.
void xm_channel_row(Track& track, size_t channel, const PatternCell& cell);

// Releases a channel: without a volume envelope it falls silent at once, with one the
// fadeout does the release.
void xm_key_off(Track& track, size_t channel);

// One tick: tick effects or the row read, the channel update, the row advance, and the
// tick's length (rate * 2.5 / bpm frames) added to `until_tick`.
void play_tick(Track& track);

// Renders `frames` stereo frames of the track into `out` (interleaved, added to what is
// there), running ticks as they fall due. `gain` is the track's overall gain.
void render_track(Track& track, float gain, float* out, uint64_t frames);

}  // namespace bm
