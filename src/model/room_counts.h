// room_counts: the acting master's tiles per room kind and its mana springs, counted from the map.
#pragma once

namespace bm {

struct Game;

// Recounts `counts` (tiles of each of the 14 room kinds, by room_of_tile) and `springs` (ManaSpring
// tiles) over the tiles owned by the acting master's owner code.
void recount_rooms(Game& game);

}  // namespace bm
