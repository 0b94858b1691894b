// settings_types: the user's settings record, with the defaults a fresh install starts from.
#pragma once

#include <cstdint>

#include "campaign/skirmish.h"

namespace bm {

// Only the fields a free-game start reads are here so far; the rest of the record joins them
// around these, keeping this relative order.
struct Settings {
    uint8_t difficulty = 1;  // free game: 0 easy, 1 medium, 2 hard (the rivals' tier)
    uint64_t map_w = 64;     // free game map width in tiles
    uint64_t map_h = 64;     // free game map height in tiles
    bool surface = false;    // free game: half of the land above ground
    bool events = true;      // random world events
};

// What a free-game start reads of the settings.
inline FreeGameSettings free_game_settings(const Settings& s) {
    return FreeGameSettings{s.map_w, s.map_h, s.difficulty, s.surface, s.events};
}

}  // namespace bm
