// match_end: masters whose Soul Core fell dropping out of a network match, and the end of a match
// in victory or defeat.
#pragma once

#include "model/game.h"

#include <vector>

namespace bm {

// Puts `s` among the sides out of the match, once, the list kept in ascending order: the same
// sides give the same list however they went out, so a match read back from a file, whose list is
// rebuilt, goes on as the match it was.
void put_side_out(Game& game, SideIndex s);

// The sides out of the match as the game's own state tells them, for a game read from a file (no
// file keeps the list): every rival whose core fell, and in network play every master in play
// whose Core has no hit points left. Ascending.
std::vector<SideIndex> sides_out_of_match(const Game& game);

// Network play: every master in play whose Core has no hit points left goes out: its hand is set
// down below its Core, its Core tiles become floor, and every player is told.
void masters_out(Game& game);

// Decides the match once, with the viewer's master acting: `state` becomes 1 (won) or 2 (lost)
// with its message and sound, or stays 0.
void end_of_match(Game& game);

}  // namespace bm
