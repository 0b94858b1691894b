// bridges: burning, worn and mended bridges, and lava cooled by frost.
#pragma once

#include "model/game.h"

#include <optional>

namespace bm {

// Sets the flammable bridge under a world point on fire.
void ignite_bridge_at(Game& game, float x, float y);

// Lowers the wear of a bridge tile by a quarter of `work`; true while wear remains.
bool mend_bridge_wear(Game& game, TileIndex tile, float work);

// The worn bridge of the acting side at `tile` or beside it (N, E, S, W) that workers should
// mend: bridge-like, worn and not burning.
std::optional<TileIndex> bridge_needs_mending(const Game& game, TileIndex tile);

}  // namespace bm
