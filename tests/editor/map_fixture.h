// map_fixture: small painted games for the map painter's tests.
#pragma once

#include "editor/map_paint_ops.h"
#include "model/game.h"

namespace bm::test {

// A w x h map of `fill` tiles with a player core at (10, 10), opened in a painter.
inline MapPainter painter_on(uint64_t w, uint64_t h, TileKind fill = TileKind::Floor) {
    Game g;
    g.map.w = w;
    g.map.h = h;
    Tile t;
    t.k = fill;
    t.o = Side::None;
    g.map.t.assign(w * h, t);
    g.map.core = TilePoint{10, 10};
    return open_map_painter(std::move(g));
}

inline Tile& tile(MapPainter& p, int32_t x, int32_t y) {
    return p.game.map.t[static_cast<size_t>(y) * p.game.map.w + static_cast<size_t>(x)];
}

}  // namespace bm::test
