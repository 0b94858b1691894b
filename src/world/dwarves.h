// dwarves: the world pass that hides dwarf caves, with their hoards and guards, in the earth.
#pragma once

#include <cstdint>

namespace bm {

struct Game;

// Up to four dwarf caves away from the Core, the Gate, portals, vaults, rival cores, other
// caves and units; the hoard and the guards grow with the distance from the acting side's Core.
// Each cave placed is listed in the game's dwarf_caves; a cave without a site is left out.
void generate_dwarf_caves(Game& game, uint32_t seed);

}  // namespace bm
