// Benchmark: one frame of the block-script editor on a 500-block script: the two compact writes
// and their byte comparison, the problems, the layout of every block and its inline widgets, drawn
// into the counting drawing layer. Target: under 4 ms.
#include <benchmark/benchmark.h>

#include "campaign/campaign_doc.h"
#include "editor/block_editor_page.h"
#include "editor/block_palette.h"
#include "editor/scripts_tab.h"
#include "gfx/counting_gfx.h"
#include "gfx/glyph_atlas.h"

namespace bm {
namespace {

// 500 blocks of every palette kind in turn, every tenth an If holding two of them.
std::vector<Block> long_script() {
    std::vector<Block> list;
    size_t row = 0;
    while (list.size() < 500) {
        Block b = *new_palette_block(palette_rows[row++ % palette_rows.size()].kind);
        if (list.size() % 10 == 9) {
            block::If branch{Val{val::Bool{true}}, {b, b}, {}};
            list.push_back(Block{branch});
        } else {
            list.push_back(std::move(b));
        }
    }
    return list;
}

void BM_BlockEditorFrame(benchmark::State& st) {
    CountingGfx gfx;
    const BitmapFont font = *build_embedded_font(gfx);
    EditorState ed = open_editor_state(new_campaign_doc());
    ed.frame.width = 1920.0f;
    ed.frame.height = 1080.0f;
    ed.frame.scale = 1.0f;
    ed.mouse_x = 900.0f;
    ed.mouse_y = 500.0f;
    ed.doc.missions[0].scripts.start = long_script();
    ed.block_editor.search = "gold";
    open_block_page(ed, ScriptTarget{}, 0);
    double now = 10.0;
    for (auto _ : st) {
        gfx.reset_draw_counts();
        ed.frame.now = now;
        now += 0.016;
        const bool closed = draw_block_editor(gfx, ed.block_editor, ed, font, ed.doc.missions[0], ScriptTarget{});
        gfx.flush();
        benchmark::DoNotOptimize(closed);
    }
    st.counters["draws"] = static_cast<double>(gfx.draw_counts().draws);
    st.counters["primitives"] = static_cast<double>(gfx.draw_counts().primitives);
}

BENCHMARK(BM_BlockEditorFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
