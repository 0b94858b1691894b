// fortress: the heroes' walled fortresses stamped onto a map from a fort plan.
#pragma once

#include "model/map.h"
#include "model/units.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace bm {

struct Game;

struct FortPlan {
    std::vector<uint64_t> gates;                                   // 0 north, 1 east, 2 south, 3 west
    std::vector<uint8_t> tower_kinds;                              // TowerKind per tower slot; 8 used at most
    std::vector<std::pair<UnitKind, uint32_t>> garrison;           // kind and level
    std::vector<std::vector<std::pair<UnitKind, uint32_t>>> patrols;
    int32_t x = 0;  // top-left tile of the outer wall
    int32_t y = 0;
    int32_t w = 0;  // outer size, wall included
    int32_t h = 0;
    uint32_t tower_level = 1;  // 0 or 1: level 1, 2: level 2, 3 or more: level 3
    uint32_t vaults = 0;       // corner vaults, 4 at most
    int32_t vault_gold = 0;    // per vault, spread over its nine tiles
    bool keep = false;
    bool hero_gate = false;
};

// Walls the rectangle (x0, y0)-(x1, y1), corners included, with heroes' reinforced earth and
// fills its inside with heroes' floor of `inner`; tiles outside the map's inner area
// (1 .. size - 2) are left alone.
void wall_rectangle(std::vector<Tile>& tiles, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TileKind inner);

// Stamps the fortress of the plan: wall and gate openings, the heroes' Gate, keep and Shard,
// vaults, towers, garrison and patrols. Vault treasure and the units draw from the game's rng.
// Writes outside the map's inner area are skipped; a fort whose rectangle does not lie on the
// map is left out whole, and gate sides above 3 and unknown tower kinds are ignored (plans
// from player files reach here).
void build_fortress(Game& game, const FortPlan& plan);

}  // namespace bm
