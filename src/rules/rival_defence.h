// rival_defence: the fighting half of a rival master's turn: following a co-op partner's flag,
// driving intruders off its land, watching and calling off an attack, starting one, and
// tunnelling toward an enemy that no path reaches.
#pragma once

#include "model/game.h"
#include "world/paths.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace bm {

// Step 7 of the turn of rival `rival` (an index into `rivals`), whose master is acting.
void rival_fight_turn(Game& game, size_t rival);

// Gives the per-thread list of intruders room for `units` units.
void reserve_rival_defence_lists(size_t units);

// The first of the points (x + 2 dx + 1, y + 2 dy + 1) for the offsets that lies on the map on
// a walkable tile; (x, y) is the top-left tile of a core.
std::optional<TilePoint> next_open_tile_around(const Game& game, int32_t x, int32_t y,
                                               std::span<const TilePoint> offsets);

// Whether `tile` lies within 2 tiles on both axes of the centre of the core whose top-left tile
// is (tx, ty).
bool beside_target_core(TileIndex tile, int32_t tx, int32_t ty);

// The goal of a rival's way to its target: a walkable tile of `target_owner`'s land, or one beside
// the target's core whose top-left tile is (tx, ty).
bool rival_tunnel_goal(const Game& game, TileIndex tile, Side target_owner, int32_t tx, int32_t ty);

// The path plan_rival_tunnel marks for the rival of `side`, from the tile after its start beside
// the core centred on (x0, y0) to its goal (rival_tunnel_goal), written into `path` (see
// rival_tunnel_search_into); false when it has no start or no way. When every tile of the
// cheapest way to the target's land can be walked, that land is cut off from the target's core,
// and the way leads on to the core instead.
bool find_rival_tunnel(Path& path, const Game& game, SideIndex side, int32_t x0, int32_t y0, Side target_owner,
                       int32_t tx, int32_t ty);

// Marks for the acting side the cheapest digging path over the whole map from beside the core
// centred on (x0, y0) to the land of `target_owner` or the core whose top-left tile is (tx, ty):
// the part within its reach and the next stretch to dig (see mark_rival_tunnel).
void plan_rival_tunnel(Game& game, int32_t x0, int32_t y0, Side target_owner, int32_t tx, int32_t ty);

}  // namespace bm
