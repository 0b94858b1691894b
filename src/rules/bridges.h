// bridges: burning, worn and mended bridges, and lava cooled by frost.
#pragma once

#include "model/game.h"

#include <optional>

namespace bm {

// Bridge, LavaBridge or Drawbridge.
bool is_bridge_like(TileKind kind);

// Sets the flammable bridge (a Bridge, or a Drawbridge not over lava) under a world point on
// fire, unless it burns already or rain above 0.4 falls on it from the open sky.
void ignite_bridge_at(Game& game, float x, float y);

// What brought a bridge down: the heroes' tearing or a fire. The owner is told which.
enum class BridgeFall : uint8_t { Torn, Burnt };

// The bridge-like tile falls into the water or lava beneath; its wear and fire end and the
// walkers on it are moved off or lost. Nothing for other tiles.
void bridge_torn(Game& game, TileIndex tile, BridgeFall cause);

// Heroes tearing at a bridge-like tile: adds `amount` to its wear; the bridge falls at 1.0.
void wear_bridge(Game& game, TileIndex tile, float amount);

// Lowers the wear of a bridge tile by a quarter of `work`; true while wear remains.
bool mend_bridge_wear(Game& game, TileIndex tile, float work);

// The worn bridge of the acting side at `tile` or beside it (N, E, S, W) that workers should
// mend: bridge-like, worn and not burning.
std::optional<TileIndex> bridge_needs_mending(const Game& game, TileIndex tile);

// Lava whose tile centre lies within 2.5 tiles of (x, y) turns to Obsidian for `seconds`;
// obsidian already cooling keeps the longer of its time and `seconds`.
void freeze_lava(Game& game, float x, float y, float seconds);

// One 0.02 s step of the cooling obsidian: it melts back into lava when its time is up.
void update_cooled_lava(Game& game);

// One 0.02 s step of the burning bridges: flames hurt walkers, spread to flammable neighbours
// and bring the bridge down after six seconds.
void update_burning_bridges(Game& game);

}  // namespace bm
