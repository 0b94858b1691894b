// Built-in mission starts: tools by index, the heart, co-op goals, arrivals around the Core.
#include "campaign/mission_start.h"

#include "model/thread_state.h"
#include "rules/research.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bm {
namespace {

// Every start leaves the thread at the new map's size; each test puts the old one back.
class MissionStart : public ::testing::Test {
protected:
    // Its lifetime does the work: the fixture is destroyed after each test body, so the size is
    // restored even when an ASSERT leaves the test early.
    ScopedMapSize keep_size{64, 64};
};

// Goes over the whole map; each comparison adds 1 or 0.
size_t count_kind(const Game& game, TileKind kind) {
    size_t n = 0;
    for (const Tile& t : game.map.t) n += t.k == kind;
    return n;
}

// The mission is taken from the end of the list, but the index is kept as given: 35 stays in the
// match, and the tools are opened by it.
TEST_F(MissionStart, AnIndexPastTheEndBuildsTheLastMissionWithEveryTool) {
    const Game game = start_mission_index(35, std::nullopt, false);
    ASSERT_TRUE(game.mission);
    EXPECT_EQ(game.mission->index, 35u);
    EXPECT_EQ(game.map.w, 176u);
    // The start also sets the thread's map size, which must agree with the map it built.
    EXPECT_EQ(map_size().w, 176u);
    EXPECT_EQ(game.mission->tools, std::vector<bool>(tool_slot_count, true));
    EXPECT_EQ(game.rivals.size(), 2u);
    ASSERT_FALSE(game.log.empty());
    EXPECT_EQ(game.log.back().key, "msg.mission_start");
    // The log gets the language key of the title behind an @, not the translated title.
    EXPECT_EQ(game.log.back().args, std::vector<std::string>{"@camp.m30.title"});
}

TEST_F(MissionStart, TheIndexOpensTheToolsOfItsThresholds) {
    const Game game = start_mission_index(2, std::nullopt, false);
    // Gathers the open slots so that a failure prints the whole list. Slots do not open in slot
    // order: 6, 9 and 10 are still shut while 45 and 46 are open.
    std::vector<size_t> open;
    for (size_t i = 0; i < game.mission->tools.size(); ++i)
        if (game.mission->tools[i]) open.push_back(i);
    EXPECT_EQ(open, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 7, 8, 11, 17, 20, 45, 46}));
    EXPECT_EQ(game.mission->goals, (std::vector<Goal>{{GoalKind::KillAll, 0}}));
    EXPECT_EQ(game.gold, 3000.0f);
}

TEST_F(MissionStart, HeartGateAndFirstWave) {
    const Game m01 = start_mission_index(0, std::nullopt, false);
    EXPECT_EQ(m01.gate_hp, 0.0f);
    EXPECT_FALSE(m01.gate_on);
    EXPECT_FALSE(m01.mission->heart);
    EXPECT_EQ(m01.mission->shards, 1u);
    // The number of shards the mission states must really lie on the map.
    EXPECT_EQ(count_kind(m01, TileKind::Shard), 1u);

    const Game m16 = start_mission_index(21, std::nullopt, false);
    EXPECT_TRUE(m16.gate_on);
    EXPECT_GT(m16.gate_hp, 0.0f);
    EXPECT_TRUE(m16.mission->heart);
    EXPECT_TRUE(m16.mission->gate_defenders);
    EXPECT_EQ(count_kind(m16, TileKind::Gate), 9u);  // the heart stands in its fortress

    const Game m04 = start_mission_index(3, std::nullopt, false);
    // The time comes from the mission itself and is not the 300 that a MissionDoc has by default.
    EXPECT_EQ(m04.wave_timer, 270.0f);
    EXPECT_TRUE(m04.mission->waves);
    EXPECT_EQ(m04.mission->wave_limit, 4u);
}

// With the last argument true the rivals go, and the goals must not wait for them: index 4 is left
// with none, index 29 with the heart alone. The solo start of index 4 at the end shows that its
// rival is missing only because of co-op.
TEST_F(MissionStart, CoopStartsLeaveRivalsOut) {
    const Game m21 = start_mission_index(4, std::nullopt, true);
    EXPECT_TRUE(m21.rivals.empty());
    EXPECT_TRUE(m21.masters.empty());
    EXPECT_TRUE(m21.mission->goals.empty());
    const Game m30 = start_mission_index(29, std::nullopt, true);
    EXPECT_TRUE(m30.rivals.empty());
    EXPECT_EQ(m30.mission->goals, (std::vector<Goal>{{GoalKind::Heart, 0}}));

    const Game solo = start_mission_index(4, std::nullopt, false);
    ASSERT_EQ(solo.rivals.size(), 1u);
    EXPECT_EQ(solo.rivals[0].side, 2u);
    EXPECT_EQ(solo.rivals[0].core, (TilePoint{61, 39}));  // 0.78 x 80 = 62, 0.5 x 80 = 40, minus 1
}

// The mission's own creatures come first and the carried ones after them, on one running count
// around the middle of the Core. Number 1 stands at angle 0.9, about 1.99 along x and 2.51 along y
// from the middle; number 8, the first carried one, is at 7.2, already past a full turn.
TEST_F(MissionStart, StartingAndCarriedCreaturesRingTheCore) {
    Carry carry;
    // Experience of 0, 10, 20, 30 and 40 tells the carried creatures apart, so their order can be
    // checked.
    for (int i = 0; i < 5; ++i) carry.creatures.emplace_back(UnitKind::Spider, 2u, 10.0f * static_cast<float>(i));
    carry.gold = 400.0f;
    carry.rune_free = 2;
    carry.rune_final = 3;
    carry.talents.xp = 55.0f;
    const Game game = start_mission_index(20, carry, false);  // m15: eight creatures of its own
    EXPECT_EQ(game.gold, 5400.0f);
    EXPECT_EQ(game.rune_free, 2u);
    EXPECT_EQ(game.rune_final, 3u);
    EXPECT_EQ(game.talents.xp, 55.0f);

    // Must stop the test here, because the subtraction below would wrap around with fewer than 13
    // units.
    ASSERT_GE(game.ents.size(), 13u);
    // The ring is looked for at the end of the list, so units placed earlier do not matter.
    const size_t first = game.ents.size() - 13;
    const float cx = static_cast<float>(game.map.core.x) + 1.5f, cy = static_cast<float>(game.map.core.y) + 1.5f;
    const UnitKind own[8] = {UnitKind::Ogre, UnitKind::Ogre, UnitKind::Mage, UnitKind::Mage,
                             UnitKind::Spider, UnitKind::Kobold, UnitKind::Kobold, UnitKind::Mage};
    for (size_t k = 0; k < 13; ++k) {
        const Ent& e = game.ents[first + k];
        const float angle = 0.9f * static_cast<float>(k);
        // Compared exactly, so the start must use the same float steps: 0.9 times the number.
        // Adding up 0.9 turn by turn could differ in the last bits.
        EXPECT_EQ(e.x, cx + 3.2f * std::cos(angle)) << k;
        EXPECT_EQ(e.y, cy + 3.2f * std::sin(angle)) << k;
        EXPECT_EQ(e.side, 0u);
        EXPECT_FALSE(e.hero);
        EXPECT_EQ(e.happy, 1.0f);
        EXPECT_EQ(e.kind, k < 8 ? own[k] : UnitKind::Spider) << k;
        EXPECT_EQ(e.xp, k < 8 ? 0.0f : 10.0f * static_cast<float>(k - 8)) << k;
    }
    EXPECT_EQ(game.ents[first].level, 5u);
}

TEST_F(MissionStart, AStoredCarryBringsFiveCreaturesAtLevelsOneToTen) {
    Carry carry;
    // Seven are stored and the first five come along, so 6 and 7 stay behind. Levels are held to 1
    // to 10: 0 becomes 1 and 14 becomes 10.
    for (uint32_t level : {0u, 14u, 3u, 4u, 5u, 6u, 7u}) carry.creatures.emplace_back(UnitKind::Kobold, level, 0.0f);
    const Game game = start_mission_index(0, carry, false);  // m01 has no creatures of its own
    std::vector<uint32_t> levels;
    for (const Ent& e : game.ents)
        if (e.kind == UnitKind::Kobold && e.side == 0 && !e.hero && !e.chained) levels.push_back(e.level);
    EXPECT_EQ(levels, (std::vector<uint32_t>{1, 10, 3, 4, 5}));
}

TEST_F(MissionStart, FortsAndCoresThatDoNotFitAreLeftOut) {
    // A copy, so the shared list keeps its sizes. At its normal size this mission has two rivals
    // and a heart, so whatever is missing below is due to the size alone.
    BuiltinMission m = builtin_missions()[29];
    m.width = 16;  // stated below what a fort or a rival core needs; the generator makes 64
    m.height = 16;
    const Game small = start_builtin_mission(m, 29, std::nullopt, false);
    EXPECT_EQ(small.map.w, 64u);
    EXPECT_TRUE(small.rivals.empty());
    // The heart and the gate flags follow what was really placed, not what the mission asks for.
    EXPECT_FALSE(small.mission->heart);
    EXPECT_FALSE(small.gate_on);
    EXPECT_EQ(count_kind(small, TileKind::Gate), 0u);

    m.width = 400;  // stated beyond the generator's 256: the cores would lie off the map
    m.height = 400;
    const Game large = start_builtin_mission(m, 29, std::nullopt, false);
    EXPECT_EQ(large.map.w, 256u);
    // Places are reckoned from the stated size: a core at 0.78 of 400, for example, would be at
    // 312, beyond the 256 that exist.
    EXPECT_TRUE(large.rivals.empty());
    EXPECT_FALSE(large.mission->heart);
}

TEST_F(MissionStart, TheSameMissionStartsTheSame) {
    // Compares the whole match. One of the two starts runs after the other has changed the
    // thread's map size, so nothing left over may affect the result.
    EXPECT_EQ(start_mission_index(6, std::nullopt, false), start_mission_index(6, std::nullopt, false));
}

}  // namespace
}  // namespace bm
