// bench_games: the free games the simulation benchmarks play: a free game from a seed, and a
// large dungeon around the player's Core crowded with creatures.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/rng.h"
#include "campaign/headless_match.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "model/units.h"

namespace bench {

inline bm::HeadlessMatchSetup free_game(uint64_t w, uint64_t h, bm::Opponents opponents = bm::Opponents::Any) {
    bm::HeadlessMatchSetup setup;
    setup.seed = 31;
    setup.settings.map_w = w;
    setup.settings.map_h = h;
    setup.opponents = opponents;
    setup.claim_first_portal = true;
    return setup;
}

// Turns the square of `half` tiles around the player's Core into the player's rooms, in bands
// of lair, farm, training, library, temple and treasury, with grown farms and plenty of gold.
inline void build_crowded_dungeon(bm::Game& game, int32_t half) {
    using bm::TileKind;
    constexpr std::array<TileKind, 6> bands = {TileKind::Lair, TileKind::Farm, TileKind::Training,
                                               TileKind::Library, TileKind::Temple, TileKind::Treasury};
    bm::ScopedMapSize size(game.map.w, game.map.h);
    const int32_t cx = game.map.core.x + 1;
    const int32_t cy = game.map.core.y + 1;
    const int32_t w = static_cast<int32_t>(game.map.w);
    const int32_t h = static_cast<int32_t>(game.map.h);
    for (int32_t y = std::max(cy - half, 2); y <= std::min(cy + half, h - 3); ++y) {
        for (int32_t x = std::max(cx - half, 2); x <= std::min(cx + half, w - 3); ++x) {
            bm::Tile& t = game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)];
            if (t.k == TileKind::Core || t.k == TileKind::Portal) continue;
            const int32_t band = ((y - cy + half) / 3) % static_cast<int32_t>(bands.size());
            t.k = (x - cx) % 4 == 0 ? TileKind::Floor : bands[static_cast<size_t>(band)];
            t.o = bm::Side::Player;
            t.f = 3.0f;
            t.r = 0;
            t.b = 0;
        }
    }
    bm::recount_rooms(game);
    game.gold = 1.0e6f;
}

// Places `tries` creatures of eight kinds at random points of the square of `spread` tiles
// around the Core, skipping the points that are not walkable.
inline void place_crowd(bm::Game& game, int32_t tries, float spread) {
    constexpr std::array<bm::UnitKind, 8> kinds = {bm::UnitKind::Kobold, bm::UnitKind::Spider, bm::UnitKind::Mage,
                                                   bm::UnitKind::Ogre,   bm::UnitKind::Bat,    bm::UnitKind::Priestess,
                                                   bm::UnitKind::Jailer, bm::UnitKind::Cogling};
    bm::ScopedMapSize size(game.map.w, game.map.h);
    bm::XorShift32 place{12345};
    for (int32_t i = 0; i < tries; ++i) {
        const float x = static_cast<float>(game.map.core.x) - spread / 2.0f + spread * bm::rng_real(place);
        const float y = static_cast<float>(game.map.core.y) - spread / 2.0f + spread * bm::rng_real(place);
        const bm::TileIndex t = bm::tile_at(x, y);
        if (!bm::is_walkable_tile(game.map.t[t])) continue;
        bm::spawn_unit(game, kinds[static_cast<size_t>(i) % kinds.size()], false, 1, x, y);
    }
}

}  // namespace bench
