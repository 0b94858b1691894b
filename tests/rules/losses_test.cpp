// Every way a unit can leave the match, each decided for what the match counts: a creature or imp
// of the player's that dies by any cause, lava and water included, is one lost; one that is given
// away (sacrificed, walked out, taken by the mission's script) is not. A hero counts as fallen
// into water or lava only when it really falls in.
#include "rules/deaths.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/stats.h"
#include "rules/bridges.h"
#include "rules/build_commands.h"
#include "rules/drawbridges.h"
#include "rules/hand.h"
#include "rules/hash.h"
#include "rules/pushing.h"
#include "rules/script_statements.h"
#include "rules/spells.h"
#include "rules/step.h"
#include "script_fixture.h"
#include "world/job_search.h"
#include "model/master_swap.h"
#include "world/masters.h"

namespace bm {
namespace {

using test::ScriptMatch;

float counted(const Game& game, StatKind stat) {
    const size_t k = static_cast<size_t>(stat);
    return game.stats.c.size() > k ? game.stats.c[k] : 0.0f;
}

TileIndex middle(const ScriptMatch& m) { return 2 * m.game.map.w + 2; }

// A 5 x 5 match of the player's floor, a zone over all of it for the script, and the unit in
// its middle at index 0.
struct LossRow {
    const char* what;
    UnitKind kind = UnitKind::Ogre;
    SideIndex side = 0;
    bool hero = false;
    std::function<void(ScriptMatch&)> ground;  // what lies under and around the unit first
    std::function<void(ScriptMatch&)> end;     // what befalls it
    bool alive = false;
    float lost = 0.0f;
    float drowned = 0.0f;
};

struct LossMatch : ScriptMatch {
    explicit LossMatch(const LossRow& row) : ScriptMatch({}, {test::rect_zone("all", 0, 0, 5, 5)}, 5) {
        game.mana = 1000.0f;
        game.gold = 1000.0f;
        Ent& u = add_unit(row.kind, 2.5f, 2.5f, row.hero ? hero_side : row.side);
        u.hero = row.hero;
        if (row.ground) row.ground(*this);
    }
};

void lava_all_round(ScriptMatch& m) {
    for (Tile& t : m.game.map.t) t.k = TileKind::Lava;
}
void water_all_round(ScriptMatch& m) {
    for (Tile& t : m.game.map.t) t.k = TileKind::Water;
}
void floor_under(ScriptMatch& m, TileKind kind, uint8_t rs = 0) {
    Tile& t = m.game.map.t[middle(m)];
    t.k = kind;
    t.o = Side::Player;
    t.rs = rs;
}
void hit(ScriptMatch& m) {
    m.game.ents[0].hp = 0.0f;
    kill_unit(m.game, 0);
}

const LossRow loss_rows[] = {
    {"slain in a fight", UnitKind::Ogre, 0, false, nullptr, hit, false, 1},
    {"an imp slain", UnitKind::Worker, 0, false, nullptr, hit, false, 1},
    {"burnt on a sold lava bridge", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) { floor_under(m, TileKind::LavaBridge); },
     [](ScriptMatch& m) { apply_sell(m.game, TileRect{2, 2, 2, 2}); }, false, 1},
    {"an imp burnt on a sold lava bridge", UnitKind::Worker, 0, false,
     [](ScriptMatch& m) { floor_under(m, TileKind::LavaBridge); },
     [](ScriptMatch& m) { apply_sell(m.game, TileRect{2, 2, 2, 2}); }, false, 1},
    {"drowned when its bridge falls in open water", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) { water_all_round(m); floor_under(m, TileKind::Bridge); },
     [](ScriptMatch& m) { bridge_torn(m.game, middle(m), BridgeFall::Torn); }, false, 1},
    {"steps off a fallen bridge onto the bank", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) { floor_under(m, TileKind::Bridge); },
     [](ScriptMatch& m) { bridge_torn(m.game, middle(m), BridgeFall::Torn); }, true, 0},
    {"burnt down with its bridge", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) { water_all_round(m); floor_under(m, TileKind::Bridge); m.game.ents[0].hp = 0.1f; },
     [](ScriptMatch& m) {
         ignite_bridge_at(m.game, 2.5f, 2.5f);
         for (int i = 0; i < 400 && m.game.ents[0].alive; ++i) update_burning_bridges(m.game);
     },
     false, 1},
    {"burnt on a drawbridge raised over lava", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) { floor_under(m, TileKind::Drawbridge, 4); },
     [](ScriptMatch& m) { set_drawbridge_state(m.game, middle(m), 1); }, false, 1},
    {"steps off a drawbridge raised over water", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) { floor_under(m, TileKind::Drawbridge); },
     [](ScriptMatch& m) { set_drawbridge_state(m.game, middle(m), 1); }, true, 0},
    {"burnt when frozen lava melts", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) {
         lava_all_round(m);
         freeze_lava(m.game, 2.5f, 2.5f, 0.04f);
     },
     [](ScriptMatch& m) {
         for (int i = 0; i < 5; ++i) update_cooled_lava(m.game);
     },
     false, 1},
    {"slapped into lava", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) { m.game.map.t[middle(m) + 1].k = TileKind::Lava; },
     [](ScriptMatch& m) { push_unit(m.game, 0, 1.0f, 0.0f); }, false, 1},
    {"buried by the player's own cave-in", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) { m.game.ents[0].hp = 50.0f; },
     [](ScriptMatch& m) { cast_spell(m.game, Spell::CaveIn, 2.5f, 2.5f); }, false, 1},
    {"sacrificed at the altar", UnitKind::Ogre, 0, false,
     [](ScriptMatch& m) {
         m.game.map.t[0].k = TileKind::Altar;
         m.game.ents[0].held = true;
         m.game.hand = {m.game.ents[0].id};
     },
     [](ScriptMatch& m) { drop_held(m.game, 0.5f, 0.5f); }, false, 0},
    {"walks off with no portal to leave by", UnitKind::Ogre, 0, false, nullptr,
     [](ScriptMatch& m) { path_to_target(m.game, m.game.ents[0]); }, false, 0},
    {"taken by the mission's script", UnitKind::Ogre, 0, false, nullptr,
     [](ScriptMatch& m) { run_statement(m.game, m.script(), Block{block::Kill{"all", -1}}, {}); }, false, 0},
    {"a rival master's creature burnt", UnitKind::Ogre, 2, false,
     [](ScriptMatch& m) { floor_under(m, TileKind::LavaBridge); },
     [](ScriptMatch& m) { burn_unit(m.game, 0); }, false, 0},
    {"a rival master's creature slain", UnitKind::Ogre, 2, false, nullptr, hit, false, 0},
    {"a hero burnt on a raised drawbridge", UnitKind::Knight, 1, true,
     [](ScriptMatch& m) { floor_under(m, TileKind::Drawbridge, 4); },
     [](ScriptMatch& m) { set_drawbridge_state(m.game, middle(m), 1); }, false, 0, 1},
    {"a hero stepping off a raised drawbridge", UnitKind::Knight, 1, true,
     [](ScriptMatch& m) { floor_under(m, TileKind::Drawbridge); },
     [](ScriptMatch& m) { set_drawbridge_state(m.game, middle(m), 1); }, true, 0, 0},
    {"a hero punched into lava", UnitKind::Knight, 1, true,
     [](ScriptMatch& m) { m.game.map.t[middle(m) + 1].k = TileKind::Lava; },
     [](ScriptMatch& m) { push_unit(m.game, 0, 1.0f, 0.0f); }, false, 0, 1},
};

TEST(Losses, EveryWayAUnitLeavesTheMatchCountsAsItsEndDeserves) {
    for (const LossRow& row : loss_rows) {
        SCOPED_TRACE(row.what);
        LossMatch m(row);
        row.end(m);
        EXPECT_EQ(m.game.ents[0].alive, row.alive);
        EXPECT_EQ(counted(m.game, StatKind::Lost), row.lost);
        EXPECT_EQ(counted(m.game, StatKind::Drowned), row.drowned);
    }
}

// A creature lost in lava is remembered in the hall and still leaves no grave, reward or
// experience; counting it changes nothing the match's check value holds.
TEST(Losses, ACreatureBurntIsCountedAndNothingElseChanges) {
    ScriptMatch m({}, {}, 5);
    m.game.map.t[middle(m)].k = TileKind::Lava;
    Ent& u = m.add_unit(UnitKind::Ogre, 2.5f, 2.5f, 0, 4);
    u.name = 11;
    const float gold = m.game.gold;
    burn_unit(m.game, 0);
    const Game& g = m.game;
    ASSERT_EQ(counted(g, StatKind::Lost), 1.0f);
    EXPECT_TRUE(g.graves.empty());
    EXPECT_EQ(g.talents.xp, 0.0f);
    EXPECT_EQ(g.gold, gold);
    ASSERT_EQ(g.hall.size(), 1u);
    EXPECT_EQ(g.hall.back().bane, bane_lava);

    // The same burning with the counter taken out again is the same match, hash and all; and the
    // hash is no blind one: the unit's end changes it, and the match played on from here goes the
    // same way with the count as without it.
    Game without = g;
    without.stats.c[static_cast<size_t>(StatKind::Lost)] = 0.0f;
    EXPECT_EQ(game_state_hash(without), game_state_hash(g));
    Game unburnt = g;
    unburnt.ents[0].alive = true;
    EXPECT_NE(game_state_hash(unburnt), game_state_hash(g)) << "the hash sees the unit's end";
    Game played = g;
    step_simulation(played, {}, 250);
    step_simulation(without, {}, 250);
    EXPECT_GT(played.tick, g.tick);
    EXPECT_EQ(game_state_hash(played), game_state_hash(without));
    EXPECT_EQ(counted(played, StatKind::Lost), 1.0f);
}

// A burning in another master's turn counts for the player without swapping any master in: with
// two rivals waiting and acting in turn, a swap there and back would reorder the waiting masters.
TEST(Losses, APlayersCreatureBurntWhileARivalActsCountsForThePlayerOnly) {
    ScriptMatch m({}, {}, 5);
    add_master(m.game, 2, 0, 0);
    add_master(m.game, 3, 4, 4);
    switch_master(m.game, 3);
    switch_master(m.game, 2);
    ASSERT_EQ(m.game.cur_side, 2);
    ASSERT_EQ(m.game.masters.size(), 2u);
    ASSERT_EQ(m.game.masters.front().side, 0) << "the player waits first, not last";
    m.game.map.t[middle(m)].k = TileKind::Lava;
    m.add_unit(UnitKind::Kobold, 2.5f, 2.5f, 0);
    const std::vector<MasterState> masters = m.game.masters;
    const uint64_t hash = game_state_hash(m.game);
    burn_unit(m.game, 0);
    EXPECT_EQ(counted(m.game, StatKind::Lost), 1.0f);
    EXPECT_EQ(m.game.cur_side, 2);
    EXPECT_EQ(m.game.masters, masters);
    m.game.ents[0].alive = true;
    EXPECT_EQ(game_state_hash(m.game), hash) << "only the unit and the counter changed";
}

}  // namespace
}  // namespace bm
