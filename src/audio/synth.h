// synth: the sound effects, synthesised from fixed recipes when the engine is built.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace bm {

enum class Waveform : uint32_t { Pulse, Triangle, Saw, Noise, Sine };

// One stretch of sound; a call renders its layers one after another.
struct ToneLayer {
    Waveform waveform = Waveform::Pulse;
    float duty = 0.5f;      // Pulse only: fraction of the period at +1
    float start_hz = 440.0f;
    float end_hz = 440.0f;  // an exponential sweep heads here
    float duration = 0.0f;  // seconds
    float gain = 0.0f;      // peak amplitude
    float decay = 0.0f;     // exponential decay per second; negative swells
    float vibrato = 0.0f;   // depth of a 7 Hz vibrato as a fraction of the frequency
};

// A mono effect at the engine's rate, shared by reference between the engine and its voices.
using EffectBuffer = std::vector<float>;

// Number of built-in effects; ids 36..41 are speech syllables, 46..48 ambient sounds.
constexpr uint32_t effect_count = 49;

// Renders the layers one after another; phase and noise run on across layers. The noise
// generator starts at seed | 1.
std::vector<float> synth_tone(const std::vector<ToneLayer>& layers, uint32_t seed, float rate);

// The sample-by-sample sum, as long as the longest input.
std::vector<float> mix_buffers(std::vector<std::vector<float>> buffers);

// The effect with the given id (0..48) at `rate`.
std::vector<float> synth_effect(uint32_t id, float rate);

// All 49 effects in id order.
std::vector<std::shared_ptr<const EffectBuffer>> synth_all_effects(float rate);

}  // namespace bm
