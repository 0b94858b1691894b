// Benchmark: reading and checking a campaign file of 20 fixed-map missions, about 4 MB (target:
// under 50 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "campaign/campaign_doc.h"
#include "campaign/validation.h"
#include "save/game_json.h"
#include "world/mapgen.h"
#include "world/newgame.h"

namespace {

// Built once: each mission keeps a whole saved game as its map, with a few zones, branches and
// scripts around it.
const std::string& campaign_text() {
    static const std::string text = [] {
        bm::CampaignDoc doc = bm::new_campaign_doc();
        for (uint32_t i = 0; i < 20; ++i) {
            bm::add_mission(doc);
            bm::MissionDoc& m = doc.missions.back();
            bm::Game game = bm::new_game(bm::generate_map(i + 1, 186, 186, bm::MapGenOptions{}), i + 1);
            m.map = bm::MapDoc{bm::MapKind::Fixed, bm::game_to_json(game)};
            m.goals = {"Loot(5000)", "KillAll", "Survive(10)"};
            if (i + 1 < 20) m.next = "m" + std::string(i + 2 < 10 ? "0" : "") + std::to_string(i + 2);
            for (int z = 0; z < 8; ++z) {
                bm::ZoneDoc zone;
                zone.name = "zone" + std::to_string(z);
                zone.at = bm::MapPoint{10.5f * static_cast<float>(z), 20.0f};
                zone.radius = 4.0f;
                m.zones.push_back(zone);
            }
            bm::TriggerDoc t;
            t.name = "enter";
            bm::trigger::ZoneEnter k;
            k.zone = "zone1";
            t.kind.t = k;
            t.script = {bm::Block{bm::block::Message{"Welcome"}}};
            m.scripts.triggers.push_back(t);
            m.scripts.start = {bm::Block{bm::block::Message{"Start"}}};
        }
        std::string out = bm::campaign_to_json(doc);
        std::printf("campaign: %zu missions, %zu bytes\n", doc.missions.size(), out.size());
        return out;
    }();
    return text;
}

void BM_ParseAndValidateCampaign(benchmark::State& state) {
    const std::string& text = campaign_text();
    for (auto _ : state) {
        auto doc = bm::parse_campaign(text);
        if (!doc) {
            state.SkipWithError(doc.error().c_str());
            break;
        }
        auto problems = bm::validate_campaign(doc->missions);
        benchmark::DoNotOptimize(problems.data());
    }
    state.SetLabel("target: under 50 ms");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndValidateCampaign)->Unit(benchmark::kMillisecond);

}  // namespace
