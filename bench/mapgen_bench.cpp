// mapgen_bench: building a whole world from a seed, every pass included, and the fog recompute.
#include "model/game.h"
#include "world/dwarves.h"
#include "world/fog.h"
#include "world/fortress.h"
#include "world/mapgen.h"
#include "world/newgame.h"
#include "world/surface.h"
#include "world/wilds.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bm;

// Times world building at two map sizes and the fog update by itself. BM_GenerateMap runs only the
// first step of whole_world, with the same options and the same run of seeds, so the gap between
// the two results shows roughly what the later passes cost. The fog benchmark builds one large
// world before its loop and then updates that same game on every pass. Treasures grow with the
// map: 1 at size 64, 4 at 256.
MapGenOptions full_options(uint64_t size) {
    MapGenOptions o;
    o.treasures = static_cast<uint32_t>(size / 64);
    o.hero_gate = true;
    return o;
}

// The fort keeps its 24 by 20 size on every map, centred vertically with its right side 10 tiles
// from the map's edge: x is 30 at size 64 and 222 at 256.
FortPlan bench_fort(int32_t size) {
    FortPlan fort;
    fort.x = size - 34;
    fort.y = size / 2 - 10;
    fort.w = 24;
    fort.h = 20;
    fort.gates = {3, 0, 2};
    fort.tower_kinds = {0, 1, 2, 3, 0, 1};
    fort.tower_level = 2;
    fort.vaults = 2;
    fort.vault_gold = 1800;
    fort.keep = true;
    fort.garrison = {{UnitKind::Knight, 3}, {UnitKind::Archer, 3}, {UnitKind::Priest, 3}, {UnitKind::Dwarf, 3}};
    fort.patrols = {{{UnitKind::Knight, 3}, {UnitKind::Archer, 3}}, {{UnitKind::Knight, 3}}};
    return fort;
}

// The passes run in sequence on one game, each changing what the earlier ones left. The surface's
// count argument also follows the size: 3 at 64, 6 at 256.
Game whole_world(uint32_t seed, uint64_t size) {
    Game g = new_game(generate_map(seed, size, size, full_options(size)), seed);
    spawn_treasure_guards(g);
    build_fortress(g, bench_fort(static_cast<int32_t>(size)));
    generate_dwarf_caves(g, seed);
    generate_wilds(g, seed, true);
    generate_surface(g, seed, static_cast<uint32_t>(size / 64 + 2), 0.5f);
    reset_fog(g);
    return g;
}

void BM_WholeWorld(benchmark::State& state) {
    const uint64_t size = static_cast<uint64_t>(state.range(0));
    uint32_t seed = 1;
    for (auto _ : state) {
        // A new seed each pass averages over different worlds instead of timing one layout. The
        // game is also destroyed inside the loop, so freeing it is part of the time.
        Game g = whole_world(seed++, size);
        benchmark::DoNotOptimize(g.map.t.data());
    }
}
BENCHMARK(BM_WholeWorld)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_GenerateMap(benchmark::State& state) {
    const uint64_t size = static_cast<uint64_t>(state.range(0));
    uint32_t seed = 1;
    for (auto _ : state) {
        Map m = generate_map(seed++, size, size, full_options(size));
        benchmark::DoNotOptimize(m.t.data());
    }
}
BENCHMARK(BM_GenerateMap)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_FogRecompute(benchmark::State& state) {
    // Built before the loop, so world generation stays out of the microseconds reported.
    Game g = whole_world(7, 256);
    for (auto _ : state) {
        update_fog(g, 0.4f);
        benchmark::DoNotOptimize(g.map.visible);
    }
}
BENCHMARK(BM_FogRecompute)->Unit(benchmark::kMicrosecond);

}  // namespace
