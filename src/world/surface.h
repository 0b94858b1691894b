// surface: the world pass that opens the east of the map to the sky as surface land.
#pragma once

#include <cstdint>

namespace bm {

struct Game;

// Every column east of a wavy boundary at `fraction` of the width becomes land under the sky
// (rock outcrops, forest, two paths), walled off from the underground by two columns of rock
// pierced by `count` openings whose tunnels run west to the first open tile. Stateless hash
// noise only: the same seed, size and fraction give the same land. Units left standing on
// ground the pass closed step to a walkable neighbour.
void generate_surface(Game& game, uint32_t seed, uint32_t count, float fraction);

}  // namespace bm
