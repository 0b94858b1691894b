// mark_reach_watch: the player's dig marks no imp can reach, looked for once a second of the
// frame's clock and handed to the 3D view; the player is told in the feed once when such marks
// appear, and again only after every one of them was dug, taken back or came within reach.
#pragma once

#include <cstdint>
#include <vector>

#include "model/game.h"

namespace bm {

struct AppState;

// The watch's lasting record, in AppState.
struct MarkReachWatch {
    float wait = 0.0f;           // real seconds to the next look
    uint64_t match = 0;          // the installed match the marks below belong to
    bool told = false;           // the player was told of the marks that wait now
    std::vector<TileIndex> tiles;  // the marks found at the last look, in tile order
};

// Seconds between two looks.
inline constexpr float mark_reach_period = 1.0f;

// Once a frame, after the match advanced: the title's demo world and an ended match show none.
void watch_unreachable_marks(AppState& state);

}  // namespace bm
