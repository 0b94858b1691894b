// Benchmark: one frame of the menu at 1920 x 1080: the title, the settings keys tab and an open
// language drop-down, drawn into the counting drawing layer.
#include <benchmark/benchmark.h>

#include "gfx/counting_gfx.h"
#include "gfx/glyph_atlas.h"
#include "menu/menu_draw.h"

namespace bm {
namespace {

// Holds everything one menu frame needs, so that each benchmark only has to pick the screen before
// handing it to run. The constructor builds the font through the same drawing layer that later
// counts the draws, which keeps that work out of the timed loop. Window and screen share one size
// at a scale of 1, with the mouse resting in the middle.
struct MenuFrame {
    CountingGfx gfx;
    BitmapFont font;
    InterfaceCells cells;
    MenuState menu = new_menu_state();
    Settings settings;

    MenuFrame() {
        font = *build_embedded_font(gfx);
        cells.window_size = cells.screen_size = {1920.0f, 1080.0f};
        cells.dpi_scale = 1.0f;
        cells.mouse = {960.0f, 540.0f};
    }
};

// The menu state is passed by reference and carries over from frame to frame, as nothing resets it
// between passes.
void run(benchmark::State& st, MenuFrame& f) {
    const std::optional<std::string> toast;
    for (auto _ : st) {
        // Starting from zero each frame makes the counters below describe the last frame, not the
        // sum of all passes.
        f.gfx.reset_draw_counts();
        draw_menu(f.gfx, f.font, f.cells, f.menu, f.settings, toast, MenuContext{});
        f.gfx.flush();
        benchmark::DoNotOptimize(f.menu.hits.data());
    }
    st.counters["draws"] = static_cast<double>(f.gfx.draw_counts().draws);
    st.counters["primitives"] = static_cast<double>(f.gfx.draw_counts().primitives);
    st.counters["hits"] = static_cast<double>(f.menu.hits.size());
}

void BM_MenuTitle(benchmark::State& st) {
    MenuFrame f;
    f.menu.has_autosave = true;
    run(st, f);
}
BENCHMARK(BM_MenuTitle)->Unit(benchmark::kMicrosecond);

void BM_MenuSettingsKeys(benchmark::State& st) {
    MenuFrame f;
    f.menu.screen = SettingsScreen{true, 5};
    run(st, f);
}
BENCHMARK(BM_MenuSettingsKeys)->Unit(benchmark::kMicrosecond);

void BM_MenuLanguageDropDown(benchmark::State& st) {
    MenuFrame f;
    f.menu.screen = SettingsScreen{true, 0};
    // Marks the drop-down as open, with a rectangle from x 1200 to 1416 and y 400 to 432, inside
    // the 1920 x 1080 window.
    f.menu.dropdown = MenuRect{1200.0f, 400.0f, 216.0f, 32.0f};
    run(st, f);
}
BENCHMARK(BM_MenuLanguageDropDown)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bm
