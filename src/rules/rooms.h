// rooms: building rooms and bridges, and the Heal and Summon spells of the hand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/game.h"

namespace bm {

constexpr size_t room_count = 14;

// The tile kind room `room` (0-13) turns floor into, and its base price per tile.
TileKind room_tile_kind(size_t room);
float room_base_cost(size_t room);
// The price of one tile of `room` for the acting master, with the builder talent.
float room_tile_cost(const Game& game, size_t room);

// Each refused step tells the viewer why through the feedback queues; callers learn nothing.
// Rectangles may come with their corners in either order; both ends are included.
void build_room(Game& game, size_t room, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void build_bridge(Game& game, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool drawbridge);
void cast_heal(Game& game, float x, float y);
void cast_summon(Game& game, float x, float y);

}  // namespace bm
