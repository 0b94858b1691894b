// script_zones: the tiles of a mission zone, whether a position lies in it, unit kinds by name,
// and where script units may stand and are placed.
#pragma once

#include "model/game.h"
#include "model/script_records.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace bm {

// The first zone of that exact name.
const ZoneDoc* find_zone(const std::vector<ZoneDoc>& zones, std::string_view name);

// Tile indices of a zone on the current map. Scan boxes and line samples are clipped to the map
// first, so a zone of enormous size costs no more than the map itself.
std::vector<TileIndex> zone_tiles(const ZoneDoc& zone);

// Whether a world position lies in the zone; a line contains nothing.
bool zone_contains(const ZoneDoc& zone, float x, float y);

// The unit kind a script names, ignoring surrounding white space and letter case (Unicode);
// Trader is not nameable. no_unit_kind when nothing matches.
uint8_t unit_kind_from_script_name(std::string_view text);

// Walkable tiles, and Water and Lava for flyers.
bool script_standable(const Tile& tile, UnitKind kind);

// Keeps, in order, the indices whose tiles a unit of `kind` can stand on. Every index must lie
// in `tiles`.
std::vector<TileIndex> filter_standable_tiles(std::vector<TileIndex> list, std::span<const Tile> tiles,
                                              UnitKind kind);

// One unit at a world position for a script: side 1 makes a hero, 2-4 that side, any other the
// acting side. None when the tile is off the map or not standable for the kind.
std::optional<uint32_t> script_spawn_at(Game& game, uint32_t side, uint8_t kind, uint32_t level, float x, float y);

// Tile centres for units first..last-1, picked from `tiles` by `seed`; nothing for an empty list.
std::vector<MapPoint> pick_zone_tiles(std::span<const TileIndex> tiles, uint32_t seed, uint64_t first, uint64_t last);

// Living non-hero units of the acting side that are neither Workers nor Traders and not chained.
uint64_t count_own_creatures(std::span<const Ent> units);

}  // namespace bm
