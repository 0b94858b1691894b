// campaign_missions: fuzzes the mission starts of a campaign file. Every mission a file that
// reads holds starts alone and co-operatively and plays a few steps without a fault.
#include "fuzz/harness.h"

#include "campaign/campaign_doc.h"
#include "campaign/custom_mission.h"
#include "model/thread_state.h"
#include "rules/step.h"

#include <string_view>

namespace {

int run(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bm::Result<bm::CampaignDoc> doc = bm::parse_campaign(text);
    if (!doc) return 0;
    bm::ScopedMapSize keep(64, 64);
    for (size_t i = 0; i < doc->missions.size(); ++i) {
        for (bool together : {false, true}) {
            bm::Game game = bm::start_custom_mission(doc->missions[i], i, 1, together);
            bm::fuzz::require(bm::map_size().w == game.map.w && bm::map_size().h == game.map.h);
            bm::fuzz::require(game.map.t.size() == game.map.w * game.map.h);
            bm::step_simulation(game, {}, 20);
        }
    }
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(campaign_missions, run)
