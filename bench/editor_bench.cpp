// Benchmark: one editor frame of a 30-mission campaign page (cards, next and branch links, the
// trigger and problem counts of every card) into the counting drawing layer. Target: under 2 ms.
#include <benchmark/benchmark.h>

#include "editor/editor_frame.h"
#include "gfx/counting_gfx.h"
#include "gfx/glyph_atlas.h"

namespace bm {
namespace {

CampaignDoc thirty_missions() {
    CampaignDoc doc = new_campaign_doc();
    for (int i = 0; i < 30; ++i) add_mission(doc);
    for (size_t i = 0; i < doc.missions.size(); ++i) {
        MissionDoc& m = doc.missions[i];
        m.goals = {"KillAll", "Loot(3000)", "Survive(5)"};
        if (i + 1 < doc.missions.size()) m.next = doc.missions[i + 1].key;
        if (i + 2 < doc.missions.size()) m.branches.push_back(BranchDoc{"b1", "Heart", "", doc.missions[i + 2].key, 1});
        // A trigger on a zone the mission lacks: every card shows a problem count.
        TriggerDoc trigger;
        trigger.name = "trigger1";
        trigger.kind.t = trigger::ZoneEnter{"gate", 0, ""};
        m.scripts.triggers.push_back(trigger);
    }
    return doc;
}

void BM_EditorCampaignPage(benchmark::State& st) {
    CountingGfx gfx;
    gfx.screen = {1920.0f, 1080.0f};
    const BitmapFont font = *build_embedded_font(gfx);
    InterfaceCells cells;
    cells.window_size = cells.screen_size = {1920.0f, 1080.0f};
    cells.dpi_scale = 1.0f;
    cells.mouse = {700.0f, 400.0f};
    EditorView view{&cells, nullptr, SceneTextures{}};
    EditorState ed;
    ed.doc = thirty_missions();
    FrameInput input;
    input.mouse = cells.mouse;
    double now = 0.0;
    for (auto _ : st) {
        gfx.reset_draw_counts();
        now += 0.016;
        const EditorAction action = editor_frame(gfx, ed, font, view, input, 0.016f, now);
        gfx.flush();
        benchmark::DoNotOptimize(action.index());
    }
    st.counters["draws"] = static_cast<double>(gfx.draw_counts().draws);
    st.counters["primitives"] = static_cast<double>(gfx.draw_counts().primitives);
}
BENCHMARK(BM_EditorCampaignPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bm
