// claim_list: the tiles that may hold a reservation (`r`) or a bed owner (`b`) during the match step,
// so that freeing one unit's claims looks at those tiles instead of walking the map. The step's
// census walk lists every claimed tile; each place that claims a tile later in the step adds it.
// Outside that window the list is closed and freeing walks the map.
#pragma once

#include "model/map.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bm {

struct Game;

struct ClaimList {
    const Tile* base = nullptr;     // the map it was taken on
    size_t size = 0;
    bool open = false;
    std::vector<TileIndex> tiles;   // may hold a tile twice, or one no longer claimed
    bool check = false;             // tests: after each freeing, the map is searched for what was missed
    uint64_t disagreements = 0;
};
ClaimList& claim_list();

// Starts the list for the census walk over `tiles`, which adds every claimed tile.
void begin_claim_list(std::span<const Tile> tiles);
// Gives the list room for a map of `tiles` tiles ahead of the first census walk.
void reserve_claim_list(size_t tiles);
inline void list_claim(ClaimList& list, const Tile& t, TileIndex i) {
    if (t.r != 0 || t.b != 0) list.tiles.push_back(i);
}

// A tile just claimed: kept in the list while it is open.
void note_claim(const Game& game, TileIndex tile);

void close_claim_list();

// Sets `r` to 0 on every tile where it is `r_key`, and `b` where it is `b_key` (0 leaves that field be).
void free_claims(Game& game, uint32_t r_key, uint32_t b_key);

}  // namespace bm
