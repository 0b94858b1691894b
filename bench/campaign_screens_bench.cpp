// Benchmark: one frame of the campaign files screen over the campaign of 20 fixed-map missions
// (the per-frame copy and check included; target: under 5 ms) and of a briefing with its tools
// and carry-over (target: under 0.5 ms), at 1920 x 1080 into the counting drawing layer.
#include <benchmark/benchmark.h>

#include "bench_campaign.h"
#include "gfx/counting_gfx.h"
#include "gfx/glyph_atlas.h"
#include "menu/menu_draw.h"

namespace bm {
namespace {

struct ScreenFrame {
    CountingGfx gfx;
    BitmapFont font;
    InterfaceCells cells;
    MenuState menu = new_menu_state();
    Settings settings;

    ScreenFrame() {
        font = *build_embedded_font(gfx);
        cells.window_size = cells.screen_size = {1920.0f, 1080.0f};
        cells.dpi_scale = 1.0f;
        cells.mouse = {960.0f, 540.0f};
    }
};

void run(benchmark::State& st, ScreenFrame& f, const char* target) {
    const std::optional<std::string> toast;
    for (auto _ : st) {
        f.gfx.reset_draw_counts();
        f.menu.hits.clear();
        draw_menu(f.gfx, f.font, f.cells, f.menu, f.settings, toast, MenuContext{});
        f.gfx.flush();
        benchmark::DoNotOptimize(f.menu.hits.data());
    }
    st.SetLabel(target);
    st.counters["draws"] = static_cast<double>(f.gfx.draw_counts().draws);
    st.counters["hits"] = static_cast<double>(f.menu.hits.size());
}

void BM_CampaignFilesScreen(benchmark::State& st) {
    ScreenFrame f;
    f.menu.campaign = bench::fixed_map_campaign();
    f.menu.screen = CampaignFilesScreen{};
    run(st, f, "target: under 5 ms");
}
BENCHMARK(BM_CampaignFilesScreen)->Unit(benchmark::kMillisecond);

void BM_BriefingScreen(benchmark::State& st) {
    ScreenFrame f;
    f.menu.progress.done.assign(30, false);
    f.menu.progress.carry.resize(30);
    Carry carry;
    carry.creatures.resize(6);
    carry.gold = 1200.5f;
    f.menu.progress.carry[9] = carry;
    f.menu.screen = BriefingScreen{false, 10};
    run(st, f, "target: under 0.5 ms");
}
BENCHMARK(BM_BriefingScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bm
