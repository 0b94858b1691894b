// music_choice: which kind of music fits the screen and the state of play, and which track of
// that kind is asked of the audio engine.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "audio/engine.h"
#include "audio/music_table.h"
#include "menu/menu_state.h"
#include "model/camera.h"
#include "model/game.h"

namespace bm {

// Kept for the whole run, across matches.
struct MusicChoice {
    uint8_t music_kind = 255;                     // the kind chosen last; 255 before the first choice
    std::map<MusicKind, uint64_t> music_turns;    // rotation counter of each kind used so far
    bool title_music = false;                     // the last choice was the title music
};

// True for the menu screens that play the title music rather than the match's.
bool title_music_screen(const std::optional<MenuScreen>& screen);

// The kind the rules give for this frame. `title` is the title-screen test above.
MusicKind music_kind_for(bool title, const Game& game, const CamAnchor& listener);

// Chooses the kind and, when it changed or a calm track has played long enough, requests a
// track of it (started at once when the engine runs). `music_track` may fix a calm track.
// Returns whether the title music was chosen.
bool choose_music_track(MusicChoice& choice, AudioState& audio, const std::optional<MenuScreen>& screen,
                        const Game& game, const CamAnchor& listener, const std::string& music_track);

}  // namespace bm
