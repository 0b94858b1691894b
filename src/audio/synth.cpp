// synth: tone layers rendered in single precision and the recipes of the 49 effects.
#include "audio/synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "base/numeric.h"
#include "base/rng.h"

namespace bm {

namespace {

// Turns an effect id into a mono sample buffer. The id selects a recipe of parts; each part's
// layers are rendered back to back into one buffer, and the part buffers are then summed from a
// common start. Layers therefore follow each other in time while parts sound together. Phase and
// noise state live inside one part's rendering, and the noise seeds are fixed in the recipes, so
// the same id and rate give the same samples on each call.
constexpr float two_pi = 6.28318530717958647692f;

// One voice of an effect. The seed matters only where a layer is Noise; the other waveforms draw
// nothing from the generator.
struct EffectPart {
    uint32_t seed = 0;
    std::vector<ToneLayer> layers;
};

using W = Waveform;

// The duty comes last because only Pulse reads it, so other waveforms can leave it out. With decay
// and vibrato left at 0 the layer keeps a steady level and follows its plain sweep.
ToneLayer layer(W waveform, float start_hz, float end_hz, float duration, float gain, float decay = 0.0f,
                float vibrato = 0.0f, float duty = 0.5f) {
    return ToneLayer{.waveform = waveform, .duty = duty, .start_hz = start_hz, .end_hz = end_hz,
                     .duration = duration, .gain = gain, .decay = decay, .vibrato = vibrato};
}

ToneLayer pulse(float duty, float start_hz, float end_hz, float duration, float gain, float decay = 0.0f,
                float vibrato = 0.0f) {
    return layer(W::Pulse, start_hz, end_hz, duration, gain, decay, vibrato, duty);
}

// Several layers of one waveform and shape at different pitches, one after another.
std::vector<ToneLayer> run(W waveform, float duty, std::vector<float> pitches, float duration, float gain, float decay) {
    // The layers are held at one pitch each (start equals end), so a run takes the number of
    // pitches times the duration: four pitches of 0.07 s last 0.28 s.
    std::vector<ToneLayer> out;
    for (float hz : pitches) out.push_back(layer(waveform, hz, hz, duration, gain, decay, 0.0f, duty));
    return out;
}

std::vector<EffectPart> recipe(uint32_t id) {
    switch (id) {
    // Two parts start together here: 0.06 s of noise over a 0.08 s falling triangle, so the mixed
    // effect lasts 0.08 s.
    case 0: return {{1, {layer(W::Noise, 3000, 1500, 0.06f, 0.35f, 40)}}, {2, {layer(W::Triangle, 140, 70, 0.08f, 0.5f, 30)}}};
    case 1: return {{3, {pulse(0.25f, 1568, 2093, 0.07f, 0.22f, 25)}}, {4, {layer(W::Noise, 6000, 6000, 0.02f, 0.2f, 80)}}};
    case 2: return {{5, {layer(W::Noise, 2500, 400, 0.3f, 0.4f, 9)}}, {6, {layer(W::Triangle, 110, 45, 0.25f, 0.6f, 12)}}};
    case 3: return {{7, {pulse(0.5f, 440, 660, 0.07f, 0.12f, 20)}}};
    case 4: return {{8, {pulse(0.25f, 988, 988, 0.05f, 0.22f, 8), pulse(0.25f, 1319, 1319, 0.14f, 0.22f, 14)}}};
    case 5: return {{9, {layer(W::Triangle, 220, 80, 0.14f, 0.6f, 15)}}, {10, {layer(W::Noise, 1800, 900, 0.08f, 0.25f, 30)}}};
    case 6: return {{11, {pulse(0.25f, 1319, 1319, 0.05f, 0.2f, 8), pulse(0.25f, 988, 988, 0.12f, 0.2f, 14)}}};
    case 7: return {{12, {layer(W::Noise, 4000, 2000, 0.07f, 0.4f, 35)}}, {13, {layer(W::Triangle, 200, 90, 0.08f, 0.5f, 30)}}};
    case 8: return {{14, {pulse(0.125f, 900, 300, 0.13f, 0.25f, 12)}}};
    case 9: return {{15, {pulse(0.5f, 420, 70, 0.4f, 0.3f, 5, 0.04f)}}};
    case 10: return {{16, {layer(W::Noise, 2000, 300, 0.3f, 0.3f, 8)}}, {17, {layer(W::Triangle, 330, 60, 0.35f, 0.5f, 6)}}};
    case 11: return {{18, {layer(W::Noise, 9000, 2000, 0.55f, 0.6f, 5)}}, {19, {layer(W::Triangle, 80, 40, 0.6f, 0.6f, 4)}}};
    case 12: return {{20, run(W::Sine, 0.5f, {523, 659, 784, 1047}, 0.07f, 0.45f, 6)}};
    case 13: return {{21, {pulse(0.25f, 300, 900, 0.45f, 0.22f, 2, 0.06f)}}};
    case 14: return {{22, {layer(W::Saw, 900, 260, 0.45f, 0.2f, 3, 0.08f)}}};
    case 15: return {{23, run(W::Pulse, 0.5f, {660, 880, 660, 880}, 0.13f, 0.2f, 0)}};
    case 16: return {{24, {layer(W::Saw, 220, 220, 0.7f, 0.22f, 2)}}, {25, {layer(W::Saw, 330, 330, 0.7f, 0.16f, 2)}}};
    case 17: return {{26, {layer(W::Triangle, 95, 40, 0.22f, 0.7f, 10)}}, {27, {layer(W::Noise, 1200, 600, 0.12f, 0.25f, 25)}}};
    case 18:
        return {{28, {pulse(0.5f, 310, 290, 0.1f, 0.15f, 25)}},
                {29, {pulse(0.5f, 465, 440, 0.1f, 0.12f, 25)}},
                {30, {layer(W::Noise, 5000, 3000, 0.05f, 0.2f, 50)}}};
    case 19: return {{31, {layer(W::Saw, 440, 440, 0.25f, 0.22f, 1), layer(W::Saw, 330, 330, 0.5f, 0.22f, 2)}}};
    case 20: return {{32, run(W::Pulse, 0.25f, {523, 659, 784, 1047, 1319}, 0.05f, 0.2f, 6)}};
    case 21: return {{33, {layer(W::Triangle, 300, 600, 0.06f, 0.4f, 10)}}};
    case 22: return {{34, {layer(W::Triangle, 600, 250, 0.08f, 0.4f, 10)}}};
    case 23:
        return {{35, {pulse(0.25f, 988, 988, 0.05f, 0.18f, 8), pulse(0.25f, 1319, 1319, 0.05f, 0.18f, 8),
                      pulse(0.25f, 988, 988, 0.05f, 0.18f, 8), pulse(0.25f, 1568, 1568, 0.15f, 0.18f, 10)}}};
    case 24: return {{36, {pulse(0.5f, 392, 392, 0.08f, 0.2f, 6), pulse(0.5f, 523, 523, 0.16f, 0.2f, 6)}}};
    case 25: return {{37, run(W::Pulse, 0.25f, {587, 740, 880, 1175}, 0.08f, 0.2f, 6)}};
    case 26: return {{38, {pulse(0.5f, 220, 110, 0.6f, 0.22f, 2)}}};
    case 27: return {{39, {pulse(0.5f, 1000, 1000, 0.02f, 0.12f, 50)}}};
    case 28: return {{40, {pulse(0.5f, 110, 105, 0.16f, 0.2f, 4)}}};
    case 29: return {{41, {layer(W::Triangle, 320, 200, 0.07f, 0.5f, 20), layer(W::Triangle, 260, 170, 0.09f, 0.5f, 20)}}};
    case 30: return {{42, {layer(W::Noise, 1500, 150, 0.5f, 0.6f, 6)}}, {43, {layer(W::Triangle, 75, 32, 0.45f, 0.9f, 5)}}};
    case 31: return {{44, {layer(W::Sine, 880, 1760, 0.16f, 0.35f, 8)}}, {45, {pulse(0.125f, 1320, 1320, 0.16f, 0.08f, 10, 0.05f)}}};
    case 32:
        return {{46, {pulse(0.25f, 1400, 1400, 0.04f, 0.16f, 20), pulse(0.25f, 1100, 1100, 0.04f, 0.16f, 20),
                      pulse(0.25f, 900, 900, 0.08f, 0.16f, 15)}}};
    case 33: return {{47, run(W::Saw, 0.5f, {220, 262, 330, 440}, 0.1f, 0.22f, 6)}};
    case 34: return {{48, {layer(W::Noise, 5000, 2500, 0.06f, 0.5f, 40)}}, {49, {pulse(0.5f, 900, 500, 0.05f, 0.12f, 30)}}};
    case 35: return {{50, {layer(W::Triangle, 160, 60, 0.15f, 0.8f, 18)}}, {51, {layer(W::Noise, 3000, 800, 0.08f, 0.4f, 30)}}};
    case 36: return {{60, {pulse(0.2f, 620, 760, 0.08f, 0.16f, 6, 0.04f)}}, {61, {layer(W::Noise, 6000, 4000, 0.02f, 0.05f, 40)}}};
    case 37: return {{62, {pulse(0.18f, 780, 600, 0.09f, 0.16f, 6, 0.05f)}}};
    case 38: return {{63, {pulse(0.22f, 520, 640, 0.07f, 0.15f, 7, 0.03f)}}, {64, {layer(W::Triangle, 260, 300, 0.07f, 0.12f, 8)}}};
    case 39: return {{65, {pulse(0.15f, 900, 980, 0.05f, 0.13f, 10), pulse(0.2f, 700, 560, 0.06f, 0.14f, 8, 0.04f)}}};
    case 40: return {{66, {pulse(0.25f, 470, 560, 0.1f, 0.15f, 5, 0.06f)}}, {67, {layer(W::Noise, 3000, 2000, 0.025f, 0.06f, 30)}}};
    case 41: return {{68, {pulse(0.2f, 680, 820, 0.06f, 0.15f, 9, 0.05f), pulse(0.2f, 820, 700, 0.04f, 0.12f, 12)}}};
    case 42:
        // The third part opens with a layer of gain 0, which is 0.35 s of silence delaying its 1.4
        // s of noise. It ends at 1.75 s, inside the 2.4 s of the first part.
        return {{70, {layer(W::Noise, 420, 70, 2.4f, 0.55f, 1.1f)}},
                {71, {layer(W::Triangle, 55, 32, 2.2f, 0.5f, 1.2f, 0.08f)}},
                {72, {layer(W::Noise, 160, 160, 0.35f, 0.0f), layer(W::Noise, 160, 90, 1.4f, 0.3f, 1.6f)}}};
    case 43: return {{73, run(W::Pulse, 0.25f, {2093, 1760, 2349}, 0.04f, 0.1f, 6)}, {74, {layer(W::Noise, 7000, 7000, 0.03f, 0.08f, 60)}}};
    case 44: return {{75, {layer(W::Noise, 8000, 3000, 0.04f, 0.5f, 50)}}, {76, {pulse(0.5f, 1400, 300, 0.09f, 0.22f, 25)}}};
    case 45:
        return {{77, {layer(W::Sine, 330, 330, 0.7f, 0.28f, 2, 0.02f)}},
                {78, {layer(W::Sine, 392, 415, 0.7f, 0.2f, 2, 0.02f)}},
                {79, {layer(W::Sine, 494, 494, 0.7f, 0.16f, 2, 0.03f)}}};
    case 46:
        // The gains are chosen to meet at the joins: 0.04 with decay -6 swells over 0.3 s by
        // exp(1.8), about 6.05, to roughly 0.24, holds there for 0.9 s, then falls back to about
        // 0.04. The second part does the same at half the level. Changing one layer's gain, decay
        // or duration means adjusting its neighbours.
        return {{80, {layer(W::Noise, 7000, 7000, 0.3f, 0.04f, -6), layer(W::Noise, 7000, 7000, 0.9f, 0.24f),
                      layer(W::Noise, 7000, 7000, 0.3f, 0.24f, 6)}},
                {81, {layer(W::Noise, 2500, 2500, 0.3f, 0.02f, -6), layer(W::Noise, 2500, 2500, 0.9f, 0.12f),
                      layer(W::Noise, 2500, 2500, 0.3f, 0.12f, 6)}}};
    case 47:
        // Pitches and levels both chain from layer to layer: 300 to 700 to 500 to 250 Hz, with
        // 0.03 swelling by exp(1.8) to about the 0.18 at which the middle layer starts.
        return {{82, {layer(W::Noise, 300, 700, 0.6f, 0.03f, -3), layer(W::Noise, 700, 500, 1.4f, 0.18f, 0.2f),
                      layer(W::Noise, 500, 250, 0.6f, 0.15f, 3)}}};
    case 48: return {{83, run(W::Sine, 0.5f, {2093, 2637, 3136, 2637}, 0.09f, 0.07f, 6)}};
    // An unknown id has no parts, which ends up as an empty buffer.
    default: return {};
    }
}

float waveform_value(const ToneLayer& l, float phase) {
    switch (l.waveform) {
    case Waveform::Pulse: return phase < l.duty ? 1.0f : -1.0f;
    // Phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1, after which it climbs back to 1.
    case Waveform::Triangle: return std::fabs(phase - 0.5f) * 4.0f - 1.0f;
    case Waveform::Saw: return 2.0f * phase - 1.0f;
    case Waveform::Sine: return std::sin(two_pi * phase);
    case Waveform::Noise: return 0.0f;  // drawn by the caller
    }
    return 0.0f;
}

}  // namespace

std::vector<float> synth_tone(const std::vector<ToneLayer>& layers, uint32_t seed, float rate) {
    // Ramp lengths in samples, the same for each layer whatever its duration: 144 up and 384 down
    // at 48000 Hz.
    const uint32_t attack = to_u32(0.003f * rate);
    const uint32_t release = to_u32(0.008f * rate);
    float phase = 0.0f;
    float noise_acc = 0.0f;
    float noise_value = 0.0f;
    // Setting the low bit keeps the state from being zero, which a xorshift generator cannot
    // leave. Seeds 2 and 3 therefore start the same sequence.
    XorShift32 noise{.state = seed | 1u};

    std::vector<float> out;
    for (const ToneLayer& l : layers) {
        const uint32_t n = to_u32(l.duration * rate);
        out.reserve(out.size() + n);
        // The sweep multiplies the frequency by equal factors in equal times: 3000 to 1500 Hz
        // passes about 2121 Hz halfway. The start must not be 0, and both ends need the same sign
        // for the power to be defined.
        const float ratio = l.end_hz / l.start_hz;
        for (uint32_t k = 0; k < n; ++k) {
            // Time restarts at 0 in each layer, so decay and vibrato begin afresh although the
            // phase carries on.
            const float t = static_cast<float>(k) / rate;
            float f = l.start_hz * std::pow(ratio, static_cast<float>(k) / static_cast<float>(n));
            // A depth of 0.05 on 1320 Hz swings the pitch by up to 66 Hz either way.
            if (l.vibrato > 0.0f) f = f * (1.0f + l.vibrato * std::sin(two_pi * 7.0f * t));
            // Adding up the phase step by step keeps the wave continuous while the frequency
            // changes; working it out from the time and the current frequency would make it jump.
            // Dropping the whole part keeps it in the 0 to 1 range that the waveforms expect.
            phase = phase + f / rate;
            phase = phase - std::trunc(phase);

            float w = waveform_value(l, phase);
            if (l.waveform == Waveform::Noise) {
                // For noise the frequency says how often a new random value is drawn, and the
                // value is held in between: 6000 Hz at a rate of 48000 holds each one for 8
                // samples. The output is 0 until the first draw. One subtraction per sample is
                // enough as long as the frequency stays below the rate.
                noise_acc += f / rate;
                if (noise_acc >= 1.0f) {
                    noise_acc -= 1.0f;
                    const uint32_t x = rng_next(noise);
                    // Dividing by 2^32 and rescaling maps the 32-bit draw onto -1 to 1.
                    noise_value = static_cast<float>(x) / 4294967296.0f * 2.0f - 1.0f;
                }
                w = noise_value;
            }

            float e = std::exp(-l.decay * t);
            // Each layer starts at exactly 0 and ramps up, which avoids a click at the joins. A
            // zero attack length skips the branch and with it the division.
            if (k < attack) e = e * static_cast<float>(k) / static_cast<float>(attack);
            // The count of samples left runs down to 1, so the last sample is scaled by 1/384 at
            // 48000 Hz. In a layer shorter than both ramps together, the two factors multiply
            // where they overlap.
            if (n - k < release) e = e * static_cast<float>(n - k) / static_cast<float>(release);
            out.push_back(w * l.gain * e);
        }
    }
    return out;
}

std::vector<float> mix_buffers(std::vector<std::vector<float>> buffers) {
    size_t length = 0;
    for (const auto& b : buffers) length = std::max(length, b.size());
    std::vector<float> out(length, 0.0f);
    // Shorter buffers add nothing past their end. The sum is not clamped: effect 30 adds layers
    // with gains 0.6 and 0.9, so its samples may exceed 1.
    for (const auto& b : buffers)
        for (size_t i = 0; i < b.size(); ++i) out[i] += b[i];
    return out;
}

std::vector<float> synth_effect(uint32_t id, float rate) {
    assert(id < effect_count);
    std::vector<std::vector<float>> parts;
    for (const EffectPart& part : recipe(id)) parts.push_back(synth_tone(part.layers, part.seed, rate));
    return mix_buffers(std::move(parts));
}

std::vector<std::shared_ptr<const EffectBuffer>> synth_all_effects(float rate) {
    std::vector<std::shared_ptr<const EffectBuffer>> out;
    out.reserve(effect_count);
    // Ids are rendered in ascending order so that an effect's index in the result is its id.
    for (uint32_t id = 0; id < effect_count; ++id)
        out.push_back(std::make_shared<const EffectBuffer>(synth_effect(id, rate)));
    return out;
}

}  // namespace bm
