// The whole frame, run_frame, on a busy 256 x 256 free game at 1920 x 1080, one simulation step a
// frame, into the device-free drawing layer that batches like the window layer and counts. The
// game is started in a temporary data folder and played for two minutes with the opening orders
// before the frames are measured. Each measured frame is split into its parts: the step (timed on
// a copy of the game, one step), the 3D view (drawn again from the frame's state) and the rest
// (the frame less those two). Target: the rest under 4 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "campaign/headless_match.h"
#include "gfx/counting_gfx.h"
#include "model/thread_state.h"
#include "rules/frame.h"
#include "scene/scene_frame.h"
#include "shell/main_loop.h"
#include "shell/match_start.h"

namespace bm {
namespace {

constexpr uint32_t seed = 0x5eed2701u;
constexpr uint64_t warm_up_steps = 6000;  // two minutes of play

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RunFrameBusy(benchmark::State& bench) {
    // Start-up in an empty data folder of our own, never the player's.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "bm_run_frame_bench";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    setenv("BRYNDLEMARCH_DATA", data.c_str(), 1);

    AppState state;
    CountingGfx gfx;
    gfx.screen = {1920.0f, 1080.0f};
    FrameInput input;
    input.window_size = input.screen_size = {1920.0f, 1080.0f};
    input.dpi_scale = 1.0f;
    input.frame_time = 0.0;
    double now = 0.0;
    input.now = now;
    run_frame(state, input, gfx);  // the start-up
    if (!state.stop_message.empty()) {
        bench.SkipWithError("the start-up stopped");
        return;
    }

    // A busy free game: the opening orders, then two minutes of play, installed as the shell's match.
    state.settings.map_w = state.settings.map_h = 256;
    state.new_game_seed = seed;
    start_free_game(state);
    {
        ScopedMapSize size(state.game.map.w, state.game.map.h);
        HeadlessMatch match;
        match.seed = state.new_game_seed;
        match.game = state.game;
        match.script = opening_script(match.game);
        run_headless_steps(match, warm_up_steps);
        install_match(state, std::move(match.game), state.cam, state.cam_follow);
    }
    state.hud.help_shown = false;
    state.first_run = false;
    state.hud.language_select = false;
    input.frame_time = step_seconds;
    for (int i = 0; i < 3; ++i) {  // the chunks on screen built, the minimap made
        now += step_seconds;
        input.now = now;
        run_frame(state, input, gfx);
    }

    double frame_total = 0.0, step_total = 0.0, view_total = 0.0;
    uint64_t ticks = 0;
    for (auto _ : bench) {
        const uint64_t tick = state.game.tick;
        // The step alone, on a copy of the game as it stands before the frame.
        bench.PauseTiming();
        Game copy = state.game;
        bench.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        {
            ScopedMapSize size(copy.map.w, copy.map.h);
            update_frame(copy, step_seconds);
        }
        step_total += seconds_since(start);

        now += step_seconds;
        input.now = now;
        start = std::chrono::steady_clock::now();
        run_frame(state, input, gfx);
        frame_total += seconds_since(start);
        ticks += state.game.tick - tick;

        // The 3D view alone, drawn again as the frame drew it.
        start = std::chrono::steady_clock::now();
        state.ui.target_begun = false;
        draw_world_3d(gfx, state.scene, state.game, state.font, SceneTextures{state.sprite_atlas, state.world_atlas},
                      state.cam, state.cam_follow, SceneCursor{}, now, state.ui);
        gfx.flush();
        view_total += seconds_since(start);
        bench.PauseTiming();
        benchmark::DoNotOptimize(copy.tick);
        bench.ResumeTiming();
    }
    const double n = static_cast<double>(bench.iterations());
    if (n > 0) {
        bench.counters["frame_ms"] = 1000.0 * frame_total / n;
        bench.counters["steps_ms"] = 1000.0 * step_total / n;
        bench.counters["view_ms"] = 1000.0 * view_total / n;
        bench.counters["rest_ms"] = 1000.0 * (frame_total - step_total - view_total) / n;
        bench.counters["steps_per_frame"] = static_cast<double>(ticks) / n;
    }
    bench.counters["units"] = static_cast<double>(state.game.ents.size());
    bench.counters["tiles"] = static_cast<double>(state.game.map.w * state.game.map.h);
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_RunFrameBusy)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace bm
