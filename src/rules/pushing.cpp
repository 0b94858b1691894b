// pushing: the knock-back of slaps, boulders and tower blasts.
#include "rules/pushing.h"

#include "base/numeric.h"
#include "model/ent.h"
#include "model/thread_state.h"
#include "rules/deaths.h"
#include "rules/unit_index.h"

namespace bm {

namespace {

bool standable(const Tile& t) {
    if (is_open_kind(t.k) || t.k == TileKind::Door) return true;
    return t.k == TileKind::Drawbridge && (t.rs & rs_closed_bit) == 0;
}

}  // namespace

void push_unit(Game& game, size_t index, float dx, float dy) {
    Ent& unit = game.ents[index];
    const float nx = unit.x + dx;
    const float ny = unit.y + dy;
    // Truncation alone would let -0.5 or a NaN through as column 0 and leave the unit off the map.
    if (!(nx >= 0.0f) || !(ny >= 0.0f)) return;
    const int32_t tx = to_i32(nx);
    const int32_t ty = to_i32(ny);
    const MapSize size = map_size();
    if (tx < 0 || ty < 0 || static_cast<uint64_t>(tx) >= size.w || static_cast<uint64_t>(ty) >= size.h) return;
    const TileIndex i = static_cast<TileIndex>(ty) * size.w + static_cast<TileIndex>(tx);
    if (i >= game.map.t.size()) return;
    const Tile& tile = game.map.t[i];
    const bool flyer = is_flyer(unit.kind);
    if (standable(tile) || (flyer && (tile.k == TileKind::Water || tile.k == TileKind::Lava))) {
        unit.x = nx;
        unit.y = ny;
        note_unit_moved(game, unit);
        unit.path.clear();
        return;
    }
    if (!flyer && tile.k == TileKind::Lava) {
        unit.x = nx;
        unit.y = ny;
        note_unit_moved(game, unit);
        burn_unit(game, index);
    }
}

}  // namespace bm
