// game_check: the one check of a read match against itself, before any rule indexes with it.
#pragma once

#include "base/result.h"
#include "model/game.h"

namespace bm {

// The texts of a refused document.
inline constexpr std::string_view unreadable_map_text = "map size does not match its tiles";
inline constexpr std::string_view unreadable_clock_text = "the clock or a unit's position is not a finite number";

// Refuses a map of width or height 0, or whose tile count is not w x h or exceeds 65,536, and a
// match whose clock or any unit's position is not finite (the script would copy it into what the
// next save writes as null). Otherwise repairs: entries naming a tile or unit that does not exist
// are dropped, as are waiting masters of the acting side or of a side already listed; sides, enum
// bytes, tower levels, gear, focus, the mission index and the per-slot lists are clamped to their
// tables; the explored and sky flags are sized to the tiles unless empty.
Status check_loaded_game(Game& game);

}  // namespace bm
