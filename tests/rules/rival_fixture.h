// rival_fixture: a match with a rival master of side 2 acting and the player waiting.
#pragma once

#include <vector>

#include "model/master_swap.h"
#include "rules_fixture.h"
#include "world/mapgen.h"
#include "world/masters.h"

namespace bm::test {

// A w x h map of `ground` with the rival's 9 x 9 land around its core centred on (cx, cy);
// the player waits with its core at `player_core` (top-left), if given.
struct RivalMatch : Match {
    ScopedCurrentSide side_guard{0};

    RivalMatch(uint64_t w, uint64_t h, int32_t cx, int32_t cy, uint8_t difficulty,
               TileKind ground = TileKind::Earth, std::optional<TilePoint> player_core = std::nullopt)
        : Match(w, h, ground, Side::None) {
        if (player_core) {
            stamp_core_area(game.map.t, 0, player_core->x, player_core->y);
            game.map.core = *player_core;
        }
        stamp_core_area(game.map.t, 2, cx - 1, cy - 1);
        add_master(game, 2, cx - 1, cy - 1);
        switch_master(game, 2);
        Rival r;
        r.side = 2;
        r.core = TilePoint{cx - 1, cy - 1};
        r.hp = 2000.0f;
        r.alive = true;
        r.radius = 5;
        r.difficulty = difficulty;
        r.think_t = 2.0f;
        game.rivals.push_back(r);
    }

    Rival& rival() { return game.rivals[0]; }

    TileIndex idx(int32_t x, int32_t y) const {
        return static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
    }

    Ent& add_rival_unit(UnitKind kind, float x, float y) { return add_unit(kind, x, y, 2); }

    uint64_t count_workers() const {
        return static_cast<uint64_t>(std::count_if(game.ents.begin(), game.ents.end(), [](const Ent& e) {
            return e.alive && e.side == 2 && e.kind == UnitKind::Worker;
        }));
    }

    uint64_t marked_tiles() const {
        return static_cast<uint64_t>(
            std::count_if(game.map.t.begin(), game.map.t.end(), [](const Tile& t) { return t.m; }));
    }

    // Gives up own floor, in tile order, until `n` own tiles remain; the tile where it
    // summons (two rows below the core centre) stays.
    void shrink_land_to(uint64_t n) {
        uint64_t own = static_cast<uint64_t>(std::count_if(
            game.map.t.begin(), game.map.t.end(), [&](const Tile& t) { return t.o == game.cur_owner; }));
        const TileIndex keep = idx(game.map.core.x + 1, game.map.core.y + 3);
        for (TileIndex i = 0; i < game.map.t.size() && own > n; ++i) {
            Tile& t = game.map.t[i];
            if (i == keep || t.o != game.cur_owner || t.k != TileKind::Floor) continue;
            t.o = Side::None;
            --own;
        }
    }

    std::vector<TilePoint> tiles_of(TileKind kind) const {
        std::vector<TilePoint> out;
        for (TileIndex i = 0; i < game.map.t.size(); ++i)
            if (game.map.t[i].k == kind) out.push_back(tile_xy(i));
        return out;
    }
};

}  // namespace bm::test
