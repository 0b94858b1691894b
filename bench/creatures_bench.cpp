// creatures_bench: steps per second and the closing hash of free games full of creatures: the
// twenty-minute opening on a small map, and a large map whose crowded dungeon holds several hundred creatures.
#include <benchmark/benchmark.h>

#include <array>
#include <cinttypes>
#include <cstdio>

#include "base/rng.h"
#include "campaign/creature_opening.h"
#include "campaign/headless_match.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "rules/hash.h"

namespace {

bm::HeadlessMatchSetup free_game(uint64_t w, uint64_t h) {
    bm::HeadlessMatchSetup setup;
    setup.seed = 31;
    setup.settings.map_w = w;
    setup.settings.map_h = h;
    setup.claim_first_portal = true;
    return setup;
}

void report(benchmark::State& state, const bm::HeadlessMatch& match, uint64_t steps) {
    const bm::MatchTotals t = bm::match_totals(match.game);
    std::printf("creatures %" PRIu64 "x%" PRIu64 " steps=%" PRIu64 " hash=0x%016" PRIx64 " creatures=%" PRIu64
                " units=%" PRIu64 "\n",
                match.game.map.w, match.game.map.h, steps, bm::game_state_hash(match.game), t.creatures, t.units);
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["creatures"] = static_cast<double>(t.creatures);
    state.counters["units"] = static_cast<double>(t.units);
}

// Twenty minutes of the creature opening on a 64 x 64 map.
void BM_CreatureOpening(benchmark::State& state) {
    const uint64_t steps = 20 * 60 * 50;
    bm::HeadlessMatch match;
    for (auto _ : state) {
        state.PauseTiming();
        match = bm::start_headless_match(free_game(64, 64));
        match.script = bm::creature_opening_script(match.game);
        state.ResumeTiming();
        bm::run_headless_steps(match, steps);
    }
    report(state, match, steps);
}
BENCHMARK(BM_CreatureOpening)->Unit(benchmark::kMillisecond)->Iterations(1);

// Turns the square of `half` tiles around the player's Core into the player's rooms, in bands
// of lair, farm, training, library, temple and treasury, with grown farms and plenty of gold.
void build_crowded_dungeon(bm::Game& game, int32_t half) {
    using bm::TileKind;
    constexpr std::array<TileKind, 6> bands = {TileKind::Lair, TileKind::Farm, TileKind::Training,
                                               TileKind::Library, TileKind::Temple, TileKind::Treasury};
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

// A 256 x 256 free game whose player keeps several hundred creatures in a large dungeon.
void BM_CrowdedDungeon(benchmark::State& state) {
    const uint64_t steps = static_cast<uint64_t>(state.range(0));
    const int32_t crowd = 600;
    constexpr std::array<bm::UnitKind, 8> kinds = {bm::UnitKind::Kobold, bm::UnitKind::Spider, bm::UnitKind::Mage,
                                                   bm::UnitKind::Ogre,   bm::UnitKind::Bat,    bm::UnitKind::Priestess,
                                                   bm::UnitKind::Jailer, bm::UnitKind::Cogling};
    bm::HeadlessMatch match;
    for (auto _ : state) {
        state.PauseTiming();
        match = bm::start_headless_match(free_game(256, 256));
        bm::Game& game = match.game;
        bm::ScopedMapSize size(game.map.w, game.map.h);
        build_crowded_dungeon(game, 24);
        bm::XorShift32 place{12345};
        for (int32_t i = 0; i < crowd; ++i) {
            const float x = static_cast<float>(game.map.core.x) - 20.0f + 40.0f * bm::rng_real(place);
            const float y = static_cast<float>(game.map.core.y) - 20.0f + 40.0f * bm::rng_real(place);
            const bm::TileIndex t = bm::tile_at(x, y);
            if (!bm::is_walkable_tile(game.map.t[t])) continue;
            bm::spawn_unit(game, kinds[static_cast<size_t>(i) % kinds.size()], false, 1, x, y);
        }
        state.ResumeTiming();
        bm::run_headless_steps(match, steps);
    }
    report(state, match, steps);
}
BENCHMARK(BM_CrowdedDungeon)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
