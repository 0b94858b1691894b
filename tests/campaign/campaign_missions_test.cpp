// All 30 built-in missions: they start and play on deterministically, no goal is met at the
// start, each goal can be reached on the map as built, and meeting them all wins the mission.
#include "campaign/builtin_missions.h"

#include "campaign/headless_match.h"
#include "campaign/mission_start.h"
#include "model/goals.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "rules/step.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bm {
namespace {

// Checks the goals of the built-in missions from two sides. reachable inspects a freshly started
// match for what a goal asks for, and meet edits a copy of the match into the state in which the
// goal holds. meet does not declare a win itself; step_simulation does that, so a step has to
// follow before the result is read. A separate test plays each mission twice from the same setup
// and compares the outcomes. A goal kind without a case counts as unreachable in reachable and is
// left unmet by meet.
class CampaignMissions : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so this object lives through the whole test body
    // and the matches started in it.
    ScopedMapSize keep_size{64, 64};
};

size_t count_tiles(const Game& game, TileKind kind) {
    return static_cast<size_t>(
        std::count_if(game.map.t.begin(), game.map.t.end(), [&](const Tile& t) { return t.k == kind; }));
}

// Whether the map as built lets the goal be met: what it asks for is on the map.
bool reachable(const Game& game, const Goal& goal) {
    switch (goal.kind) {
    // One shard tile is enough here; the number to take comes from the mission, not from
    // goal.count.
    case GoalKind::Shards: return game.mission->shards > 0 && count_tiles(game, TileKind::Shard) >= 1;
    case GoalKind::Heart: return game.gate_on && game.gate_hp > 0.0f && count_tiles(game, TileKind::Gate) >= 1;
    case GoalKind::KillAll:
        return std::any_of(game.ents.begin(), game.ents.end(), [](const Ent& e) { return e.alive && e.hero; });
    case GoalKind::Loot: {
        // Treasuries held by the player are left out of the sum.
        int64_t gold = 0;
        for (const Tile& t : game.map.t)
            if (t.k == TileKind::Treasury && t.o != Side::Player) gold += t.g;
        return gold >= goal.count;
    }
    case GoalKind::Towers:
        return std::any_of(game.towers.begin(), game.towers.end(), [](const Tower& t) { return t.hero; });
    case GoalKind::Survive:
        // A wave_limit of 0 means no limit. Otherwise the waves must last long enough: a limit of
        // 5 rules out a goal of 6.
        return game.mission->waves && game.gate_on && (game.mission->wave_limit == 0 || game.mission->wave_limit >= goal.count);
    case GoalKind::Rivals:
        return std::any_of(game.rivals.begin(), game.rivals.end(), [](const Rival& r) { return r.alive; });
    case GoalKind::Springs: return count_tiles(game, TileKind::ManaSpring) >= goal.count;
    case GoalKind::Freed:
        return static_cast<uint32_t>(std::count_if(game.ents.begin(), game.ents.end(), [](const Ent& e) {
                   return e.alive && e.chained;
               })) >= goal.count;
    }
    return false;
}

// Makes the goal true by editing the match, as the play would.
void meet(Game& game, const Goal& goal) {
    switch (goal.kind) {
    case GoalKind::Shards: game.shards_taken = game.mission->shards; break;
    case GoalKind::Heart:
        game.gate_hp = 0.0f;
        game.gate_hit_t = game.time;
        break;
    case GoalKind::KillAll:
    case GoalKind::Survive:
        // The heroes stay in the list, dead and without health, rather than being erased. Survive
        // gets its wave number on top of the kills.
        for (Ent& e : game.ents)
            if (e.hero) e.alive = false, e.hp = 0.0f;
        if (goal.kind == GoalKind::Survive) game.wave = goal.count;
        break;
    case GoalKind::Loot: game.loot = static_cast<float>(goal.count); break;
    case GoalKind::Towers:
        // The tiles are cleared first, because the erase below discards the towers and with them
        // the tile indices.
        for (const Tower& t : game.towers)
            if (t.hero) game.map.t[t.tile].k = TileKind::Floor;
        std::erase_if(game.towers, [](const Tower& t) { return t.hero; });
        break;
    case GoalKind::Rivals:
        for (Rival& r : game.rivals) r.alive = false;
        break;
    case GoalKind::Springs: {
        // Claims springs in map order, no more than the goal asks for. Ownership is changed
        // directly on the tiles, so the room counts are rebuilt afterwards.
        uint32_t n = 0;
        for (Tile& t : game.map.t)
            if (t.k == TileKind::ManaSpring && n < goal.count) t.o = Side::Player, ++n;
        recount_rooms(game);
        break;
    }
    case GoalKind::Freed: game.freed = goal.count; break;
    }
}

bool won_message(const Game& game) {
    return std::any_of(game.log.begin(), game.log.end(), [](const LogMessage& m) { return m.key == "msg.mission_won"; });
}

TEST_F(CampaignMissions, EveryGoalIsOpenAtTheStartAndReachable) {
    const std::vector<BuiltinMission> missions = builtin_missions();
    for (size_t i = 0; i < missions.size(); ++i) {
        SCOPED_TRACE(missions[i].key);
        const Game game = start_mission_index(i, std::nullopt, false);
        // With no goals the loop below would pass without checking anything.
        ASSERT_FALSE(game.mission->goals.empty());
        for (const Goal& goal : game.mission->goals) {
            EXPECT_FALSE(goal_met(game, goal.kind, goal.count)) << static_cast<int>(goal.kind);
            EXPECT_TRUE(reachable(game, goal)) << static_cast<int>(goal.kind);
        }
    }
}

TEST_F(CampaignMissions, MeetingEveryGoalWinsAndOneLeftOpenDoesNot) {
    const std::vector<BuiltinMission> missions = builtin_missions();
    for (size_t i = 0; i < missions.size(); ++i) {
        SCOPED_TRACE(missions[i].key);
        const Game start = start_mission_index(i, std::nullopt, false);
        const std::vector<Goal>& goals = start.mission->goals;
        // Runs one past the last index: with two goals, rounds 0 and 1 leave that goal open, and
        // round 2 matches no index, so both are met.
        for (size_t open = 0; open <= goals.size(); ++open) {
            Game game = start;
            // Any message found after the step then comes from the step itself.
            game.log.clear();
            // An open goal must not be met by the edits for the others. Survive's edit also kills
            // the heroes, which is all that KillAll's does, so a mission asking for both would not
            // fit this check.
            for (size_t g = 0; g < goals.size(); ++g)
                if (g != open) meet(game, goals[g]);
            step_simulation(game, {}, 1);
            const bool all = open == goals.size();
            // State 1 is a won match, 0 one still being played.
            EXPECT_EQ(game.state, all ? 1 : 0) << "open goal " << open;
            EXPECT_EQ(won_message(game), all) << "open goal " << open;
        }
    }
}

TEST_F(CampaignMissions, EveryMissionPlaysThreeThousandStepsTheSameTwice) {
    for (uint64_t i = 0; i < 30; ++i) {
        HeadlessMatchSetup setup;
        setup.mission = i;
        setup.steps = 3000;
        const HeadlessMatchResult a = run_headless_match(setup);
        const HeadlessMatchResult b = run_headless_match(setup);
        // Two matches that both stopped early could agree and prove little, so the full length is
        // required as well.
        EXPECT_EQ(a.steps, 3000u);
        EXPECT_EQ(a.hash, b.hash) << i;
        EXPECT_EQ(a.messages, b.messages) << i;
    }
}

}  // namespace
}  // namespace bm
