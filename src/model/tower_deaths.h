// tower_deaths: each side's memory of the tiles where a tower shot its workers dead, so that its
// workers are not sent to die there again while the tower stands.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstddef>
#include <cstdint>

namespace bm {

// The entries a side keeps; a new one beyond them drops the side's oldest.
inline constexpr size_t tower_deaths_kept = 64;

// Remembers that `tower` killed `worker`: the tile it stood on and, when it was walking, the tile
// its walk was to end on. Only the workers of a master are remembered (not the heroes' own), and
// a tile already remembered for that side and tower is not added again.
void remember_tower_death(Game& game, const Ent& worker, uint32_t tower);

// Forgets every tile remembered for the tower `tower`: it has been razed, sold or has fallen with
// its master's Core.
void forget_tower_deaths(Game& game, uint32_t tower);

// Whether the workers of `side` keep off `tile`: one of them died there, or on its way there, to
// a tower that still stands.
bool deadly_for_workers(const Game& game, SideIndex side, TileIndex tile);

}  // namespace bm
