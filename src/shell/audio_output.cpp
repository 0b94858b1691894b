// audio_output: the frame's top-up of the sample ring.
#include "shell/audio_output.h"

namespace bm {

namespace {

// The mixer's output for `frames` stereo frames; silence until the engine renders music and
// effects here.
void render_frames(size_t frames, std::vector<float>& out) { out.assign(frames * 2, 0.0f); }

}  // namespace

size_t top_up_audio(const std::optional<AudioOutput>& output, std::vector<float>& scratch) {
    if (!output || !output->ring) return 0;
    size_t missing = top_up_frames(output->rate, ring_frames(*output->ring));
    if (missing == 0) return 0;
    render_frames(missing, scratch);
    ring_append(*output->ring, scratch);
    return missing;
}

}  // namespace bm
