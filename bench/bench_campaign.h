// bench_campaign: the campaign document of 20 fixed-map missions (about 4 MB as a file) that the
// campaign benchmarks read, check and draw; built once.
#pragma once

#include <string>

#include "campaign/campaign_doc.h"
#include "save/game_json.h"
#include "world/mapgen.h"
#include "world/newgame.h"

namespace bm::bench {

// Each mission keeps a whole saved game as its map, with a few zones, branches and scripts
// around it.
inline const CampaignDoc& fixed_map_campaign() {
    static const CampaignDoc doc = [] {
        CampaignDoc out = new_campaign_doc();
        for (uint32_t i = 0; i < 20; ++i) {
            add_mission(out);
            MissionDoc& m = out.missions.back();
            Game game = new_game(generate_map(i + 1, 186, 186, MapGenOptions{}), i + 1);
            m.map = MapDoc{MapKind::Fixed, game_to_json(game)};
            m.goals = {"Loot(5000)", "KillAll", "Survive(10)"};
            if (i + 1 < 20) m.next = "m" + std::string(i + 2 < 10 ? "0" : "") + std::to_string(i + 2);
            for (int z = 0; z < 8; ++z) {
                ZoneDoc zone;
                zone.name = "zone" + std::to_string(z);
                zone.at = MapPoint{10.5f * static_cast<float>(z), 20.0f};
                zone.radius = 4.0f;
                m.zones.push_back(zone);
            }
            TriggerDoc t;
            t.name = "enter";
            trigger::ZoneEnter k;
            k.zone = "zone1";
            t.kind.t = k;
            t.script = {Block{block::Message{"Welcome"}}};
            m.scripts.triggers.push_back(t);
            m.scripts.start = {Block{block::Message{"Start"}}};
        }
        return out;
    }();
    return doc;
}

}  // namespace bm::bench
