// masters: adding masters, the sides in play and the alliance rule. The swap of a master in and
// out of the Game (load_master, save_master, switch_master) sits with the record in model.
#pragma once

#include "model/game.h"
#include "model/master_swap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bm {

// Appends a waiting master for `side` whose Core has its top-left tile at (x, y), with the
// starting economy and copies of the acting master's tool lists. Does not check for an existing
// record of the side.
void add_master(Game& game, SideIndex side, int32_t x, int32_t y);

// The acting side and the side of every waiting record, ascending (duplicates remain).
std::vector<SideIndex> master_sides(const Game& game);

// The same sides held in place for the usual few masters, so that the step walks them without
// allocating; only a match of more masters than `few` holds lists them in `many`.
struct MasterSideList {
    std::array<SideIndex, 8> few{};
    std::vector<SideIndex> many;
    size_t count = 0;
    const SideIndex* begin() const { return many.empty() ? few.data() : many.data(); }
    const SideIndex* end() const { return begin() + count; }
};
MasterSideList master_side_list(const Game& game);

// Whether two sides are allied: equal sides always; heroes and sides above 4 never with another;
// otherwise both must be in play (a master or a participant), then all_allied or equal teams.
bool are_allied(const Game& game, SideIndex a, SideIndex b);

// The sides allied with the viewer in a network game, ascending; empty in local play.
std::vector<SideIndex> viewer_allies(const Game& game);

// A mission goal checked the way the end of a match does: for Springs, whether any side in play
// (not out) holds `amount` springs; every other goal as goal_met for the acting side.
bool goal_met_any_side(const Game& game, GoalKind goal, uint32_t amount);

// The team number of a side: its first pair in team_pairs, else side + 10.
int32_t team_of(const Game& game, SideIndex side);

}  // namespace bm
