// bridges: burning, worn and mended bridges, and lava cooled by frost.
#include "rules/bridges.h"

#include "model/thread_state.h"

#include <algorithm>

namespace bm {

namespace {

bool bridge_like(TileKind k) {
    return k == TileKind::Bridge || k == TileKind::LavaBridge || k == TileKind::Drawbridge;
}

bool burning(const Game& game, TileIndex tile) {
    return std::any_of(game.bridgework.burning.begin(), game.bridgework.burning.end(),
                       [tile](const TileTimer& b) { return b.tile == tile; });
}

const TileTimer* first_wear(const Game& game, TileIndex tile) {
    for (const TileTimer& w : game.bridgework.wear) {
        if (w.tile == tile) return &w;
    }
    return nullptr;
}

}  // namespace

// Stand-in until burning bridges land: nothing catches fire.
void ignite_bridge_at(Game&, float, float) {}

bool mend_bridge_wear(Game& game, TileIndex tile, float work) {
    auto& wear = game.bridgework.wear;
    for (size_t i = 0; i < wear.size(); ++i) {
        if (wear[i].tile != tile) continue;
        wear[i].t -= 0.25f * work;
        if (wear[i].t > 0.0f) return true;
        wear[i] = wear.back();
        wear.pop_back();
        return false;
    }
    return false;
}

std::optional<TileIndex> bridge_needs_mending(const Game& game, TileIndex tile) {
    if (game.bridgework.wear.empty() || tile >= game.map.t.size()) return std::nullopt;
    const MapSize size = map_size();
    const TilePoint p = tile_xy(tile);
    constexpr int dx[5] = {0, 0, 1, 0, -1};
    constexpr int dy[5] = {0, -1, 0, 1, 0};
    for (int d = 0; d < 5; ++d) {
        const int64_t x = static_cast<int64_t>(p.x) + dx[d];
        const int64_t y = static_cast<int64_t>(p.y) + dy[d];
        if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) continue;
        const TileIndex n = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
        if (n >= game.map.t.size()) continue;
        const Tile& t = game.map.t[n];
        if (!bridge_like(t.k) || t.o != game.cur_owner) continue;
        const TileTimer* wear = first_wear(game, n);
        if (wear && wear->t > 0.0f && !burning(game, n)) return n;
    }
    return std::nullopt;
}

}  // namespace bm
