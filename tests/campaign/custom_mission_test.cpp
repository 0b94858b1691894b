// Campaign-file mission starts: fixed and generated maps, goals the map supports, scripts, title.
#include "campaign/custom_mission.h"

#include "model/thread_state.h"
#include "rules/research.h"
#include "save/game_json.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bm {
namespace {

// Starts games from small hand-made mission documents and compares the result with what the
// documents ask for. The tests take the document from small_mission, change a few fields and pass
// it to start_custom_mission with a mission index, a run seed and a flag for playing together. Two
// inner stages are also called directly: custom_mission_setup for a game to save as a fixed map,
// and generated_mission_record for the bounds put on the generator's settings.
class CustomMission : public ::testing::Test {
protected:
    // A start changes the map size, which is kept outside Game; gtest builds a new fixture for
    // each test, so none inherits the size of the one before.
    ScopedMapSize keep_size{64, 64};
};

MissionDoc small_mission() {
    MissionDoc d;
    d.key = "m1";
    d.title = "Test";
    d.size = {72, 72};
    d.seed = 5;
    d.gen = GenDoc{};
    return d;
}

TEST_F(CustomMission, GoalsTheMapCannotSupportAreDropped) {
    MissionDoc d = small_mission();
    // Without waves this map has no gate, so Heart and Survive go and Loot(100) alone remains.
    d.goals = {"Heart", "Survive(5)", "Loot(100)"};
    const Game game = start_custom_mission(d, 0, 1, false);
    ASSERT_TRUE(game.mission);
    EXPECT_EQ(game.mission->goals, (std::vector<Goal>{{GoalKind::Loot, 100}}));
    EXPECT_EQ(game.mission->tools, std::vector<bool>(tool_slot_count, true));
    EXPECT_FALSE(game.mission->heart);

    d.waves = true;  // waves bring the gate, and free heroes for KillAll
    // Towers is the one goal dropped here. Those kept stay in the document's order, and a goal
    // written without a number carries 0.
    d.goals = {"Heart", "Survive(5)", "KillAll", "Towers"};
    const Game waves = start_custom_mission(d, 0, 1, false);
    EXPECT_EQ(waves.mission->goals,
              (std::vector<Goal>{{GoalKind::Heart, 0}, {GoalKind::Survive, 5}, {GoalKind::KillAll, 0}}));
    EXPECT_TRUE(waves.mission->gate_defenders);
}

TEST_F(CustomMission, MoneyWavesAndTitle) {
    MissionDoc d = small_mission();
    d.gold = 1234.0f;
    d.first_wave = 77.0f;
    d.time_limit = 600.0f;
    const Game game = start_custom_mission(d, 3, 1, false);
    EXPECT_EQ(game.gold, 1234.0f);
    EXPECT_EQ(game.wave_timer, 77.0f);
    EXPECT_EQ(game.mission->time_limit, 600.0f);
    EXPECT_EQ(game.mission->index, 3u);
    ASSERT_EQ(game.log.size(), 1u);
    EXPECT_EQ(game.log[0].key, "msg.mission_start_custom");
    EXPECT_EQ(game.log[0].args, std::vector<std::string>{"Test"});

    // An empty title suppresses the start message altogether, instead of logging one with an empty
    // argument.
    d.title.clear();
    EXPECT_TRUE(start_custom_mission(d, 3, 1, false).log.empty());
}

TEST_F(CustomMission, ScriptsGetAFreshStateSeededByIndexAndRun) {
    MissionDoc d = small_mission();
    EXPECT_FALSE(start_custom_mission(d, 0, 1, false).script);
    d.scripts.triggers.push_back(TriggerDoc{});
    struct Case {
        uint64_t index;
        uint32_t run_seed;
        uint32_t rng;
    };
    // The generator states are pinned, so a change in how index and run seed are combined fails
    // here. The enabled list has one entry for the one trigger, and started stays false because a
    // start does not run the script.
    for (const Case c : {Case{1, 1, 2654476265u}, Case{0, 4242, 3007215347u}}) {
        const Game game = start_custom_mission(d, c.index, c.run_seed, false);
        ASSERT_TRUE(game.script);
        EXPECT_EQ(game.script->rng.state, c.rng);
        EXPECT_EQ(game.script->enabled.size(), 1u);
        EXPECT_FALSE(game.script->started);
    }
}

TEST_F(CustomMission, AFixedMapPlayedTogetherLosesItsRivalMasters) {
    MissionDoc gen = small_mission();
    gen.size = {96, 96};
    gen.gen.rivals = 2;
    const Game source = custom_mission_setup(gen, 0, 9, false);
    ASSERT_EQ(source.rivals.size(), 2u);

    MissionDoc d = small_mission();
    // The saved game is 96 wide while the document says 72; the saved size wins, as the last check
    // shows.
    d.map = MapDoc{MapKind::Fixed, game_to_json(source)};
    d.goals = {"Rivals", "Loot(10)"};
    const Game solo = start_custom_mission(d, 0, 1, false);
    EXPECT_EQ(solo.rivals.size(), 2u);
    EXPECT_EQ(solo.mission->goals.size(), 2u);

    const Game together = start_custom_mission(d, 0, 1, true);
    EXPECT_TRUE(together.rivals.empty());
    EXPECT_TRUE(together.masters.empty());
    EXPECT_EQ(together.mission->goals, (std::vector<Goal>{{GoalKind::Loot, 10}}));
    for (const Ent& e : together.ents) EXPECT_TRUE(e.hero || (e.side != 2 && e.side != 3));
    size_t cores = 0;
    for (const Tile& t : together.map.t) {
        EXPECT_NE(t.o, Side::Rival1);
        EXPECT_NE(t.o, Side::Rival2);
        // Nine tiles make one core, so a rival core left behind would raise the count.
        cores += t.k == TileKind::Core;
    }
    EXPECT_EQ(cores, 9u);  // the player's own
    EXPECT_EQ(map_size().w, 96u);
}

TEST_F(CustomMission, AnUnreadableFixedMapFallsBackToTheGeneratedOne) {
    MissionDoc d = small_mission();
    // Taken before the map is replaced, with the same index and run seed, so that the two games
    // can be compared whole.
    const Game generated = start_custom_mission(d, 2, 7, false);
    d.map = MapDoc{MapKind::Fixed, "{not a game"};
    EXPECT_EQ(start_custom_mission(d, 2, 7, false), generated);
}

TEST_F(CustomMission, GeneratedSettingsAreBounded) {
    MissionDoc d = small_mission();
    // Rivers asked for as 5 and 4 come back as three plain and two of lava; the two nines become 3
    // forts and 2 rival cores.
    d.gen = GenDoc{5, 4, 9, 9, 7, false};
    d.portals = 99;
    d.treasures = 1000;
    const BuiltinMission m = generated_mission_record(d, 0, 1);
    ASSERT_EQ(m.rivers.size(), 5u);
    EXPECT_EQ(std::count_if(m.rivers.begin(), m.rivers.end(), [](const RiverDesc& r) { return r.lava; }), 2);
    EXPECT_EQ(m.forts.size(), 3u);
    EXPECT_EQ(m.rival_cores.size(), 2u);
    EXPECT_EQ(m.forts[0].garrison, 9u);  // difficulty 7 counts as 2: 2 x 2 + 5
    EXPECT_EQ(m.forts[0].vault_gold, 3000u);
    EXPECT_EQ(m.rival_cores[1].difficulty, 2u);
    EXPECT_EQ(m.portals, 6u);
    EXPECT_EQ(m.treasures, 6u);
    // The plain rivers come first and alternate in direction. Position and crossings are checked
    // as ranges: river 1, for instance, lies from 0.5 to below 0.58.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.rivers[i].vertical, i % 2 == 0);
        EXPECT_GE(m.rivers[i].crossings, 1u);
        EXPECT_LE(m.rivers[i].crossings, 2u);
        EXPECT_GE(m.rivers[i].position, 0.3f + 0.2f * static_cast<float>(i));
        EXPECT_LT(m.rivers[i].position, 0.38f + 0.2f * static_cast<float>(i));
    }
    EXPECT_EQ(m.rivers[3].position, 0.62f);
    EXPECT_FALSE(m.rivers[3].vertical);
    EXPECT_TRUE(m.rivers[4].vertical);
    EXPECT_EQ(generated_mission_record(d, 0, 1), m);
    EXPECT_NE(generated_mission_record(d, 1, 1).seed, generated_mission_record(d, 2, 1).seed);
}

TEST_F(CustomMission, ATinyGeneratedMapLeavesFortsAndCoresOut) {
    MissionDoc d = small_mission();
    d.size = {16, 16};
    d.gen = GenDoc{1, 1, 3, 2, 1, false};
    // Three forts and two rivals are asked for, but 16 by 16 tiles hold none, so Rivals and Shards
    // are dropped with them.
    d.goals = {"Rivals", "Shards", "Loot(5)"};
    const Game game = start_custom_mission(d, 0, 1, false);
    EXPECT_TRUE(game.rivals.empty());
    EXPECT_TRUE(game.towers.empty());
    EXPECT_EQ(game.mission->goals, (std::vector<Goal>{{GoalKind::Loot, 5}}));
}

}  // namespace
}  // namespace bm
