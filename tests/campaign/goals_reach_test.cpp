// Tests of the goals a mission's map cannot reach: every goal kind, with what the map holds of
// it, in the goal list and in the branches.
#include "campaign/custom_mission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign_doc.h"
#include "campaign/doc_building.h"
#include "campaign/goal_text.h"
#include "save/game_json.h"

namespace bm {
namespace {

// A generated mission's map, as the editor paints it.
Game generated_map() {
    CampaignDoc doc = new_campaign_doc();
    add_mission(doc);
    const KeptMapSize kept;
    return start_custom_mission(doc.missions[0], 0, 0, false);
}

// The map holds exactly `count` tiles of the kind: the others become floor, and floor tiles off
// the edges take it.
void exactly(Game& g, TileKind kind, size_t count) {
    for (Tile& t : g.map.t) {
        if (t.k == kind) t.k = TileKind::Floor;
    }
    for (size_t i = g.map.w * 10; i < g.map.t.size() && count > 0; ++i) {
        Tile& t = g.map.t[i];
        if (t.k == TileKind::Floor && i % g.map.w > 10) {
            t.k = kind;
            --count;
        }
    }
}

void springs(Game& g, size_t count) { exactly(g, TileKind::ManaSpring, count); }
void shards(Game& g, size_t count) { exactly(g, TileKind::Shard, count); }

void no_heroes(Game& g) { std::erase_if(g.ents, [](const Ent& e) { return e.hero; }); }
void no_hero_towers(Game& g) { std::erase_if(g.towers, [](const Tower& t) { return t.hero; }); }

void chained(Game& g, size_t count) {
    std::erase_if(g.ents, [](const Ent& e) { return e.chained; });
    for (Ent& e : g.ents) {
        if (count == 0) break;
        if (e.hero) continue;
        e.chained = true;
        --count;
    }
}

// Vault gold of every side but the player's: the vaults hold `gold` in one tile.
void vaults(Game& g, int32_t gold) {
    bool first = true;
    for (Tile& t : g.map.t) {
        if (t.k != TileKind::Treasury || t.o == Side::Player) continue;
        t.g = first ? gold : 0;
        first = false;
    }
    ASSERT_FALSE(first) << "the map has no vault";
}

MissionDoc on_map(const Game& g, std::vector<std::string> goals) {
    CampaignDoc doc = new_campaign_doc();
    add_mission(doc);
    MissionDoc m = doc.missions[0];
    m.map = MapDoc{MapKind::Fixed, game_to_json(g)};
    m.size = {g.map.w, g.map.h};
    m.goals = goals;
    for (size_t i = 0; i < goals.size(); ++i)
        m.branches.push_back(BranchDoc{"b" + std::to_string(i + 1), goals[i], "", m.key, static_cast<uint32_t>(i + 1)});
    return m;
}

TEST(GoalsOutOfReach, EveryGoalKindIsNamedWithWhatTheMapHolds) {
    struct Case {
        const char* name;
        std::string goal;
        std::function<void(Game&, MissionDoc&)> setup;
        std::optional<uint64_t> held;  // none: the map reaches the goal
    };
    const auto map = [](std::function<void(Game&)> f) { return [f](Game& g, MissionDoc&) { f(g); }; };
    const std::vector<Case> cases = {
        {"free creatures on a map with none chained", "Freed(3)", map([](Game& g) { chained(g, 0); }), 0},
        {"free creatures on a map with two chained", "Freed(3)", map([](Game& g) { chained(g, 2); }), 2},
        {"free creatures on a map with three chained", "Freed(3)", map([](Game& g) { chained(g, 3); }),
         std::nullopt},
        {"three springs on a map with two", "Springs(3)", map([](Game& g) { springs(g, 2); }), 2},
        {"three springs on a map with three", "Springs(3)", map([](Game& g) { springs(g, 3); }), std::nullopt},
        {"shards on a map with none", "Shards", map([](Game& g) { shards(g, 0); }), 0},
        {"shards on a map with one", "Shards", map([](Game& g) { shards(g, 1); }), std::nullopt},
        {"the gate without one", "Heart", map([](Game& g) { g.gate_on = false; g.gate_hp = 0.0f; }), 0},
        {"the gate with one", "Heart", map([](Game& g) { g.gate_on = true; g.gate_hp = 3000.0f; }), std::nullopt},
        {"heroes on a map without", "KillAll", map(no_heroes), 0},
        {"heroes without, waves on", "KillAll",
         [](Game& g, MissionDoc& m) {
             no_heroes(g);
             m.waves = true;
         },
         std::nullopt},
        {"heroes on a map with some", "KillAll", map([](Game&) {}), std::nullopt},
        {"towers on a map without", "Towers", map(no_hero_towers), 0},
        {"towers on a map with some", "Towers", map([](Game&) {}), std::nullopt},
        {"rivals on a map without", "Rivals", map([](Game& g) { g.rivals.clear(); }), 0},
        {"loot beyond the vaults", "Loot(1000)", map([](Game& g) { vaults(g, 900); }), 900},
        {"loot within the vaults", "Loot(900)", map([](Game& g) { vaults(g, 900); }), std::nullopt},
        {"waves without waves", "Survive(5)", map([](Game&) {}), 0},
        {"five waves of three", "Survive(5)", [](Game&, MissionDoc& m) { m.waves = true; m.wave_limit = 3; }, 3},
        {"five waves of no limit", "Survive(5)", [](Game&, MissionDoc& m) { m.waves = true; }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = generated_map();
        MissionDoc edits;
        c.setup(g, edits);
        MissionDoc m = on_map(g, {"Loot(1)", c.goal});
        m.waves = edits.waves;
        m.wave_limit = edits.wave_limit;
        const GoalsOutOfReach out = goals_out_of_reach(m, 0, 0);
        // Left out of the goal list is what the start itself drops from the match it makes.
        bool dropped = false;
        {
            const KeptMapSize kept;
            const Game started = start_custom_mission(m, 0, 0, false);
            const GoalKind kind = parse_goal(c.goal)->kind;
            dropped = std::none_of(started.mission->goals.begin(), started.mission->goals.end(),
                                   [&](const Goal& g) { return g.kind == kind; });
        }
        // The goal is second in the list and in the branches; Loot(1) beside it is reached by any vault.
        std::vector<GoalOutOfReach> expected_goals, expected_branches;
        if (c.held) {
            expected_goals.push_back(GoalOutOfReach{1, *c.held, dropped});
            expected_branches.push_back(GoalOutOfReach{1, *c.held, false});
        } else {
            EXPECT_FALSE(dropped) << "a goal in reach is kept";
        }
        EXPECT_EQ(out.goals, expected_goals);
        EXPECT_EQ(out.branches, expected_branches);
    }
}

// A rival's treasury fills as it plays: loot beyond the vaults is in reach while a rival stands.
TEST(GoalsOutOfReach, ARivalsTreasuryKeepsLootInReach) {
    CampaignDoc doc = new_campaign_doc();
    add_mission(doc);
    doc.missions[0].gen.rivals = 1;
    doc.missions[0].goals = {"Loot(100000)", "Rivals"};
    EXPECT_EQ(goals_out_of_reach(doc.missions[0], 0, 0), GoalsOutOfReach{});
    doc.missions[0].gen.rivals = 0;
    const GoalsOutOfReach out = goals_out_of_reach(doc.missions[0], 0, 0);
    ASSERT_EQ(out.goals.size(), 2u);
    EXPECT_EQ(out.goals[1], (GoalOutOfReach{1, 0, true}));
}

}  // namespace
}  // namespace bm
