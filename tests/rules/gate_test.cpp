// Tests of the Hero Gate: blows, the three stages of defenders, and regeneration.
#include "rules/gate.h"

#include "rules_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::Match;

// Drives the gate by setting its hit points or by landing one blow, then reads the stage, the
// units released and the log. A blow through attack_gate also brings the stage up to date, while
// gate_defenders alone releases whatever the current hit points still owe. The stage is kept in
// the game, so hit points won back cannot earn a second release. This fixture puts the gate at
// tile 10, 10, and keys() lists the messages in the order they were logged.
struct GateMap : Match {
    GateMap() : Match(24, 24) { game.map.gate = TilePoint{10, 10}; }

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const LogMessage& m : game.log) out.push_back(m.key);
        return out;
    }
};

// A limit belongs to the higher stage: 2250 is three quarters of 3000 and already gives stage 1,
// while 2250.01 still gives 0. Below zero the stage stays at 3.
TEST(GateStages, ThresholdsAtThreeQuartersHalfAndAQuarter) {
    const std::pair<float, uint32_t> cases[] = {{3000.0f, 0}, {2250.01f, 0}, {2250.0f, 1}, {1500.0f, 2},
                                               {750.0f, 3},  {700.0f, 3},    {-50.0f, 3}};
    for (auto [hp, stage] : cases) {
        SCOPED_TRACE(hp);
        EXPECT_EQ(gate_stage_for(hp), stage);
    }
}

TEST(GateStages, OneHeavyBlowReleasesEveryMissingStageInOrder) {
    GateMap m;
    m.game.gate_hp = 700.0f;
    gate_defenders(m.game);
    EXPECT_EQ(m.game.gate_stage, 3u);
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"msg.gate_defenders", "msg.gate_defenders", "msg.gate_boss"}));
    ASSERT_GE(m.game.ents.size(), 9u);  // three groups of at least three
    for (const Ent& e : m.game.ents) {
        EXPECT_TRUE(e.hero);
        EXPECT_TRUE(e.guard);
        EXPECT_EQ(e.home, (MapPoint{11.5f, 11.5f}));
        EXPECT_EQ(e.boss, 0);
    }
    // The third group is led by the Paladin, counted apart in its message.
    ASSERT_GE(m.game.log.size(), 2u);
    ASSERT_FALSE(m.game.log[0].args.empty());
    ASSERT_FALSE(m.game.log[1].args.empty());
    const std::string& defenders = m.game.log[0].args[0];
    const std::string& second = m.game.log[1].args[0];
    // Units are appended group by group, so the sizes told by the first two messages add up to the
    // index of the third group's leader; groups of 3 and 3 would give index 6.
    const size_t third_first = std::stoul(defenders) + std::stoul(second);
    ASSERT_LT(third_first, m.game.ents.size());
    EXPECT_EQ(m.game.ents[third_first].kind, UnitKind::Paladin);
    ASSERT_GE(m.game.log.size(), 3u);
    ASSERT_FALSE(m.game.log[2].args.empty());
    EXPECT_EQ(m.game.log[2].args[0], std::to_string(m.game.ents.size() - third_first - 1));
    // Levels: stage i + wave / 3 + 3 at the least.
    EXPECT_GE(m.game.ents[0].level, 3u);
    EXPECT_GE(m.game.ents[third_first].level, 5u);

    // Regenerated hit points never call a stage twice.
    m.game.log.clear();
    m.game.gate_hp = 100.0f;
    gate_defenders(m.game);
    EXPECT_TRUE(m.game.log.empty());
}

TEST(GateBlow, LowersTheGateAndCallsDefendersUnlessTheMissionSaysNo) {
    GateMap m;
    Ent& ogre = m.add_unit(UnitKind::Ogre, 9.0f, 11.0f);
    ogre.level = 1;
    // A blow takes 17 to 23 points (20 times 0.85 to 1.15), so even the weakest leaves 2243 and
    // crosses the limit of 2250.
    m.game.gate_hp = 2260.0f;
    m.game.time = 42.0f;
    attack_gate(m.game, m.game.ents[0]);
    EXPECT_LT(m.game.gate_hp, 2260.0f - 0.85f * 20.0f + 0.01f);
    EXPECT_GT(m.game.gate_hp, 2260.0f - 1.15f * 20.0f - 0.01f);
    EXPECT_FLOAT_EQ(m.game.gate_hit_t, 42.0f);
    EXPECT_FLOAT_EQ(m.game.ents[0].cd, 1.4f);
    EXPECT_EQ(m.game.gate_stage, 1u);
    EXPECT_TRUE(m.logged("hint.gate_attack"));
    EXPECT_TRUE(m.sounded(18));

    GateMap quiet;
    quiet.game.mission = MissionState{.gate_defenders = false, .heart = true};
    quiet.add_unit(UnitKind::Ogre, 9.0f, 11.0f);
    // 100 points would owe all three stages, so an unchanged stage and a single unit show that the
    // mission's flag holds them back.
    quiet.game.gate_hp = 100.0f;
    attack_gate(quiet.game, quiet.game.ents[0]);
    EXPECT_LT(quiet.game.gate_hp, 100.0f);
    EXPECT_EQ(quiet.game.gate_stage, 0u);
    EXPECT_EQ(quiet.game.ents.size(), 1u);
}

TEST(GateRegeneration, EightPointsASecondTenSecondsAfterTheLastHit) {
    Game game;
    game.gate_hp = 1000.0f;
    game.gate_hit_t = 5.0f;
    // Exactly ten seconds after the hit is still too early; the wait must be exceeded.
    game.time = 15.0f;
    regenerate_gate(game);
    EXPECT_FLOAT_EQ(game.gate_hp, 1000.0f);
    game.time = 15.02f;
    regenerate_gate(game);
    EXPECT_FLOAT_EQ(game.gate_hp, 1000.16f);
    game.gate_hp = 2999.9f;
    // The clock has not moved since the last call, yet points are added: a call gives a fixed
    // 0.16, that is 8 times 0.02 seconds, and 2999.9 + 0.16 is cut to 3000.
    regenerate_gate(game);
    EXPECT_FLOAT_EQ(game.gate_hp, 3000.0f);
    // A mission's gate regenerates only when the mission has one.
    game.gate_hp = 1000.0f;
    game.mission = MissionState{};
    regenerate_gate(game);
    EXPECT_FLOAT_EQ(game.gate_hp, 1000.0f);
}

}  // namespace
}  // namespace bm
