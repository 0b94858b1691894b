// engine: the audio state of the main thread, the engine that holds music and effects,
// and the calls that start music and sound effects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/module.h"
#include "audio/synth.h"
#include "audio/track.h"

namespace bm {

// One sounding effect.
struct Voice {
    std::shared_ptr<const EffectBuffer> buffer;
    uint64_t position = 0;  // next sample to play
    float gain_left = 0.0f;
    float gain_right = 0.0f;
};

constexpr size_t max_voices = 24;

struct AudioEngine {
    // The built-in modules in music-table order; null where a module is not built in,
    // which makes that track silent rather than fatal.
    std::vector<std::shared_ptr<const Module>> modules;
    std::vector<Track> tracks;  // playing, including those fading out
    std::vector<Voice> voices;  // at most max_voices
    std::vector<std::shared_ptr<const EffectBuffer>> effects;  // by effect id
    std::vector<float> output;  // interleaved stereo of the last mix_audio call
    float rate = 44100.0f;      // Hz
};

// Owned by the main routine and touched only on the main thread.
struct AudioState {
    std::optional<size_t> requested_track;  // kept even while no engine exists
    std::optional<AudioEngine> engine;      // built once by ensure_audio_engine
    float music_volume = 0.6f;              // 0..1
    float effects_volume = 0.7f;            // 0..1
    bool muted = false;
};

AudioState audio_state_init();

// Builds the engine once, at the rate clamped to 8000..192000 Hz; a track requested
// before starts at once at full volume. Later calls change nothing.
void ensure_audio_engine(AudioState& state, float rate);

// Decodes the built-in modules and synthesises the effects at `rate`. A built-in module
// that fails to decode is a broken build and stops the program.
AudioEngine build_audio_engine(float rate);

// Fades every playing track out over `fade` seconds and starts `track` (past the end: the
// last module), fading in unless `fade` is 0 or nothing was playing.
void play_music(AudioEngine& engine, size_t track, float fade);

// Starts effect `id` with a loudness (0..1) and a pan (-1 left .. 1 right). Dropped while
// muted, without an engine, for an unknown id or when all voices are busy.
void play_sfx(AudioState& state, uint32_t id, float volume, float pan);

}  // namespace bm
