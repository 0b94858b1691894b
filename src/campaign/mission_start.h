// mission_start: a mission record turned into a ready match, and the fortress, island and cave
// builders other mission builders share.
#pragma once

#include "campaign/builtin_missions.h"
#include "campaign/carry.h"
#include "model/game.h"
#include "world/fortress.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace bm {

// The plan of a fortress on a map of the given size: the top-left corner clamped to keep 3 tiles
// from every edge, the garrison (commander first) and the patrol pairs. None when the fort cannot
// keep that margin (a small map from a player's file): it is left out, never squeezed in.
std::optional<FortPlan> fort_layout(const FortDesc& fort, uint64_t map_width, uint64_t map_height);

// Carves an island ringed by water or lava into the tiles; owned ground and the map's landmarks
// are left alone. The spring and treasury tiles are skipped where they would lie off the map.
void carve_base_disc(std::vector<Tile>& tiles, const BaseDisc& disc, uint64_t map_width, uint64_t map_height,
                     uint32_t seed);

// Carves a sealed cave with its treasury corners and chained creature.
void carve_base_square(Game& game, const BaseSquare& square, uint64_t map_width, uint64_t map_height);

// Builds the whole match of a mission record. The map size of this thread is left at the new
// map's. Never fails: what does not fit the map is left out.
Game start_builtin_mission(const BuiltinMission& mission, uint64_t index, const std::optional<Carry>& carry,
                           bool multiplayer);

// Built-in mission min(n, 29) with n itself as its index (so the tools follow n).
Game start_mission_index(uint64_t n, const std::optional<Carry>& carry, bool multiplayer);

}  // namespace bm
