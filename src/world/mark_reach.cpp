// mark_reach: a flood over the map from the side's imps.
#include "world/mark_reach.h"

#include "base/numeric.h"

#include <array>

namespace bm {

namespace {

constexpr uint8_t reached = 1;

// The kinds an imp can dig out, a Mushroom whatever its growth: one still growing waits its turn.
bool dig_kind(TileKind k) {
    // Rock is not listed, so a mark on it is neither passed through nor reported.
    switch (k) {
        case TileKind::Earth:
        case TileKind::Gold:
        case TileKind::Silver:
        case TileKind::Ruby:
        case TileKind::Diamond:
        case TileKind::Steel:
        case TileKind::Tree:
        case TileKind::Mushroom: return true;
        default: return false;
    }
}

bool side_mark(const Tile& t, SideIndex side) { return t.m && t.mb == side && dig_kind(t.k); }

bool walked(const Tile& t) {
    if (is_open_kind(t.k)) return true;
    // A door or drawbridge stops the flood just while its closed bit is set; whose it is plays no
    // part.
    return (t.k == TileKind::Door || t.k == TileKind::Drawbridge) && (t.rs & rs_closed_bit) == 0;
}

}  // namespace

// Floods from the side's free living workers over walkable tiles and the side's own marks, then
// lists the marks left untouched. A mark counts as passable because it will be dug out: a second
// mark behind a reachable one is reachable too.
std::vector<TileIndex> unreachable_marks(const Game& game, SideIndex side) {
    const Map& map = game.map;
    const uint64_t w = map.w;
    const uint64_t h = map.h;
    std::vector<TileIndex> out;
    if (w == 0 || h == 0 || map.t.size() != w * h) return out;
    std::vector<uint8_t> seen(map.t.size(), 0);
    std::vector<TileIndex> open;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.hero || e.held || e.chained || e.kind != UnitKind::Worker || e.side != side) continue;
        // Clamped to the map, so the index below is valid for a unit standing outside it.
        const int64_t x = std::min<int64_t>(std::max<int64_t>(to_i64(static_cast<double>(e.x)), 0), static_cast<int64_t>(w) - 1);
        const int64_t y = std::min<int64_t>(std::max<int64_t>(to_i64(static_cast<double>(e.y)), 0), static_cast<int64_t>(h) - 1);
        const TileIndex t = static_cast<TileIndex>(y) * w + static_cast<TileIndex>(x);
        if (seen[t] == reached) continue;
        seen[t] = reached;
        open.push_back(t);
    }
    // With no worker to start from the answer is an empty list, not the full list of marks.
    if (open.empty()) return out;
    while (!open.empty()) {
        const TileIndex t = open.back();
        open.pop_back();
        const uint64_t x = t % w;
        const uint64_t y = t / w;
        const std::array<bool, 4> on_map = {y > 0, x + 1 < w, y + 1 < h, x > 0};
        // At an edge t - w or t - 1 may wrap or name a tile in another row, so on_map[d] must be
        // tested before next[d] is used.
        const std::array<TileIndex, 4> next = {t - w, t + 1, t + w, t - 1};
        for (size_t d = 0; d < 4; ++d) {
            if (!on_map[d] || seen[next[d]] == reached) continue;
            const Tile& n = map.t[next[d]];
            if (!walked(n) && !side_mark(n, side)) continue;
            seen[next[d]] = reached;
            open.push_back(next[d]);
        }
    }
    // Scanning by index returns the marks in tile order, whatever order the flood took.
    for (TileIndex t = 0; t < map.t.size(); ++t)
        if (seen[t] != reached && side_mark(map.t[t], side)) out.push_back(t);
    return out;
}

}  // namespace bm
