// open_ways: the last touch of a generated map, that opens a way through rock, water and lava
// where an opponent would otherwise be sealed off from the player.
#include "world/open_ways.h"

#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace bm {
namespace {

// Opening one tile costs more than any way that opens none: a way over the whole map costs at
// most 65536 steps of 3000.
constexpr uint64_t opening_cost = uint64_t{1} << 40;

bool in_rim(const Map& map, uint64_t x, uint64_t y) { return x < 2 || y < 2 || x + 2 >= map.w || y + 2 >= map.h; }

// What the way pays to enter a tile, 0 when it cannot.
uint64_t entry_cost(const Map& map, TileIndex i) {
    const Tile& t = map.t[i];
    const uint32_t tenths = dig_entry_tenths(t);
    if (tenths > 0) return 10 * uint64_t{tenths};
    if (t.k == TileKind::Water || t.k == TileKind::Lava) return opening_cost + 10;
    if (t.k == TileKind::Rock && !in_rim(map, i % map.w, i / map.w)) return opening_cost + 70;
    return 0;
}

void open_tile(Tile& t) {
    if (t.k == TileKind::Water) {
        t.k = TileKind::Bridge;
    } else if (t.k == TileKind::Lava) {
        t.k = TileKind::LavaBridge;
    } else {
        t.k = TileKind::Earth;
        t.h = 6.0f;
    }
    t.o = Side::None;
    t.g = 0;
    t.m = false;
    t.rf = false;
}

bool needs_opening(const Tile& t) {
    return t.k == TileKind::Water || t.k == TileKind::Lava || t.k == TileKind::Rock;
}

}  // namespace

uint32_t open_dig_way(Map& map, TileIndex start, GoalTest goal) {
    const size_t n = map.t.size();
    if (start >= n || map.w == 0 || n != map.w * map.h) return 0;
    constexpr uint64_t unreached = UINT64_MAX;
    std::vector<uint64_t> cost(n, unreached);
    std::vector<TileIndex> from(n, start);
    // Settled in order of (cost, tile index).
    using Entry = std::pair<uint64_t, TileIndex>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        const auto [c, t] = open.top();
        open.pop();
        if (c != cost[t]) continue;
        if (goal.test(goal.context, t)) {
            uint32_t changed = 0;
            for (TileIndex at = t; at != start; at = from[at]) {
                if (!needs_opening(map.t[at])) continue;
                open_tile(map.t[at]);
                ++changed;
            }
            return changed;
        }
        const uint64_t x = t % map.w, y = t / map.w;
        for (const StepDir d : orthogonal_dirs) {
            const uint64_t nx = x + static_cast<uint64_t>(d.dx), ny = y + static_cast<uint64_t>(d.dy);
            if (nx >= map.w || ny >= map.h) continue;
            const TileIndex next = ny * map.w + nx;
            const uint64_t step = entry_cost(map, next);
            if (step == 0 || c + step >= cost[next]) continue;
            cost[next] = c + step;
            from[next] = t;
            open.push({c + step, next});
        }
    }
    return 0;
}

}  // namespace bm
