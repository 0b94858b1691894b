// full_campaign: a campaign that fills every editor page to its longest: four missions with
// 48-character titles, a nine-line briefing, all nine goals and four branches, long zone names,
// a trigger of every kind and a script of many blocks with problems, as the layout checks draw it.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "campaign/campaign_doc.h"
#include "campaign/demo_campaign.h"
#include "editor/goals_tab.h"
#include "editor/scripts_tab.h"

namespace bm::test {

inline const std::string long_zone_name = "the flooded treasure vault behind the old bridge";

inline CampaignDoc full_campaign() {
    CampaignDoc doc = demo_campaign();
    while (doc.missions.size() < 4) add_mission(doc);
    // Four cards two by two, none over another.
    for (size_t i = 0; i < doc.missions.size(); ++i) {
        doc.missions[i].title = "The Long Night of the Broken Soul Core, Part " + std::to_string(i + 1) + "!!";
        doc.missions[i].pos = {static_cast<float>(i % 2) * 260.0f, static_cast<float>(i / 2) * 90.0f};
    }
    MissionDoc& m = doc.missions[0];
    m.story.clear();
    for (int line = 1; line <= 9; ++line)
        m.story += "Line " + std::to_string(line) + " of the briefing, long enough to fill its row of the box.\n";
    m.goals.clear();
    for (std::string_view goal : goal_choices) m.goals.push_back(goal_label(goal, 3));
    m.branches.clear();
    for (uint32_t b = 1; b <= 4; ++b)
        m.branches.push_back(BranchDoc{"b" + std::to_string(b), goal_label("Loot", 3000 * b), "",
                                       doc.missions[b % 4].key, b});
    m.zones = {ZoneDoc{.name = long_zone_name, .shape = "circle", .at = MapPoint{10.0f, 10.0f}, .radius = 3.0f},
               ZoneDoc{.name = long_zone_name + " (second)", .shape = "circle", .at = MapPoint{20.0f, 12.0f},
                       .radius = 2.0f}};
    m.scripts.triggers.clear();
    for (std::string_view kind : TRIGGER_KIND_NAMES) {
        TriggerDoc t;
        t.name = "when the " + std::string(kind) + " happens at the vault";
        t.kind = *default_trigger(kind);
        std::visit(
            [](auto& k) {
                if constexpr (requires { k.zone; }) k.zone = long_zone_name;
                if constexpr (requires { k.kind; }) k.kind = "Chainbreaker";
                if constexpr (requires { k.side; }) k.side = 2;
            },
            t.kind.t);
        t.script = {
            Block{block::Message{"A message long enough to run to the end of its block and past it, surely."}},
            Block{block::Spawn{1, "Knight", Val{val::Num{3}}, Val{val::Num{2}}, Place{place::Zone{"no such zone"}},
                               "Sir Longname the Unyielding"}},
            Block{block::If{Val{val::Cmp{">=", Val{val::Gold{}}, Val{val::Num{5000}}}},
                            {Block{block::Wait{Val{val::Num{10}}}}},
                            {Block{block::Terrain{long_zone_name, "lava"}}}}},
            Block{block::Repeat{Val{val::Num{3}}, {Block{block::Kill{long_zone_name, 1}}}}},
            Block{block::Trigger{"a trigger nobody has", true}},
        };
        m.scripts.triggers.push_back(std::move(t));
    }
    return doc;
}

}  // namespace bm::test
