// commands: queueing the local player's commands, their debug markers, and rectangles on the map.
#pragma once

#include <cstdint>

#include "model/game.h"

namespace bm {

inline constexpr size_t debug_markers_max = 80;

// Queues the act for the local viewer's side, or drops it (match over or paused, title demo,
// a viewer without a master or out of the match).
void queue_command(Game& game, const CommandAct& act);

// Records the debug marker of a command given by `side` (only with the marker setting on).
void mark_command(Game& game, const CommandAct& act, SideIndex side);

// Records a marker lasting `seconds` of steps, or lengthens a like one within 0.75 tiles.
void add_debug_marker(Game& game, uint8_t code, SideIndex side, uint8_t pinned, float x, float y, float seconds);

// The part of the rectangle (corners in either order, both inclusive) that lies on the map,
// with x0 <= x1 and y0 <= y1; empty (x0 > x1 or y0 > y1) when nothing of it does.
// Walking this instead of skipping off-map tiles keeps a wild rectangle from looping for ages.
// (Dig decides its mark by the first corner as given, so it reads that corner before clamping.)
TileRect clamp_rect_to_map(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Map& map);

}  // namespace bm
