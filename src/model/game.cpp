// game: small queries over the whole match record.
#include "model/game.h"

#include "base/numeric.h"
#include "model/thread_state.h"

namespace bm {

bool owned_by_current(const Game& game, float x, float y) {
    const MapSize size = map_size();
    // A negative position is off the map even where truncation would give column or row 0.
    if (x < 0.0f || y < 0.0f) return false;
    const int32_t tx = to_i32(x);
    const int32_t ty = to_i32(y);
    if (tx < 0 || ty < 0 || static_cast<uint64_t>(tx) >= size.w || static_cast<uint64_t>(ty) >= size.h) return false;
    const TileIndex i = static_cast<TileIndex>(ty) * size.w + static_cast<TileIndex>(tx);
    return i < game.map.t.size() && game.map.t[i].o == game.cur_owner;
}

}  // namespace bm
