// The demo campaign: its two missions, the zones of the first and its carved den.
#include "campaign/demo_campaign.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "base/lang.h"
#include "campaign/custom_mission.h"
#include "campaign/skirmish.h"
#include "campaign/validation.h"
#include "rules/commands.h"
#include "rules/step.h"
#include "model/thread_state.h"

namespace bm {
namespace {

TEST(DemoMissions, TheirFieldsAndTriggers) {
    select_language("en");
    const MissionDoc a = demo_first_mission();
    const MissionDoc b = demo_second_mission();
    EXPECT_EQ(a.next, std::optional<std::string>{"demo2"});
    EXPECT_FALSE(b.next);
    ASSERT_EQ(a.branches.size(), 1u);
    EXPECT_EQ(a.branches[0].goal, "Loot(2000)");
    std::vector<std::string> names;
    for (const TriggerDoc& t : a.scripts.triggers) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"den_enter", "den_leave", "border", "vault_claimed", "tunnel_dug", "crowd",
                                               "reinforcements", "clock", "knight_falls", "captain_falls", "tower_down",
                                               "rich", "lair", "spell", "slap", "research"}));
    for (const TriggerDoc& t : a.scripts.triggers) EXPECT_TRUE(t.enabled) << t.name;
    EXPECT_EQ(b.map.kind, MapKind::Random);
    EXPECT_TRUE(b.zones.empty());
    ASSERT_EQ(b.scripts.triggers.size(), 1u);
    EXPECT_EQ(b.scripts.triggers[0].name, "half_time");
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

TEST(DemoCampaign, TwoValidMissionsAndTheMapSizeKept) {
    select_language("en");
    set_map_size(100, 90);
    const CampaignDoc doc = demo_campaign();
    EXPECT_EQ(map_size().w, 100u);
    EXPECT_EQ(map_size().h, 90u);
    EXPECT_EQ(doc.name, "Demo: every trigger");
    ASSERT_EQ(doc.missions.size(), 2u);
    EXPECT_EQ(validate_campaign(doc.missions), std::vector<std::string>{});
    EXPECT_EQ(doc.missions[0].map.kind, MapKind::Fixed);
    EXPECT_EQ(doc.missions[0].goals, std::vector<std::string>{"Towers"});
    EXPECT_EQ(doc.missions[0].zones.size(), 5u);
    EXPECT_EQ(doc.missions[1].map.kind, MapKind::Random);
}

// The first mission played by a player who digs the tunnel and the way to the vault, builds a
// lair, casts a spell and slaps a worker; the timers do the rest.
TEST(DemoCampaign, TheFirstMissionsTriggersFireInPlay) {
    select_language("en");
    const CampaignDoc doc = demo_campaign();
    const MissionDoc& m = doc.missions[0];
    Game g = start_custom_mission(m, 0, 4242, false);
    const int32_t cx = g.map.core.x;
    const int32_t cy = g.map.core.y;
    const std::vector<TilePoint>& tunnel = *m.zones[4].tiles;
    const MapPoint vault = *m.zones[0].from;
    const std::string tick = tr("demo.tick");
    int ticks = 0;
    for (int step = 0; step < 50 * 200 && g.state == 0; ++step) {
        // Once the start script has run, as a player would after a look around.
        if (step == 100) {
            // The tunnel and the way to it from the Core's floor, and the way east to the vault.
            queue_command(g, act_with_rect(CommandTag::Dig, TileRect{tunnel.back().x, tunnel.front().y, cx - 1, tunnel.back().y}));
            queue_command(g, act_with_rect(CommandTag::Dig, TileRect{cx + 5, cy - 2, static_cast<int32_t>(vault.x), cy + 2}));
            queue_command(g, act_with_rect(CommandTag::Room, TileRect{cx - 3, cy - 3, cx + 2, cy - 3}, 1));
            queue_command(g, act_with_point(CommandTag::Cast, MapPoint{cx + 1.5f, cy + 1.5f}, 0));
            for (const Ent& e : g.ents) {
                if (e.side == 0 && e.kind == UnitKind::Worker && e.alive) {
                    queue_command(g, act_with_unit(CommandTag::Slap, e.id));
                    break;
                }
            }
        }
        std::vector<Command> commands = std::move(g.commands);
        g.commands.clear();
        step_simulation(g, commands, 1);
        for (const LogMessage& msg : g.log)
            if (!msg.args.empty() && msg.args[0] == tick) ++ticks;
        g.log.clear();
        g.sounds.clear();
    }
    ASSERT_TRUE(g.script);
    std::vector<std::string> seen;
    for (const ScriptLogEntry& e : g.script->log) seen.push_back(e.text);
    for (const char* name : {"tunnel_dug", "vault_claimed", "lair", "spell", "slap", "reinforcements"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name << " in " << ::testing::PrintToString(seen);
    EXPECT_GE(std::count(seen.begin(), seen.end(), "clock"), 4) << ::testing::PrintToString(seen);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace bm
