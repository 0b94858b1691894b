// drawbridges: raising and lowering groups of drawbridge tiles.
#include "rules/drawbridges.h"

#include "model/thread_state.h"

#include <algorithm>

namespace bm {

std::vector<TileIndex> drawbridge_group(std::span<const Tile> tiles, TileIndex tile) {
    std::vector<TileIndex> group{tile};
    if (tile >= tiles.size()) return group;
    const Side owner = tiles[tile].o;
    const MapSize size = map_size();
    constexpr int dx[4] = {0, 1, 0, -1};
    constexpr int dy[4] = {-1, 0, 1, 0};
    for (size_t i = 0; i < group.size(); ++i) {
        const TilePoint p = tile_xy(group[i]);
        for (int d = 0; d < 4; ++d) {
            const int64_t x = static_cast<int64_t>(p.x) + dx[d];
            const int64_t y = static_cast<int64_t>(p.y) + dy[d];
            if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) continue;
            const TileIndex n = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
            if (n >= tiles.size() || tiles[n].k != TileKind::Drawbridge || tiles[n].o != owner) continue;
            if (std::find(group.begin(), group.end(), n) == group.end()) group.push_back(n);
        }
    }
    return group;
}

// Stand-in until drawbridges land: the state bits are written; units on a rising bridge, the
// statistic, sound and dust come with the drawbridges.
void set_drawbridge_state(Game& game, TileIndex tile, uint8_t state) {
    for (TileIndex t : drawbridge_group(game.map.t, tile)) {
        Tile& tl = game.map.t[t];
        tl.rs = static_cast<uint8_t>((tl.rs & rs_over_lava_bit) | state);
    }
}

}  // namespace bm
