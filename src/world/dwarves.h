// dwarves: the world pass that hides dwarf caves, with their hoards and guards, in the earth.
#pragma once

#include <cstdint>

namespace bm {

struct Game;

// What a cave at `distance` tiles from the acting side's Core centre holds: its hoard, spread
// over up to eight Treasury tiles of at most 500 gold, and its guards.
struct DwarfCaveStrength {
    int32_t hoard = 0;      // total gold
    int32_t slots = 0;      // Treasury tiles, 1 to 8
    int32_t dwarves = 0;    // 4 to 6
    uint32_t level = 0;     // 2 to 7
};
DwarfCaveStrength dwarf_cave_strength(float distance);

// Up to four dwarf caves away from the Core, the Gate, portals, vaults, rival cores, other
// caves and units; the hoard and the guards grow with the distance from the acting side's Core.
// Each cave placed is listed in the game's dwarf_caves; a cave without a site is left out.
void generate_dwarf_caves(Game& game, uint32_t seed);

}  // namespace bm
