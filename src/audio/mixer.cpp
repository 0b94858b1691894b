// mixer: fades, music tracks, effect voices and the output stage of one block.
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "audio/player.h"

namespace bm {

namespace {

// NaN fails the comparison and becomes 0.
float unit_clamp(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }

// Moves the volume in a straight line and stops exactly on the target, which lets a fade-out reach
// the true 0 that mix_audio tests for. A rate of 0.5 over 0.1 s moves it by 0.05.
void step_fade(Track& t, float dt) {
    if (t.fade_target > t.fade_volume)
        t.fade_volume = std::min(t.fade_volume + t.fade_rate * dt, t.fade_target);
    else if (t.fade_target < t.fade_volume)
        t.fade_volume = std::max(t.fade_volume - t.fade_rate * dt, t.fade_target);
}

// Adds to what the tracks have already written, so the output must be sized and cleared first.
void mix_voices(AudioEngine& engine, uint64_t frames, float effects_volume) {
    float* out = engine.output.data();
    const float level = effects_volume * 0.55f;
    for (Voice& v : engine.voices) {
        const std::vector<float>& data = *v.buffer;
        const uint64_t left_over = data.size() > v.position ? data.size() - v.position : 0;
        const uint64_t k = std::min(left_over, frames);
        const float gl = level * v.gain_left;
        const float gr = level * v.gain_right;
        for (uint64_t i = 0; i < k; ++i) {
            const float s = data[v.position + i];
            out[2 * i] += s * gl;
            out[2 * i + 1] += s * gr;
        }
        v.position += k;
    }
    // Voices go only after mixing, so the tail of an effect that ends inside this block is heard.
    std::erase_if(engine.voices, [](const Voice& v) { return v.position >= v.buffer->size(); });
}

}  // namespace

// The curve meets the straight part at 0.8 with the same slope, so there is no kink; 1.0 comes out
// as about 0.952.
float soft_clip(float x) {
    const float m = std::fabs(x);
    if (!(m >= 0.8f)) return x;
    const float bent = 0.8f + 0.2f * std::tanh((m - 0.8f) / 0.2f);
    return x < 0.0f ? -bent : bent;
}

void mix_audio(AudioEngine& engine, uint64_t frames, bool muted, float music_volume, float effects_volume) {
    music_volume = unit_clamp(music_volume);
    effects_volume = unit_clamp(effects_volume);
    engine.output.assign(2 * frames, 0.0f);

    const float dt = static_cast<float>(frames) / engine.rate;
    for (Track& t : engine.tracks) {
        step_fade(t, dt);
        if (!(t.fade_volume > 0.0f)) continue;
        const float gain = t.fade_volume * music_volume * 0.45f;
        render_track(t, gain, engine.output.data(), frames);
    }
    // The target is tested too: a track still at 0 but due to fade in must stay.
    std::erase_if(engine.tracks, [](const Track& t) { return !(t.fade_volume > 0.0f) && !(t.fade_target > 0.0f); });

    mix_voices(engine, frames, effects_volume);

    // Silencing comes last, so tracks and voices have moved on by `frames` as if heard.
    if (muted) {
        std::fill(engine.output.begin(), engine.output.end(), 0.0f);
        return;
    }
    for (float& x : engine.output) x = soft_clip(x);
}

}  // namespace bm
