// fog: which tiles the local player sees now and which it has ever seen.
#pragma once

#include <cstddef>

namespace bm {

struct Game;

// Starts the fog of a freshly built game: both tile sets cleared to the map's size, the
// surroundings of the portal nearest the acting side's base explored, and the first view
// computed at once. Call once the map, sides and masters are in place.
void reset_fog(Game& game);

// Recomputes the visible and explored sets for the acting side and its allies, at most every
// 0.4 s of the dt passed in (seconds). A game that never had its fog reset has none.
void update_fog(Game& game, float dt);
// Gives the per-thread list of sight sources room for `sources` units and towers, and the sight
// flood room for the widest sight.
void reserve_fog_lists(size_t sources);

// Tests: the recompute walks the whole map, as it did before it followed the owned tiles and
// bounded its passes to the tiles that can be seen, so that both can be compared.
void set_fog_whole_map_walk(bool on);

}  // namespace bm
