// newgame: a playable match for the player's side made from a freshly generated map.
#pragma once

#include "model/map.h"

#include <cstdint>

namespace bm {

struct Game;

// Takes the map over whole (MapSize must already describe it) and returns a game with the
// player acting and watching, a Treasury ring on the Floor around the Core, four workers with
// ids 1-4 beside it, its rooms counted and its torches placed.
Game new_game(Map map, uint32_t seed);

// A side's first four level-1 Workers for the acting side, in a column one tile left of the
// Core whose top-left tile is (x, y).
void spawn_first_workers(Game& game, int32_t x, int32_t y);

}  // namespace bm
