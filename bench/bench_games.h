// bench_games: the free games the simulation benchmarks play: a free game from a seed, and a
// large dungeon around the player's Core crowded with creatures.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/rng.h"
#include "campaign/headless_match.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "rules/build_commands.h"
#include "save/save_file.h"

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

// Spawns `kinds` in turn (heroes when `heroes`, at `level`) at `tries` random points, drawn from
// `seed`, of the square of `spread` tiles around the Core, skipping the points that are not
// walkable.
template <size_t N>
void place_units(bm::Game& game, const std::array<bm::UnitKind, N>& kinds, bool heroes, uint32_t level,
                 uint32_t seed, int32_t tries, float spread) {
    bm::ScopedMapSize size(game.map.w, game.map.h);
    bm::XorShift32 place{seed};
    for (int32_t i = 0; i < tries; ++i) {
        const float x = static_cast<float>(game.map.core.x) - spread / 2.0f + spread * bm::rng_real(place);
        const float y = static_cast<float>(game.map.core.y) - spread / 2.0f + spread * bm::rng_real(place);
        if (!bm::is_walkable_tile(game.map.t[bm::tile_at(x, y)])) continue;
        bm::spawn_unit(game, kinds[static_cast<size_t>(i) % N], heroes, level, x, y);
    }
}

// Places `tries` creatures of eight kinds at random points of the square of `spread` tiles
// around the Core, skipping the points that are not walkable.
inline void place_crowd(bm::Game& game, int32_t tries, float spread) {
    constexpr std::array<bm::UnitKind, 8> kinds = {bm::UnitKind::Kobold, bm::UnitKind::Spider, bm::UnitKind::Mage,
                                                   bm::UnitKind::Ogre,   bm::UnitKind::Bat,    bm::UnitKind::Priestess,
                                                   bm::UnitKind::Jailer, bm::UnitKind::Cogling};
    place_units(game, kinds, false, 1, 12345, tries, spread);
}

// Places level-3 heroes (Knight, Archer, Paladin and Monk in turn) at `tries` random points of
// the square of `spread` tiles around the Core, skipping the points that are not walkable.
inline void place_heroes(bm::Game& game, int32_t tries, float spread) {
    constexpr std::array<bm::UnitKind, 4> kinds = {bm::UnitKind::Knight, bm::UnitKind::Archer,
                                                   bm::UnitKind::Paladin, bm::UnitKind::Monk};
    place_units(game, kinds, true, 3, 777, tries, spread);
}

// Marks every diggable tile of the square of `half` tiles around the player's Core for digging, as
// the player's dig tool does, and places `workers` workers on walkable points within `spread`
// tiles of it: a crowd of workers that digs out the square, claims the ground and carries the ore.
inline void place_digging_workers(bm::Game& game, int32_t workers, int32_t half, float spread) {
    bm::ScopedMapSize size(game.map.w, game.map.h);
    const int32_t cx = game.map.core.x + 1;
    const int32_t cy = game.map.core.y + 1;
    bm::apply_dig(game, bm::TileRect{cx - half, cy - half, cx + half, cy + half});
    bm::XorShift32 place{4242};
    for (int32_t placed = 0, tries = 0; placed < workers && tries < 100 * workers; ++tries) {
        const float x = static_cast<float>(cx) - spread + 2.0f * spread * bm::rng_real(place);
        const float y = static_cast<float>(cy) - spread + 2.0f * spread * bm::rng_real(place);
        if (!bm::point_on_map(x, y) || !bm::is_walkable_tile(game.map.t[bm::tile_at(x, y)])) continue;
        bm::spawn_unit(game, bm::UnitKind::Worker, false, 1, x, y);
        ++placed;
    }
}

// A saved game whose units are the workers of a digging match that dig or claim, each repeated
// with a new id, where it stood and with the job it had, until the match holds `units` units.
inline std::string repeated_diggers_save(size_t units) {
    bm::HeadlessMatch m = bm::start_headless_match(free_game(128, 128));
    place_digging_workers(m.game, 40, 30, 4.0f);
    std::vector<bm::Ent> diggers;
    // Played on until some dig and some claim at the same moment (the first claims come once
    // ground is dug out).
    for (int turn = 0; turn < 200; ++turn) {
        bm::run_headless_steps(m, 25);
        diggers.clear();
        bool claims = false;
        for (const bm::Ent& e : m.game.ents) {
            if (!e.alive || e.kind != bm::UnitKind::Worker) continue;
            if (e.job.kind != bm::JobKind::Dig && e.job.kind != bm::JobKind::Claim) continue;
            claims = claims || e.job.kind == bm::JobKind::Claim;
            diggers.push_back(e);
        }
        if (claims && diggers.size() >= 20) break;
    }
    m.game.ents.clear();
    for (size_t i = 0; i < units && !diggers.empty(); ++i) {
        bm::Ent copy = diggers[i % diggers.size()];
        copy.id = m.game.next_id++;
        m.game.ents.push_back(std::move(copy));
    }
    bm::ScopedMapSize size(m.game.map.w, m.game.map.h);
    return bm::write_save(m.game);
}

}  // namespace bench
