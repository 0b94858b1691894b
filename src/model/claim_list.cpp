// claim_list: the listed tiles, freed in list order; the map walk where the list does not serve.
#include "model/claim_list.h"

#include "model/game.h"

namespace bm {
namespace {

// Frees claims by visiting the listed tiles, or the whole map when the list is closed or was taken
// on another tile array. The list is per thread, so opening, noting, freeing and closing must
// happen on the same one.
bool serves(const ClaimList& list, const Game& game) {
    return list.open && list.base == game.map.t.data() && list.size == game.map.t.size();
}

void free_tile(Tile& t, uint32_t r_key, uint32_t b_key) {
    if (r_key != 0 && t.r == r_key) t.r = 0;
    if (b_key != 0 && t.b == b_key) t.b = 0;
}

}  // namespace

ClaimList& claim_list() {
    static thread_local ClaimList list;
    return list;
}

void reserve_claim_list(size_t tiles) { claim_list().tiles.reserve(tiles); }

void begin_claim_list(std::span<const Tile> tiles) {
    ClaimList& list = claim_list();
    list.tiles.clear();
    reserve_claim_list(tiles.size());
    list.base = tiles.data();
    list.size = tiles.size();
    list.open = true;
}

void note_claim(const Game& game, TileIndex tile) {
    ClaimList& list = claim_list();
    if (serves(list, game)) list.tiles.push_back(tile);
}

void close_claim_list() { claim_list().open = false; }

void free_claims(Game& game, uint32_t r_key, uint32_t b_key) {
    ClaimList& list = claim_list();
    if (!serves(list, game)) {
        for (Tile& t : game.map.t) free_tile(t, r_key, b_key);
        return;
    }
    // Repeated or stale entries do no harm, since free_tile clears a field only while it still
    // equals the key.
    for (TileIndex i : list.tiles) free_tile(game.map.t[i], r_key, b_key);
    if (!list.check) return;
    // A match still found here was missing from the list; each such tile counts once.
    for (const Tile& t : game.map.t)
        if ((r_key != 0 && t.r == r_key) || (b_key != 0 && t.b == b_key)) ++list.disagreements;
}

}  // namespace bm
