// The light stage of a busy frame: 200 torches, 900 flash particles and 400 effects on a
// 128 x 128 map with lava near the view, gathered, sorted and cut to 24. Target: under 0.5 ms.
#include "scene/lights.h"

#include <benchmark/benchmark.h>

#include "base/rng.h"
#include "gfx/recording_gfx.h"
#include "model/thread_state.h"

namespace bm {
namespace {

// Times set_scene_lights on one crowded scene. busy_game builds the scene once from a fixed random
// seed, so each run meets the same torches, particles and effects, and the loop then lights it
// again and again from a fixed camera while only the clock moves. The map size is set for the
// scope before the game is built and stays set until the benchmark returns.
constexpr uint64_t size = 128;

Game busy_game() {
    Game game;
    game.map.w = game.map.h = size;
    game.map.t.assign(size * size, Tile{TileKind::Floor, Side::Player});
    // 10 by 16 tiles of lava, 160 in all, whose near edge at x = 70 is 6 tiles from the camera's
    // target at 64, 64.
    for (uint64_t y = 56; y < 72; ++y)
        for (uint64_t x = 70; x < 80; ++x) game.map.t[y * size + x].k = TileKind::Lava;
    game.map.core = {60, 60};
    XorShift32 rng{0x5eed1u};
    // Gives a value from 0 up to but not including span, in steps of 0.01: coord(2) ranges from
    // 0.00 to 1.99.
    auto coord = [&rng](uint32_t span) { return static_cast<float>(rng_below(rng, span * 100)) / 100.0f; };
    for (uint64_t k = 0; k < 200; ++k)
        game.torches.push_back({rng_below(rng, size * size), rng_below(rng, 4), rng_below(rng, 2) == 0});
    for (int k = 0; k < 900; ++k) {
        Particle p;
        p.kind = 8;
        p.x = coord(size);
        p.y = coord(size);
        p.z = coord(2);
        p.life = 0.5f;
        // At most 0.495, so no particle has reached its life of 0.5.
        p.age = coord(1) * 0.5f;
        p.size = 0.3f;
        p.colour = {255, 200, 120, 255};
        game.particles.push_back(p);
    }
    const uint8_t kinds[4] = {0, 1, 4, 7};
    for (int k = 0; k < 400; ++k) {
        VisualEffect e;
        e.kind = kinds[k % 4];
        // Kind and style repeat together every 12 effects; kind 0, for instance, meets styles 3, 7
        // and 5 in turn.
        e.style = static_cast<uint8_t>(3 + k % 6);
        e.x0 = coord(size);
        e.y0 = coord(size);
        e.x1 = e.x0 + 3.0f;
        e.y1 = e.y0 + 2.0f;
        e.life = 1.0f;
        e.age = coord(1);
        e.colour = {120, 200, 255, 255};
        game.effects.push_back(e);
    }
    return game;
}

void BM_SceneLights(benchmark::State& state) {
    ScopedMapSize map_size_scope(size, size);
    Game game = busy_game();
    Cam cam;
    cam.tx = 64.0f;
    cam.tz = 64.0f;
    RecordingGfx gfx;
    double time = 12.5;
    for (auto _ : state) {
        // Without this the recording would grow with every pass and its cost would creep into the
        // timing.
        gfx.calls.clear();
        set_scene_lights(gfx, MaterialId{1}, game, cam, 24, time);
        time += 0.016;
        benchmark::DoNotOptimize(gfx.calls.data());
    }
    state.SetLabel("target: under 0.5 ms");
    // Gathered once more after the timed loop, in a call that is not given the limit of 24.
    state.counters["lights"] = static_cast<double>(gather_lights(game, cam, 0.0f).size());
}
BENCHMARK(BM_SceneLights)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bm
