// A built-in mission copied into a campaign: unique keys, texts, goals and the fixed map.
#include "campaign/mission_template.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "campaign/validation.h"
#include "model/thread_state.h"
#include "save/game_json.h"

namespace bm {
namespace {

// Each copy sees the campaign as it stands so far, so it can avoid the keys already there. The
// finished campaign must then pass validation with no findings.
TEST(MissionTemplate, TheSameMissionThreeTimesGetsThreeKeys) {
    select_language("en");
    std::vector<MissionDoc> campaign;
    for (const char* want : {"m05", "m05_2", "m05_3"}) {
        campaign.push_back(mission_to_campaign_doc(5, campaign));
        EXPECT_EQ(campaign.back().key, want);
    }
    EXPECT_EQ(validate_campaign(campaign), std::vector<std::string>{});
}

TEST(MissionTemplate, TheFirstFreeKeyIsTaken) {
    struct Case {
        std::vector<std::string> existing;
        const char* want;
    };
    // The plain key wins whenever it is free, even if m05_2 exists; otherwise the lowest free
    // number from 2 up is taken, filling gaps. Keys are compared exactly, so neither another case
    // nor a trailing space blocks m05.
    for (const Case& c : {Case{{}, "m05"}, Case{{"m05", "m05_2"}, "m05_3"}, Case{{"m05_2"}, "m05"},
                          Case{{"m05", "m05_3"}, "m05_2"}, Case{{"M05", "m05 "}, "m05"}}) {
        std::vector<MissionDoc> existing;
        for (const std::string& k : c.existing) existing.push_back(MissionDoc{.key = k});
        EXPECT_EQ(unique_mission_key("m05", existing), c.want);
    }
}

TEST(MissionTemplate, TextsGoalsAndMapOfTheBuiltInMission) {
    select_language("en");
    // Sets another size first, so the check further down shows that the copy has set the
    // mission's.
    set_map_size(70, 70);
    const MissionDoc m = mission_to_campaign_doc(5, {});
    EXPECT_EQ(m.title, tr("camp.m05.title"));
    // The parts of the story must be set apart by blank lines, with no " | " left between them.
    EXPECT_EQ(m.story.find(" | "), std::string::npos);
    EXPECT_NE(m.story.find("\n\n"), std::string::npos);
    EXPECT_FALSE(m.next);
    EXPECT_TRUE(m.branches.empty());
    EXPECT_TRUE(m.zones.empty());
    EXPECT_EQ(m.scripts, MissionScripts{});
    EXPECT_EQ(m.pos, (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_EQ(m.gen, (GenDoc{1, 0, 1, 0, 1, false}));
    ASSERT_EQ(m.map.kind, MapKind::Fixed);
    // The fixed map is a whole match stored as JSON text; loading it shows that it can be read
    // back and agrees with the stated size.
    Result<Game> game = game_from_json(m.map.game);
    ASSERT_TRUE(game) << game.error();
    EXPECT_EQ(game->map.w, m.size.first);
    // The map size stays at the mission's.
    EXPECT_EQ(map_size().w, m.size.first);
    // Past the end: the last mission.
    EXPECT_EQ(mission_to_campaign_doc(99, {}).key, "m30");
}

// Shards is written without its number, while the others keep theirs even when it is 0.
TEST(MissionTemplate, GoalStrings) {
    EXPECT_EQ(goal_string(Goal{GoalKind::Shards, 7}), "Shards");
    EXPECT_EQ(goal_string(Goal{GoalKind::Loot, 5000}), "Loot(5000)");
    EXPECT_EQ(goal_string(Goal{GoalKind::Freed, 0}), "Freed(0)");
}

}  // namespace
}  // namespace bm
