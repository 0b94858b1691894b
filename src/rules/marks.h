// marks: the acting master's attack and guard marks, and the guard spot tests of its orders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/game.h"

namespace bm {

constexpr size_t marks_max = 8;

enum class MarkKind : uint8_t { Guard, Attack };

struct GuardSpot {
    std::optional<size_t> tile;
    int64_t dist2 = 0;  // squared distance to the reference tile, when a tile is held
};

void place_order_mark(Game& game, int32_t x, int32_t y, MarkKind kind);
void remove_order_mark(Game& game, float x, float y);
void cancel_guard_orders(Game& game);

// The tile `mark` + (dx, dy) when it can serve as a guard spot of the acting side.
std::optional<size_t> guard_spot_free(const Game& game, size_t mark, int32_t dx, int32_t dy);
// The better of `best` and the spot `mark` + (dx, dy) by squared distance to `reference`;
// a spot replaces the best only when strictly nearer.
GuardSpot nearest_guard_spot(const Game& game, size_t mark, size_t reference, int32_t dx, int32_t dy,
                             GuardSpot best);

}  // namespace bm
