// Benchmark: drawing text glyph by glyph, and the start-up's font and cursor builds.
#include <benchmark/benchmark.h>

#include <string>

#include "base/utf8.h"
#include "gfx/bitmap_font.h"
#include "gfx/counting_gfx.h"
#include "gfx/cursor_strip.h"
#include "gfx/glyph_atlas.h"

namespace bm {
namespace {

// 50 lines of 80 glyphs without spaces: Latin with accents, Greek, Cyrillic, box drawing, and
// characters that fall back to the code page or to the question mark.
std::string bench_line() {
    const std::string pieces[] = {"Hl\u00F6\u00E9r\u00F0\u0151", "\u0398\u03B5\u03C9\u03C1\u03AF\u03B1",
                                  "\u0416\u0438\u0437\u043D\u044C", "\u2554\u2550\u2557\u2588\u2591",
                                  "\u2192\u2665\u2713\u0628", "0123456789"};
    std::string line;
    size_t chars = 0;
    for (size_t i = 0; chars < 80; ++i) {
        const std::string& piece = pieces[i % 6];
        for (size_t pos = 0; pos < piece.size() && chars < 80; ++chars) {
            size_t start = pos;
            next_code_point(piece, pos);
            line.append(piece, start, pos - start);
        }
    }
    return line;
}

void BM_DrawText4000Glyphs(benchmark::State& state) {
    CountingGfx gfx;
    Result<BitmapFont> font = build_embedded_font(gfx);
    if (!font) {
        state.SkipWithError(font.error().c_str());
        return;
    }
    const std::string line = bench_line();
    for (auto _ : state) {
        gfx.reset_draw_counts();
        for (int row = 0; row < 50; ++row)
            draw_text(gfx, *font, line, 4.5f, 10.0f * static_cast<float>(row), 2.0f, white_color);
        gfx.flush();
        benchmark::DoNotOptimize(gfx.draw_counts().vertices);
    }
    state.counters["glyphs"] = static_cast<double>(gfx.draw_counts().primitives);
    state.counters["draws"] = static_cast<double>(gfx.draw_counts().draws);
}
BENCHMARK(BM_DrawText4000Glyphs)->Unit(benchmark::kMillisecond);

// The glyph atlas (both PNG sheets decoded and merged) and the cursor strip, as the start-up
// makes them.
void BM_FontAndCursorStartUp(benchmark::State& state) {
    for (auto _ : state) {
        CountingGfx gfx;
        Result<BitmapFont> font = build_embedded_font(gfx);
        TextureId cursors = gfx.make_texture(paint_cursor_strip());
        benchmark::DoNotOptimize(font.ok());
        benchmark::DoNotOptimize(cursors);
    }
}
BENCHMARK(BM_FontAndCursorStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
