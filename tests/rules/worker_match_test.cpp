// Tests of the workers in a whole free game: a dig order over a gold vein is carried out from
// marking to the gold in the treasury.
#include "campaign/skirmish.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "rules/step.h"
#include "rules/tile_changes.h"
#include "world/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bm {
namespace {

// What the test orders and what it expects back. No tile may be listed twice, since the number of
// tiles is compared with the Dug count and the gold is summed over them.
struct DigOrder {
    std::vector<TileIndex> tiles;   // every tile the order marks
    int32_t gold = 0;               // the gold in them
};

// The gold tile nearest the player's Core, the way a worker would dig to it from the Core's
// treasury, and up to three more gold tiles of its vein.
DigOrder order_for_nearest_vein(const Game& game) {
    // This is the thread's map size, not one read from the game passed in, so the caller has to
    // set it for this match first.
    const MapSize size = map_size();
    // The middle of the Core is 1.5 tiles from its corner: a corner at (10, 20) gives (11.5,
    // 21.5).
    const MapPoint core{static_cast<float>(game.map.core.x) + 1.5f, static_cast<float>(game.map.core.y) + 1.5f};
    std::optional<TileIndex> nearest;
    float best = 0.0f;
    for (TileIndex t = 0; t < game.map.t.size(); ++t) {
        if (game.map.t[t].k != TileKind::Gold || game.map.t[t].o != Side::None) continue;
        const MapPoint c = tile_center(t);
        // Squared distances order the tiles just as real ones do, so no root is taken.
        const float d = (c.x - core.x) * (c.x - core.x) + (c.y - core.y) * (c.y - core.y);
        // With >= the first of several equally near tiles is kept, the one with the lowest index,
        // so a seed gives the same order on each run.
        if (nearest && d >= best) continue;
        nearest = t;
        best = d;
    }
    DigOrder order;
    if (!nearest) return order;
    // front() needs a list that is not empty; the caller has counted its four workers by then.
    const Ent& worker = game.ents.front();
    const std::optional<Path> way = dig_path_to(std::nullopt, game.map.t, tile_at(worker.x, worker.y), *nearest);
    if (!way) return order;
    // The way may also cross open floor, which needs no mark.
    for (TileIndex t : *way) {
        if (is_diggable(game.map.t[t])) order.tiles.push_back(t);
    }
    // The vein is its own queue: tiles found are appended and visited later in turn, until four
    // are known or no neighbour is left. Since it grows inside the loop, it is walked by index and
    // not by iterator.
    std::vector<TileIndex> vein{*nearest};
    for (size_t i = 0; i < vein.size() && vein.size() < 4; ++i) {
        const TilePoint p = tile_xy(vein[i]);
        const int dx[4] = {0, 1, 0, -1};
        const int dy[4] = {-1, 0, 1, 0};
        for (int d = 0; d < 4 && vein.size() < 4; ++d) {
            const int64_t x = p.x + dx[d];
            const int64_t y = p.y + dy[d];
            // Checked before the index is formed, as x = size.w would otherwise name the first
            // tile of the next row.
            if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) continue;
            const TileIndex n = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
            if (game.map.t[n].k == TileKind::Gold && std::find(vein.begin(), vein.end(), n) == vein.end()) {
                vein.push_back(n);
            }
        }
    }
    // The nearest gold tile can be part of the way already, so duplicates are left out here.
    for (TileIndex t : vein) {
        if (std::find(order.tiles.begin(), order.tiles.end(), t) == order.tiles.end()) order.tiles.push_back(t);
    }
    // Summed now, because digging empties the tiles.
    for (TileIndex t : order.tiles) order.gold += game.map.t[t].g;
    return order;
}

// A counter beyond the end of the list reads as 0.
float stat(const Game& game, StatKind kind) {
    const size_t i = static_cast<size_t>(kind);
    return i < game.stats.c.size() ? game.stats.c[i] : 0.0f;
}

// Kept in a void function, as the ASSERT macros need; a failed one leaves this seed, and the
// caller goes on with the next.
void dig_a_vein(uint32_t seed) {
    SkirmishStart start = start_skirmish(seed, FreeGameSettings{});
    Game& game = start.game;
    // Has to come before the first use of map_size, tile_xy and the like, and holds until the
    // function ends.
    ScopedMapSize size(game.map.w, game.map.h);
    ASSERT_EQ(game.cur_side, 0);
    const size_t workers = static_cast<size_t>(std::count_if(game.ents.begin(), game.ents.end(), [](const Ent& e) {
        return e.side == 0 && e.kind == UnitKind::Worker;
    }));
    ASSERT_EQ(workers, 4u);

    const DigOrder order = order_for_nearest_vein(game);
    ASSERT_FALSE(order.tiles.empty());
    ASSERT_GT(order.gold, 0);
    std::vector<Command> commands;
    for (TileIndex t : order.tiles) {
        const TilePoint p = tile_xy(t);
        // One command for each tile, with a rectangle whose two corners are the same, because way
        // and vein together need not form a rectangle.
        commands.push_back(Command{act_with_rect(CommandTag::Dig, TileRect{p.x, p.y, p.x, p.y}), 0, 0});
    }
    // Both counters are compared as differences, so whatever the start of the game has counted
    // does not matter.
    const float dug_before = stat(game, StatKind::Dug);
    const float gold_before = stat(game, StatKind::Gold);
    step_simulation(game, commands, 0);
    for (TileIndex t : order.tiles) ASSERT_TRUE(game.map.t[t].m);

    // Open floor owned by the player means dug and claimed. The loads are checked as well, since
    // gold still on a worker's back is not in the statistics yet.
    auto done = [&] {
        const bool open = std::all_of(order.tiles.begin(), order.tiles.end(), [&](TileIndex t) {
            return game.map.t[t].k == TileKind::Floor && game.map.t[t].o == Side::Player;
        });
        const bool unloaded = std::none_of(game.ents.begin(), game.ents.end(), [](const Ent& e) {
            return e.side == 0 && e.kind == UnitKind::Worker && e.carry > 0;
        });
        return open && unloaded;
    };
    std::vector<uint32_t> diggers;
    int steps = 0;
    // The bound turns a match that gets stuck into a failed assertion instead of an endless loop.
    while (!done() && steps < 30000) {
        step_simulation(game, {}, 1);
        ++steps;
        // Looked at after each step, since a Dig job is gone once its tile is done; the ids
        // collect the workers seen with one.
        for (const Ent& e : game.ents) {
            if (e.side != 0 || e.kind != UnitKind::Worker || e.job.kind != JobKind::Dig) continue;
            if (std::find(diggers.begin(), diggers.end(), e.id) == diggers.end()) diggers.push_back(e.id);
        }
    }
    ASSERT_TRUE(done()) << "after " << steps << " steps";
    ASSERT_EQ(game.cur_side, 0);

    // Every worker took part, the tiles were dug and the gold was counted as it was banked.
    EXPECT_EQ(diggers.size(), 4u);
    EXPECT_EQ(stat(game, StatKind::Dug) - dug_before, static_cast<float>(order.tiles.size()));
    EXPECT_FLOAT_EQ(stat(game, StatKind::Gold) - gold_before, static_cast<float>(order.gold));
    for (TileIndex t : order.tiles) {
        EXPECT_FALSE(game.map.t[t].m);
        EXPECT_EQ(game.map.t[t].r, 0u);
    }
}

TEST(WorkersInAMatch, DigAGoldVeinClaimItAndBankTheGold) {
    for (uint32_t seed : {7u, 11u, 17u}) {
        SCOPED_TRACE(seed);
        dig_a_vein(seed);
    }
}

}  // namespace
}  // namespace bm
