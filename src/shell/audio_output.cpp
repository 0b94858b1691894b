// audio_output: the frame's top-up of the sample ring.
#include "shell/audio_output.h"

#include "audio/mixer.h"

namespace bm {

// The frames still queued decide how many are mixed; the mix lands in the engine's own buffer
// first, and the ring receives it in one append.
size_t top_up_audio(const std::optional<AudioOutput>& output, AudioState& audio) {
    if (!output || !output->ring || !audio.engine) return 0;
    size_t missing = top_up_frames(output->rate, ring_frames(*output->ring));
    if (missing == 0) return 0;
    mix_audio(*audio.engine, missing, audio.muted, audio.music_volume, audio.effects_volume);
    ring_append(*output->ring, audio.engine->output);
    return missing;
}

}  // namespace bm
