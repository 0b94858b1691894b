// dungeon_plans: what a player reads off the map before acting: the earth to dig from the
// dungeon to a place, and a free stretch of claimed floor for a room.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#include "model/game.h"
#include "rules/tile_changes.h"

namespace bm::test {

// A straight run of tiles to dig, both ends inclusive.
struct DigRun {
    TilePoint from;
    TilePoint to;
};

namespace plans_detail {

inline bool on_map(const Game& game, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < game.map.w && static_cast<uint64_t>(y) < game.map.h;
}
inline const Tile& at(const Game& game, int32_t x, int32_t y) {
    return game.map.t[static_cast<uint64_t>(y) * game.map.w + static_cast<uint64_t>(x)];
}

// What a step onto the tile costs: walking is free, earth costs a dig, ore three (it is slow
// to dig), and the heroes' walls and what cannot be dug are not crossed.
inline std::optional<int> step_cost(const Tile& t) {
    if (t.o == Side::Hero) return std::nullopt;
    if (is_walkable_tile(t)) return 0;
    if (!is_diggable(t)) return std::nullopt;
    return is_ore_kind(t.k) ? 3 : 1;
}

}  // namespace plans_detail

// The tiles to dig, in runs of at most `longest` tiles along a row or a column, so that the
// player's own walkable ground reaches `target` by the cheapest way; none when it cannot.
inline std::optional<std::vector<DigRun>> dig_runs_to(const Game& game, TilePoint target, int32_t longest = 6) {
    using namespace plans_detail;
    const int32_t w = static_cast<int32_t>(game.map.w);
    const int32_t h = static_cast<int32_t>(game.map.h);
    const auto index = [w](int32_t x, int32_t y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); };
    constexpr int unreached = std::numeric_limits<int>::max();
    std::vector<int> cost(static_cast<size_t>(w) * static_cast<size_t>(h), unreached);
    std::vector<int32_t> came(cost.size(), -1);
    std::deque<std::pair<int32_t, int32_t>> open;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (at(game, x, y).o == game.cur_owner && is_walkable_tile(at(game, x, y))) {
                cost[index(x, y)] = 0;
                open.emplace_back(x, y);
            }
    // Costs are small whole numbers: relaxing until nothing improves stays cheap on these maps.
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop_front();
        const int here = cost[index(x, y)];
        constexpr int32_t dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : dirs) {
            const int32_t nx = x + d[0], ny = y + d[1];
            if (!on_map(game, nx, ny)) continue;
            const std::optional<int> step = step_cost(at(game, nx, ny));
            if (!step || here + *step >= cost[index(nx, ny)]) continue;
            cost[index(nx, ny)] = here + *step;
            came[index(nx, ny)] = static_cast<int32_t>(index(x, y));
            if (*step == 0) open.emplace_front(nx, ny);
            else open.emplace_back(nx, ny);
        }
    }
    if (!on_map(game, target.x, target.y) || cost[index(target.x, target.y)] == unreached) return std::nullopt;
    std::vector<TilePoint> to_dig;
    for (int32_t i = static_cast<int32_t>(index(target.x, target.y)); i >= 0; i = came[static_cast<size_t>(i)]) {
        const TilePoint p{i % w, i / w};
        if (!is_walkable_tile(at(game, p.x, p.y))) to_dig.push_back(p);
    }
    std::reverse(to_dig.begin(), to_dig.end());
    std::vector<DigRun> runs;
    for (const TilePoint& p : to_dig) {
        if (!runs.empty()) {
            DigRun& r = runs.back();
            const int32_t dx = p.x - r.to.x, dy = p.y - r.to.y;
            const int32_t rdx = (r.to.x > r.from.x) - (r.to.x < r.from.x);
            const int32_t rdy = (r.to.y > r.from.y) - (r.to.y < r.from.y);
            const bool next = std::abs(dx) + std::abs(dy) == 1 && ((rdx == 0 && rdy == 0) || (rdx == dx && rdy == dy));
            const int32_t length = std::abs(r.to.x - r.from.x) + std::abs(r.to.y - r.from.y) + 1;
            if (next && length < longest) {
                r.to = p;
                continue;
            }
        }
        runs.push_back(DigRun{p, p});
    }
    return runs;
}

// A `w` x `h` rectangle of the player's plain claimed floor, the one nearest to `near`.
inline std::optional<DigRun> free_floor(const Game& game, int32_t w, int32_t h, TilePoint near) {
    using namespace plans_detail;
    std::optional<DigRun> best;
    int64_t best_d = 0;
    for (int32_t y = 0; y + h <= static_cast<int32_t>(game.map.h); ++y) {
        for (int32_t x = 0; x + w <= static_cast<int32_t>(game.map.w); ++x) {
            bool plain = true;
            for (int32_t dy = 0; dy < h && plain; ++dy)
                for (int32_t dx = 0; dx < w && plain; ++dx) {
                    const Tile& t = at(game, x + dx, y + dy);
                    plain = t.k == TileKind::Floor && t.o == game.cur_owner;
                }
            if (!plain) continue;
            const int64_t d = int64_t{x - near.x} * (x - near.x) + int64_t{y - near.y} * (y - near.y);
            if (best && d >= best_d) continue;
            best = DigRun{{x, y}, {x + w - 1, y + h - 1}};
            best_d = d;
        }
    }
    return best;
}

}  // namespace bm::test
