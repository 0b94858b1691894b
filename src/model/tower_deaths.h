// tower_deaths: each side's memory of the towers and units that killed its workers, so that its
// workers keep out of their reach while they stand there.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstddef>
#include <cstdint>

namespace bm {

// The entries a side keeps; a new one beyond them drops the side's oldest.
inline constexpr size_t tower_deaths_kept = 64;

// How far a killing unit may move from the place it held before it is taken to have left it.
inline constexpr float killer_leaves_at = 1.5f;

// Remembers that `tower` killed `worker`: the tile it stood on and, when it was walking, the tile
// its walk was to end on. Only the workers of a master are remembered (not the heroes' own), and
// a tile already remembered for that side and tower is not added again.
void remember_tower_death(Game& game, const Ent& worker, uint32_t tower);

// What is remembered of a killing unit: its id, the place it holds (a wild beast's home, else
// where it stands) and how far around that place it strikes.
struct KillerPlace {
    uint32_t id = 0;
    MapPoint held;
    float reach = 0.0f;
};
KillerPlace killer_place(const Ent& killer);

// Remembers that the unit `killer` killed `worker`; once for a killer holding the same place.
void remember_unit_kill(Game& game, const Ent& worker, const KillerPlace& killer);

// Forgets every tile remembered for the tower `tower`: it has been razed, sold or has fallen with
// its master's Core.
void forget_tower_deaths(Game& game, uint32_t tower);

// Forgets the killing units that died or left the place they held. Nothing to do, and nothing
// looked at, while no side remembers a killer.
void forget_departed_killers(Game& game);

// Whether the tower `tower` stands.
bool tower_stands(const Game& game, uint32_t tower);

// Whether the killer of a remembered death still stands where it killed: the tower stands, or the
// unit lives and holds its place.
bool killer_stands(const Game& game, const TowerDeath& death);

// Whether the workers of `side` keep off `tile`: it lies in the reach of a tower or unit that
// killed one of them and still stands there, or one died on it or on the way to it.
bool deadly_for_workers(const Game& game, SideIndex side, TileIndex tile);

}  // namespace bm
