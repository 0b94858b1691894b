// Benchmark: reading and checking a campaign file of 20 fixed-map missions, about 4 MB (target:
// under 50 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_campaign.h"
#include "campaign/validation.h"

namespace {

// Built once, from the shared document.
const std::string& campaign_text() {
    static const std::string text = [] {
        const bm::CampaignDoc& doc = bm::bench::fixed_map_campaign();
        std::string out = bm::campaign_to_json(doc);
        std::printf("campaign: %zu missions, %zu bytes\n", doc.missions.size(), out.size());
        return out;
    }();
    return text;
}

void BM_ParseAndValidateCampaign(benchmark::State& state) {
    // Fetched before the loop, so building the document and writing it out on the first call is
    // not timed; later runs reuse the string.
    const std::string& text = campaign_text();
    for (auto _ : state) {
        auto doc = bm::parse_campaign(text);
        // On an error the loop is left at once, because there are no missions to check.
        if (!doc) {
            state.SkipWithError(doc.error().c_str());
            break;
        }
        // Timed together with the parse, as is freeing both results when the iteration ends.
        auto problems = bm::validate_campaign(doc->missions);
        benchmark::DoNotOptimize(problems.data());
    }
    state.SetLabel("target: under 50 ms");
    // Each iteration reads the whole text: 10 iterations over 4,000,000 bytes count as 40,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndValidateCampaign)->Unit(benchmark::kMillisecond);

}  // namespace
