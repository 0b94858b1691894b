// The world step: the sections it owns, and whole free games run headless to their end.
#include "rules/world_step.h"

#include "campaign/headless_match.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "rules/gate.h"
#include "rules_fixture.h"
#include "world/masters.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::Match;

bool said(const std::vector<std::string>& messages, const std::string& key) {
    return std::find(messages.begin(), messages.end(), key) != messages.end();
}

// A free game against the Hero Gate alone, played until it ends or `cap` steps have passed.
HeadlessMatch play_against_the_gate(uint64_t cap) {
    HeadlessMatchSpec spec;
    spec.seed = 5;
    spec.opponents = Opponents::Gate;
    HeadlessMatch match = start_headless_match(spec);
    ScopedMapSize size(match.game.map.w, match.game.map.h);
    while (match.game.state == 0 && match.step < cap) run_headless_steps(match, 500);
    return match;
}

TEST(FreeGame, WithoutThePlayerActingItIsLostToTheWaves) {
    HeadlessMatch a = play_against_the_gate(90000);
    const Game& game = a.game;
    ASSERT_EQ(game.state, 2);
    EXPECT_TRUE(game.rivals.empty());
    EXPECT_EQ(game.core_hp, 0.0f);
    EXPECT_GE(game.wave, 1u);
    EXPECT_TRUE(said(a.messages, "msg.wave"));
    EXPECT_TRUE(said(a.messages, "msg.wave_warn") || said(a.messages, "msg.wave_warn_dir") ||
                said(a.messages, "msg.wave_warn_two"));
    EXPECT_EQ(std::count(a.messages.begin(), a.messages.end(), "msg.defeat"), 1);
    EXPECT_FALSE(said(a.messages, "msg.victory"));

    // The ended match stands still.
    const uint64_t hash = headless_result(a).hash;
    const float time = game.time;
    ScopedMapSize size(game.map.w, game.map.h);
    run_headless_steps(a, 50);
    EXPECT_EQ(a.game.time, time);

    // The same seed plays the same match to the same end.
    HeadlessMatch b = play_against_the_gate(90000);
    EXPECT_EQ(b.game.time, time);
    EXPECT_EQ(b.messages, a.messages);
    EXPECT_EQ(headless_result(b).hash, hash);
}

TEST(FreeGame, FellingTheGateWinsIt) {
    HeadlessMatchSpec spec;
    spec.seed = 5;
    spec.opponents = Opponents::Gate;
    HeadlessMatch match = start_headless_match(spec);
    Game& game = match.game;
    ScopedMapSize size(game.map.w, game.map.h);
    run_headless_steps(match, 100);
    const float gx = static_cast<float>(game.map.gate.x), gy = static_cast<float>(game.map.gate.y);
    spawn_unit(game, UnitKind::Paladin, false, 10, gx - 0.5f, gy + 1.5f);
    const size_t striker = game.ents.size() - 1;
    for (;;) {
        attack_gate(game, game.ents[striker]);
        if (game.gate_hp <= 0.0f) break;
        run_headless_steps(match, 1);
        ASSERT_EQ(game.state, 0) << "the match ended before the gate fell";
    }
    run_headless_steps(match, 1);
    EXPECT_EQ(game.state, 1);
    EXPECT_GE(game.gate_hp, 0.0f);
    EXPECT_EQ(std::count(match.messages.begin(), match.messages.end(), "msg.gate_defenders"), 2);
    EXPECT_EQ(std::count(match.messages.begin(), match.messages.end(), "msg.gate_boss"), 1);
    EXPECT_EQ(match.messages.back(), "msg.victory");
    EXPECT_FALSE(said(match.messages, "msg.defeat"));
}

TEST(WorldStep, ThePlayerActsThroughoutAndTheViewerActsAtTheEnd) {
    Match m(20, 20);
    add_master(m.game, 2, 10, 10);
    switch_master(m.game, 2);  // a co-op partner acting when the step starts
    ASSERT_EQ(m.game.cur_side, 2);
    world_step(m.game);
    EXPECT_EQ(m.game.cur_side, 0);
    EXPECT_EQ(m.game.masters.size(), 1u);
    EXPECT_EQ(m.game.masters[0].side, 2);
}

TEST(WorldStep, ASnareCatchesTheFirstWalkingCreatureOnIt) {
    Match m(20, 20);
    m.game.gate_on = false;
    const TileIndex snare = 5 * 20 + 5;
    m.game.snares = {snare, 7 * 20 + 7};
    m.add_unit(UnitKind::Bat, 5.5f, 5.5f);                    // flies over it
    m.add_unit(UnitKind::Knight, 5.5f, 5.5f).hero = true;      // a hero is never caught
    m.add_unit(UnitKind::Ogre, 5.4f, 5.6f);
    m.add_unit(UnitKind::Kobold, 5.6f, 5.4f);
    m.game.ents[2].hp = 20.0f;
    m.game.ents[2].name = 0;
    world_step(m.game);
    EXPECT_EQ(m.game.snares, std::vector<TileIndex>{7 * 20 + 7});
    ASSERT_EQ(m.game.ents.size(), 4u);
    EXPECT_FALSE(m.game.ents[2].alive);  // the Ogre died of it
    EXPECT_EQ(m.game.ents[2].bane, bane_snare);
    EXPECT_EQ(m.game.ents[3].stun, 0.0f);
    EXPECT_EQ(m.game.ents[1].stun, 0.0f);
    const auto caught = std::find_if(m.game.log.begin(), m.game.log.end(),
                                     [](const LogMessage& l) { return l.key == "msg.snare_caught"; });
    ASSERT_NE(caught, m.game.log.end());
    EXPECT_EQ(caught->args, std::vector<std::string>{"@unit.ogre"});
}

TEST(WorldStep, AGraveRollsOnceAfterSeventyFiveSecondsAndIsGoneAtTwoHundredForty) {
    Match m(20, 20, TileKind::Graveyard);
    m.game.gate_on = false;
    m.game.graves = {Grave{.tile = 44, .t = 75.0f}, Grave{.tile = 45, .t = 239.99f, .tried = true}};
    size_t revenants = 0;
    world_step(m.game);
    for (const Ent& e : m.game.ents) revenants += e.kind == UnitKind::Revenant ? 1 : 0;
    ASSERT_LE(m.game.graves.size(), 1u);
    if (revenants == 1) {
        EXPECT_TRUE(m.game.graves.empty());
        EXPECT_TRUE(m.logged("msg.revenant_rises"));
        EXPECT_FLOAT_EQ(m.game.ents[0].happy, 0.8f);
        EXPECT_EQ(m.game.ents[0].side, 0);
    } else {
        ASSERT_EQ(m.game.graves.size(), 1u);
        EXPECT_TRUE(m.game.graves[0].tried);
        EXPECT_EQ(m.game.graves[0].tile, 44u);
    }
}

}  // namespace
}  // namespace bm
