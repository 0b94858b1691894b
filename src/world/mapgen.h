// mapgen: the base world built from a seed, and the stamps other set-up code shares.
#pragma once

#include "model/map.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace bm {

struct Game;

struct MapGenOptions {
    std::optional<uint32_t> portals;    // absent: one per 64 x 64 of area, at least 1
    std::optional<uint32_t> treasures;  // absent or 0: no vaults
    std::optional<int32_t> core_row;    // top row of the player's Core; absent: drawn
    bool hero_gate = false;             // place the heroes' Gate and demand a dig path to the Core
};

struct RiverSetup {
    float pos = 0.5f;        // middle line as a fraction of the map's extent across the river
    int32_t width = 3;       // tiles
    uint32_t crossings = 0;  // bridges
    uint8_t lava = 0;        // 0 water, 1 lava
    bool vertical = false;   // false: runs west to east and its offset is a row
};

// How many of each feature generation places on a map of the given (clamped) size.
struct MapGenCounts {
    uint32_t portals = 0;
    int32_t rock = 0;      // rock blobs
    int32_t gold = 0;      // gold blobs
    int32_t silver = 0;    // silver blobs
    int32_t ruby = 0;      // ruby clusters
    int32_t diamond = 0;   // diamond clusters
    int32_t pockets = 0;   // floor pockets
};
MapGenCounts map_gen_counts(uint64_t w, uint64_t h, const MapGenOptions& options);

// The sides a generated map can have, in tiles: an asked side is brought into this range.
inline constexpr uint64_t map_side_min = 64;
inline constexpr uint64_t map_side_max = 256;
uint64_t generated_map_side(uint64_t asked);

// Builds the base map of a match from a seed. Sizes are clamped to 64..256 and MapSize is set
// to the result first. With a Gate the map is regenerated from derived seeds until heroes can
// dig from the Gate to the Core, so the same arguments always give the same map.
Map generate_map(uint32_t seed, uint64_t w, uint64_t h, const MapGenOptions& options);

// Carves a winding river of water or lava across the map; never floods a master's ground (the
// player's or a rival's), Cores, Portals or Gates. Returns the bridge tiles in the order they were laid.
std::vector<TileIndex> carve_river(Map& map, const RiverSetup& setup, uint32_t seed);

// A master's 9 x 9 base of owned Floor around its 3 x 3 Core with top-left (x, y).
void stamp_core_area(std::vector<Tile>& tiles, SideIndex side, int32_t x, int32_t y);

// A 3 x 3 Portal of the side at (x + 6, y), listed in the map's portals; nothing when it would
// not fit inside the map's inner area.
void stamp_portal(Game& game, SideIndex side, int32_t x, int32_t y);

// Where stamp_portal puts the portal of a Core with top-left (x, y): its top-left tile, or
// nothing when it would not fit inside the map's inner area.
std::optional<TilePoint> core_portal_corner(int32_t x, int32_t y);

// Four level-2 hero guards in every treasure vault of the map.
void spawn_treasure_guards(Game& game);

}  // namespace bm
