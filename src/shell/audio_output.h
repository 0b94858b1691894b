// audio_output: the running sound output as the main routine keeps it, and the frame's top-up of
// the sample ring.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "audio/engine.h"
#include "audio/sample_ring.h"

namespace bm {

// Exists only when the output started. `stream` keeps the window layer's output thread alive
// for the rest of the run; dropping it would stop the sound.
struct AudioOutput {
    std::shared_ptr<void> stream;
    std::shared_ptr<SampleRing> ring;
    float rate = 0.0f;  // the device's frames per second
};

// Mixes the stereo frames missing from about 70 ms of queued sound with the audio engine and
// appends them to the ring. The ring's lock is not held while mixing. Without an output or an
// engine it does nothing. Returns the number of frames queued.
size_t top_up_audio(const std::optional<AudioOutput>& output, AudioState& audio);

}  // namespace bm
