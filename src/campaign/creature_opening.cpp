// creature_opening: a player's opening for a free game that lets creatures live a full life:
// rooms to sleep, eat and train in, a way dug to the portal and one to the nearest gold.
#include "campaign/creature_opening.h"

#include "model/command.h"
#include "model/thread_state.h"
#include "world/paths.h"

#include <limits>
#include <optional>

namespace bm {

namespace {

TileIndex index_of(const Game& game, int32_t x, int32_t y) {
    return static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
}

// Marks every solid tile on the digging way from `from` to `to`.
void dig_way(const Game& game, TileIndex from, TileIndex to, uint64_t step, std::vector<ScriptedCommand>& script) {
    const std::optional<Path> way = dig_path_to(game.map.t, from, to);
    if (!way) return;
    for (TileIndex t : *way) {
        if (is_walkable_tile(game.map.t[t])) continue;
        const TilePoint p = tile_xy(t);
        script.push_back({step, act_with_rect(CommandTag::Dig, TileRect{p.x, p.y, p.x, p.y})});
    }
}

std::optional<TileIndex> nearest_gold(const Game& game, int32_t x, int32_t y) {
    std::optional<TileIndex> gold;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (TileIndex t = 0; t < game.map.t.size(); ++t) {
        if (game.map.t[t].k != TileKind::Gold) continue;
        const TilePoint p = tile_xy(t);
        const int64_t dx = p.x - x;
        const int64_t dy = p.y - y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            gold = t;
        }
    }
    return gold;
}

}  // namespace

std::vector<ScriptedCommand> creature_opening_script(const Game& game) {
    ScopedMapSize size(game.map.w, game.map.h);
    // The new game's floor is the 9 x 9 square around the 3 x 3 Core at `core`.
    const int32_t x = game.map.core.x;
    const int32_t y = game.map.core.y;
    auto room = [](uint8_t kind, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return act_with_rect(CommandTag::Room, TileRect{x0, y0, x1, y1}, kind);
    };
    std::vector<ScriptedCommand> script = {
        {0, room(1, x - 3, y - 3, x + 2, y - 3)},
        {1, room(2, x - 3, y + 4, x - 2, y + 5)},
        {2, room(3, x + 4, y - 1, x + 4, y + 1)},
    };
    const TileIndex home = index_of(game, x - 2, y + 1);
    if (!game.map.portals.empty()) {
        const TilePoint portal = game.map.portals.front();
        dig_way(game, home, index_of(game, portal.x + 1, portal.y + 1), 3, script);
    }
    if (const std::optional<TileIndex> gold = nearest_gold(game, x, y)) dig_way(game, home, *gold, 4, script);
    return script;
}

}  // namespace bm
