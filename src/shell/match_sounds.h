// match_sounds: the frame's queued sound cues placed around the listener, and the weather and
// grove ambience.
#pragma once

#include <array>
#include <cstdint>

#include "audio/engine.h"
#include "model/camera.h"
#include "model/game.h"

namespace bm {

constexpr size_t sound_id_count = 49;

constexpr std::array<double, sound_id_count> never_played() {
    std::array<double, sound_id_count> t{};
    for (double& v : t) v = -1.0;
    return t;
}

// Kept for the whole run, across matches: `now` only grows, so the times stay meaningful.
struct SoundPacing {
    std::array<double, sound_id_count> last_play = never_played();  // by sound id, seconds of `now`
    // The earliest `now` at which each ambient sound may play again.
    double rain_next = 0.0;
    double wind_next = 0.0;
    double grove_next = 0.0;
};

// The shortest time between two plays of one sound id, so a crowd does not become noise.
double min_sound_interval(uint8_t id);

// Takes the game's whole `sounds` list and starts its cues heard from `listener`, then adds the
// ambient sounds while the match is not over.
void play_frame_sounds(SoundPacing& pacing, AudioState& audio, Game& game, const Cam& cam, const CamAnchor& listener,
                       double now);

}  // namespace bm
