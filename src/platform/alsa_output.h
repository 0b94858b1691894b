// alsa_output: the sound output stream on ALSA's default device, fed from the sample ring by a
// thread of its own.
#pragma once

#include <optional>

#include "shell/audio_output.h"

namespace bm {

// Opens the default device in its preferred configuration (stereo and 48000 Hz when it offers
// them; 32-bit float, else 16-bit signed, 32-bit signed or 16-bit unsigned samples) and starts
// the output thread. On any failure prints "BryndleMarch: no sound ({reason})" and gives none.
std::optional<AudioOutput> start_audio_output();

}  // namespace bm
