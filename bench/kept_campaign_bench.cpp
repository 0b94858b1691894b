// Benchmark: what the once-a-second keep of the editor's campaign costs the frame's thread for an
// 8-mission campaign of 192 x 192 painted maps, changed before every look (the worst case: a
// maker typing). The record's text is made and written on the store's writer thread. Target:
// at most 5 ms a look on the frame's thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_saving.h"
#include "save/game_json.h"
#include "shell/app_state.h"
#include "shell/kept_campaign.h"
#include "world/mapgen.h"
#include "world/newgame.h"

namespace bm {
namespace {

constexpr double target_ms = 5.0;

CampaignDoc painted_campaign() {
    CampaignDoc doc = new_campaign_doc();
    for (uint32_t i = 0; i < 8; ++i) {
        add_mission(doc);
        Game game = new_game(generate_map(i + 1, 192, 192, MapGenOptions{}), i + 1);
        doc.missions.back().size = {192, 192};
        doc.missions.back().map = MapDoc{MapKind::Fixed, game_to_json(game)};
    }
    return doc;
}

void BM_KeepEditorCampaign(benchmark::State& st) {
    char folder[] = "/tmp/bm_keep_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        st.SkipWithError("no folder for the store");
        return;
    }
    setenv("BRYNDLEMARCH_DATA", folder, 1);
    SaveWriter writer;
    start_writer(writer);
    KeyValueStore store;
    store.writer = &writer;
    AppState state;
    state.kept_campaign.looked = true;
    state.editor.emplace();
    state.editor->doc = painted_campaign();
    double frame_ms = 0.0;
    size_t looks = 0;
    for (auto _ : st) {
        // A change by the maker since the last look.
        state.editor->doc.name = "Painted " + std::to_string(looks);
        state.now += kept_campaign_period;
        const auto t0 = std::chrono::steady_clock::now();
        keep_editor_campaign(state, store, false);
        frame_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++looks;
        st.PauseTiming();
        wait_for_writes(writer);
        st.ResumeTiming();
    }
    const double per_look = looks ? frame_ms / static_cast<double>(looks) : 0.0;
    st.counters["frame_ms"] = per_look;
    st.counters["target_ms"] = target_ms;
    std::printf("keep of 8 missions of 192 x 192 painted maps: %.2f ms on the frame's thread a look (target %.1f ms)\n",
                per_look, target_ms);
    wait_for_writes(writer);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_KeepEditorCampaign)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace bm
