// profile_bench: the badge atlas at start-up (target under 5 ms), the profile's frame step on a
// busy 256 x 256 match (under 0.1 ms a frame on average, its 5 s work under 1 ms) and writing a
// profile with a full hall (under 1 ms).
#include <benchmark/benchmark.h>

#include "base/rng.h"
#include "campaign/headless_match.h"
#include "model/feedback.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "profile/badge_canvas.h"
#include "profile/profile_json.h"
#include "profile/profile_tick.h"

namespace {

// Times three pieces of profile work: building the badge atlas, ticking a profile against a live
// match, and turning a profile with 200 hall entries into text. The two tick cases share one loop
// and differ only in a flag that makes the periodic work fall in every iteration. Inputs are built
// before the timed loops, from fixed seeds and formulas. The labels only print the targets; no run
// fails for exceeding them.
void BM_BuildBadgeAtlas(benchmark::State& state) {
    for (auto _ : state) {
        bm::Image atlas = bm::build_badge_atlas();
        benchmark::DoNotOptimize(atlas.pixels.data());
    }
    state.SetLabel("target: under 5 ms");
}
BENCHMARK(BM_BuildBadgeAtlas)->Unit(benchmark::kMillisecond);

// A 256 x 256 free game with several hundred creatures, its statistics and hall filled.
bm::HeadlessMatch busy_match() {
    bm::HeadlessMatchSetup setup;
    setup.seed = 31;
    setup.settings.map_w = 256;
    setup.settings.map_h = 256;
    bm::HeadlessMatch match = bm::start_headless_match(setup);
    bm::Game& game = match.game;
    bm::ScopedMapSize size(game.map.w, game.map.h);
    bm::XorShift32 place{12345};
    for (int i = 0; i < 600; ++i) {
        // A draw r gives an offset of 40r - 20 tiles: 0.25 lands 10 tiles before the Core, 0.5
        // level with it.
        const float x = static_cast<float>(game.map.core.x) - 20.0f + 40.0f * bm::rng_real(place);
        const float y = static_cast<float>(game.map.core.y) - 20.0f + 40.0f * bm::rng_real(place);
        bm::spawn_unit(game, bm::UnitKind::Ogre, false, 3, x, y);
    }
    // The tick loop writes to c[3], so the counters must exist before it runs.
    game.stats.c.assign(17, 1.0f);
    game.time = 100.0f;
    return match;
}

// Match, profile and tracker carry over between iterations, so each tick starts from what the last
// one left.
void tick_frames(benchmark::State& state, bool every_frame_work) {
    bm::HeadlessMatch match = busy_match();
    bm::Profile profile;
    bm::ProfileTracker tracker;
    bm::AudioState audio;
    bm::ProfileTickFrame frame;
    frame.dt = 0.016f;
    uint64_t n = 0;
    for (auto _ : state) {
        match.game.time += 0.016f;
        if (every_frame_work) {
            // At 0.016 s a frame, 5 s would otherwise come round about once in 313 iterations.
            tracker.tick_timer = 5.0f;
            match.game.stats.c[3] += 1.0f;
            // The hall gains one entry an iteration up to 250, then stays that size however long
            // the run.
            if (match.game.hall.size() < 250) match.game.hall.push_back(bm::Fallen{});
        }
        // The date passed in moves on a whole second each iteration, while the game clock moves
        // 0.016 s.
        bm::profile_tick(profile, tracker, match.game, frame, 1700000000 + n++, audio);
        bm::recycle_log(match.game);
    }
}

void BM_ProfileTickFrame(benchmark::State& state) {
    tick_frames(state, false);
    state.SetLabel("target: under 0.1 ms a frame on average");
}
BENCHMARK(BM_ProfileTickFrame)->Unit(benchmark::kMicrosecond);

void BM_ProfileTickWork(benchmark::State& state) {
    tick_frames(state, true);
    state.SetLabel("target: the 5 s work under 1 ms");
}
BENCHMARK(BM_ProfileTickWork)->Unit(benchmark::kMicrosecond);

void BM_WriteProfileFullHall(benchmark::State& state) {
    bm::Profile profile;
    for (uint32_t i = 0; i < 200; ++i) {
        bm::Fallen f;
        f.kind = bm::UnitKind::Kobold;
        // The factor gives each entry a different name value; the largest, 199 * 7919 = 1575881,
        // fits easily in 32 bits.
        f.name = i * 7919u;
        f.level = i % 10 + 1;
        f.kills = i % 13;
        f.bane = static_cast<uint8_t>(i % 32);
        f.time = 12.34f * static_cast<float>(i);
        f.when = 1700000000u + i;
        profile.hall.push_back(f);
    }
    for (const char* key : {"heroes", "dug", "gold", "minutes", "wins"}) profile.totals[key] = 1234.5678;
    for (const auto& id : {"heroes.1", "dug.1", "gold.1", "legend"}) profile.unlocked[id] = 1700000000;
    for (auto _ : state) {
        std::string text = bm::write_profile(profile);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetLabel("target: under 1 ms");
}
BENCHMARK(BM_WriteProfileFullHall)->Unit(benchmark::kMicrosecond);

}  // namespace
