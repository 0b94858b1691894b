// engine: building the audio engine and starting music and effects.
#include "audio/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/music_table.h"

namespace bm {

namespace {

// Volumes from settings may be anything a hand-edited file holds.
float unit_clamp(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

AudioState audio_state_init() { return AudioState{}; }

AudioEngine build_audio_engine(float rate) {
    AudioEngine engine;
    engine.rate = rate;
    for (const MusicEntry& entry : music_table()) {
        if (entry.data.empty()) {
            // The null entry holds the place, so an index into modules stays an index into the
            // music table.
            engine.modules.push_back(nullptr);
            continue;
        }
        Result<Module> module = decode_module(entry.data);
        if (!module) {
            std::fprintf(stderr, "built-in music: %s: %s\n", std::string(entry.key).c_str(), module.error().c_str());
            std::abort();
        }
        engine.modules.push_back(std::make_shared<const Module>(std::move(*module)));
    }
    engine.effects = synth_all_effects(rate);
    return engine;
}

void ensure_audio_engine(AudioState& state, float rate) {
    if (state.engine) return;
    const float clamped = std::min(std::max(rate, 8000.0f), 192000.0f);
    AudioEngine engine = build_audio_engine(clamped);
    // The requested track starts on the local engine, before it is moved into the state; a fade of
    // 0 gives it full volume at once.
    if (state.requested_track) play_music(engine, *state.requested_track, 0.0f);
    state.engine = std::move(engine);
}

void play_music(AudioEngine& engine, size_t track, float fade) {
    // Volume change per second: a fade of 2 s gives 0.5. The floor of 0.01 s avoids a division by
    // zero.
    const float fade_rate = 1.0f / std::max(fade, 0.01f);
    const bool was_empty = engine.tracks.empty();
    for (Track& t : engine.tracks) {
        // Old tracks are only given a new target here; mix_audio lowers their volume and removes
        // them. This comes before the returns below, so choosing a silent track still fades out
        // the old music.
        t.fade_target = 0.0f;
        t.fade_rate = fade_rate;
    }
    if (engine.modules.empty()) return;
    const size_t index = std::min(track, engine.modules.size() - 1);
    const std::shared_ptr<const Module>& module = engine.modules[index];
    if (!module || !has_playable_order(*module)) return;

    Track t = make_track(module, engine.rate);
    // was_empty was taken before the push, and tracks still fading out count as playing.
    t.fade_volume = (fade <= 0.0f || was_empty) ? 1.0f : 0.0f;
    t.fade_target = 1.0f;
    t.fade_rate = fade_rate;
    engine.tracks.push_back(std::move(t));
}

void play_sfx(AudioState& state, uint32_t id, float volume, float pan) {
    if (state.muted || !state.engine) return;
    AudioEngine& engine = *state.engine;
    if (id >= engine.effects.size() || engine.voices.size() >= max_voices) return;
    const float loudness = unit_clamp(volume);
    // Maps -1..1 to 0..1, with NaN as the centre. The square roots below keep the summed power of
    // both sides equal at any pan: the centre gives each about 0.707 of the loudness.
    const float p = (std::clamp(std::isnan(pan) ? 0.0f : pan, -1.0f, 1.0f) + 1.0f) / 2.0f;
    engine.voices.push_back(Voice{.buffer = engine.effects[id],
                                  .position = 0,
                                  .gain_left = std::sqrt(1.0f - p) * loudness,
                                  .gain_right = std::sqrt(p) * loudness});
}

}  // namespace bm
