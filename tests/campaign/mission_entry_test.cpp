// Mission entry, story pages, the follow-up mission after a win and the branch line.
#include "campaign/mission_entry.h"

#include "model/thread_state.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// A mission with a key and defaults for the rest, so it has no `next` and no branches until a test
// sets them. That is enough here, because follow-ups are looked up by key.
MissionDoc keyed(const std::string& key) {
    MissionDoc m;
    m.key = key;
    return m;
}

// The goal decides whether the branch is met, so the tests need not change the match. BranchDoc
// takes its values as id, goal, title, next, priority, an order that differs from the parameters
// here.
BranchDoc branch(const std::string& id, bool met, std::optional<uint32_t> priority, const std::string& next) {
    // Loot(0) holds in a fresh match, Loot(100) does not.
    return BranchDoc{id, met ? "Loot(0)" : "Loot(100)", "", next, priority};
}

// Each step takes the last winner out of the running, so the whole ranking is seen: higher
// priority first, list order on a tie, and a branch without priority last. A FollowUp holds
// whether there is a mission, its index and the id of the deciding branch.
TEST(NextCampaignMission, TheMetBranchOfHighestPriorityDecides) {
    const Game game;
    std::vector<MissionDoc> missions = {keyed("m1"), keyed("a"), keyed("b"), keyed("c")};
    missions[0].branches = {branch("A", true, 2, "a"), branch("B", true, std::nullopt, "b"),
                            branch("C", true, 2, "c")};
    // A and C both have priority 2, and A stands first in the list.
    EXPECT_EQ(next_campaign_mission(missions, 0, game), (FollowUp{true, 1, "A"}));
    missions[0].branches[0] = branch("A", false, 2, "a");
    EXPECT_EQ(next_campaign_mission(missions, 0, game), (FollowUp{true, 3, "C"}));
    missions[0].branches[2] = branch("C", false, 2, "c");
    EXPECT_EQ(next_campaign_mission(missions, 0, game), (FollowUp{true, 2, "B"}));
    missions[0].branches[1] = branch("B", true, std::nullopt, "nowhere");
    // B still decides although its key names no mission: the result keeps the branch id, has no
    // mission, and does not fall back to the next in the list.
    EXPECT_EQ(next_campaign_mission(missions, 0, game), (FollowUp{false, 0, "B"}));
}

TEST(NextCampaignMission, WithoutAMetBranch) {
    const Game game;
    // The key m2 stands at 1 and at 3, for the lookup by key further down.
    std::vector<MissionDoc> missions = {keyed("m1"), keyed("m2"), keyed("m3"), keyed("m2")};
    EXPECT_EQ(next_campaign_mission(missions, 0, game), (FollowUp{true, 1, std::nullopt}));
    EXPECT_EQ(next_campaign_mission(missions, 3, game), FollowUp{});  // the last one
    // An index outside the list gives an empty result.
    EXPECT_EQ(next_campaign_mission(missions, 9, game), FollowUp{});
    missions[2].next = "m2";  // two missions share the key: the first is taken
    EXPECT_EQ(next_campaign_mission(missions, 2, game), (FollowUp{true, 1, std::nullopt}));
    // Mission 0 led on to index 1 above. Having a branch at all ends that step to the next in the
    // list.
    missions[0].branches = {branch("x", false, std::nullopt, "m3")};
    EXPECT_EQ(next_campaign_mission(missions, 0, game), FollowUp{});  // branches, none met, no next
}

TEST(FormatBranchList, ItemsJoined) {
    // No mission gives no text at all, while a mission without branches gives an empty one.
    EXPECT_FALSE(format_branch_list(nullptr));
    MissionDoc m;
    EXPECT_EQ(format_branch_list(&m), "");
    m.branches = {BranchDoc{"a", "Heart", "", "m2", std::nullopt}};
    EXPECT_EQ(format_branch_list(&m), "a:Heart:m2");
    m.branches[0].priority = 3;
    EXPECT_EQ(format_branch_list(&m), "a:Heart:m2:3");
    m.branches[0] = BranchDoc{"a", "Heart", "Go", "m2", std::nullopt};
    // The title is the fifth part, so a missing priority is written as 0 to keep the title in its
    // place.
    EXPECT_EQ(format_branch_list(&m), "a:Heart:m2:0:Go");
    m.branches = {BranchDoc{"a", "Heart", "", "m2", std::nullopt}, BranchDoc{"b", "Shards", "", "m3", std::nullopt}};
    EXPECT_EQ(format_branch_list(&m), "a:Heart:m2; b:Shards:m3");
}

TEST(MissionStory, BlankStoriesShowNoPage) {
    std::vector<MissionDoc> missions = {keyed("m1")};
    missions[0].title = "T";
    // U+3000 is the wide space of East Asian text, so blank means more than ASCII spaces.
    missions[0].story = " \n\t\u3000";
    EXPECT_FALSE(mission_story(missions, 0));
    missions[0].story = "  Once";
    // The blank test does not trim what is shown: the leading spaces stay.
    EXPECT_EQ(mission_story(missions, 0), (StoryPage{"T", "  Once"}));
    EXPECT_FALSE(mission_story(missions, 1));
}

TEST(EnterCampaignMission, TakesTheCarryOfTheMissionBefore) {
    ScopedMapSize keep_size(64, 64);
    Carry carry;
    carry.gold = 100.0f;
    // Entry i is what mission i left behind, so mission i starts with entry i - 1. Mission 0 does
    // not take entry 0, its own.
    const std::vector<std::optional<Carry>> list = {carry, std::nullopt};
    const MissionEntry first = enter_campaign_mission(0, list);
    EXPECT_EQ(first.game.gold, 2500.0f);  // nothing before the first mission
    const MissionEntry second = enter_campaign_mission(1, list);
    // The carried 100 comes on top of the mission's own gold.
    EXPECT_EQ(second.game.gold, 2600.0f);
    EXPECT_EQ(second.cam, start_camera(second.game.map.core));
    EXPECT_EQ(second.anchor, start_anchor(second.cam));
    EXPECT_EQ(enter_campaign_mission(2, list).game.gold, 3000.0f);  // an absent carry
}

TEST(EnterCustomMission, SinglePlayKeepsRivals) {
    ScopedMapSize keep_size(64, 64);
    MissionDoc m = keyed("m1");
    m.size = {80, 80};
    // By position: rivers, lava, forts, rivals, difficulty, surface. Only the fourth value matters
    // here, asking for one rival.
    m.gen = GenDoc{0, 0, 0, 1, 1, false};
    m.goals = {"Rivals"};
    const MissionEntry entry = enter_custom_mission({m}, 0, 1);
    EXPECT_EQ(entry.game.rivals.size(), 1u);
    EXPECT_EQ(entry.game.mission->goals.size(), 1u);
    // The Core's position is its corner tile, and 1.5 further is the middle of its three tiles.
    EXPECT_EQ(entry.cam.tx, static_cast<float>(entry.game.map.core.x) + 1.5f);
}

}  // namespace
}  // namespace bm
