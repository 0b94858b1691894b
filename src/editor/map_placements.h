// map_placements: what a press of the Places, Units, Towers, Traps, Forts and Erase groups puts
// on a tile or clears from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "editor/map_painter.h"
#include "model/map.h"

namespace bm {

inline constexpr std::array<std::string_view, 7> PLACE_NAMES = {"core",  "portal", "gate",   "spring",
                                                                "shard", "chest",  "chained"};
inline constexpr std::array<std::string_view, 4> TOWER_NAMES = {"arrow", "cannon", "magic", "rune"};
inline constexpr std::array<std::string_view, 10> TRAP_NAMES = {
    "spikes", "poison", "fire", "roller", "alarm", "mine", "frost", "wooddoor", "irondoor", "magicdoor",
};
// Label keys of the Forts group: two knight fortresses, then the three rival seats.
inline constexpr std::array<std::string_view, 5> FORT_LABELS = {
    "ed.fort", "ed.fort_shard", "ed.side.mossgrim", "ed.side.nightwell", "ed.side.rival3",
};

// Kinds where units and traps may be placed (a Drawbridge only while lowered).
bool map_standable(const Tile& tile);

// The side code a unit is placed for: side_choice 0..5 gives -1, 0 .. 4, a negative code 0.
uint32_t unit_side_code(size_t side_choice);

// Level of towers and forts: 1 for level 0, else at most 3.
uint32_t structure_level(uint32_t level);

// Places or clears by group and entry; nothing for Terrain, Rooms and Zones. A placement the
// painter refuses (a block or fortress that would not fit or would cover a landmark, ground that
// cannot hold it, a taken tile, a core erased) leaves the game as it was and says why. A rival's
// core placed again moves there. Erase takes a portal or the Hero Gate away whole.
std::optional<MapRefusal> place_at(MapPainter& painter, int32_t x, int32_t y);

// Removes the towers, traps and units on the tile.
void clear_tile_contents(Game& game, TileIndex tile);

// Removes from the tile what its ground no longer holds: a tower where it is no Tower tile, a
// door where it is no Door tile, a trap or a unit where neither may stand. Every change of a
// tile's ground is followed by it.
void clear_unheld(Game& game, TileIndex tile);

}  // namespace bm
