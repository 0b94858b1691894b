// speech_blips: the match's new messages moved into the HUD's feed, the ones worth saying and a
// briefing's story voiced as speech blips, and the blips that came due played.
#pragma once

#include <string_view>

#include "shell/app_state.h"

namespace bm {

// Whether a message key is spoken: the hints, the wave warnings and a fixed list of events.
bool voiced_message_key(std::string_view key);

// Empties the match's log into the feed (voicing what is worth it), voices a briefing's story on
// its first frame, and plays the due blips.
void play_speech_blips(AppState& state);

}  // namespace bm
