// mixer: renders a block of stereo frames from the engine's music and effect voices.
#pragma once

#include <cstdint>

#include "audio/engine.h"

namespace bm {

// Fills `engine.output` with 2 * frames values (left, right) and advances every track
// and voice by `frames`. Volumes are clamped to 0..1. Muted output is silence while the
// music keeps its place; otherwise loud values are soft-clipped to stay within -1..1.
void mix_audio(AudioEngine& engine, uint64_t frames, bool muted, float music_volume, float effects_volume);

// The output stage for one value: |x| >= 0.8 bends smoothly toward 1.
float soft_clip(float x);

}  // namespace bm
