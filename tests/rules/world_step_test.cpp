// The world step: the sections it owns, and whole free games run headless to their end.
#include "rules/danger_map.h"
#include "rules/world_step.h"

#include "bench/bench_games.h"
#include "campaign/headless_match.h"
#include "base/numeric.h"
#include "base/rng.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "model/units.h"
#include "rules/gate.h"
#include "rules/units.h"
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
    HeadlessMatchSetup setup;
    setup.seed = 5;
    setup.opponents = Opponents::Gate;
    // The seed of 5 is fixed in the setup, so calls with the same cap must give the same match,
    // which the test of the lost game relies on.
    HeadlessMatch match = start_headless_match(setup);
    ScopedMapSize size(match.game.map.w, match.game.map.h);
    while (match.game.state == 0 && match.step < cap) run_headless_steps(match, 500);
    return match;
}

TEST(FreeGame, WithoutThePlayerActingItIsLostToTheWaves) {
    HeadlessMatch a = play_against_the_gate(90000);
    const Game& game = a.game;
    // State 0 is a running match, 1 a won one and 2 a lost one. Asserting 2 also rules out a match
    // that merely ran into the cap, which would still be at 0 and make the checks below
    // meaningless.
    ASSERT_EQ(game.state, 2);
    EXPECT_TRUE(game.rivals.empty());
    EXPECT_EQ(game.core_hp, 0.0f);
    EXPECT_GE(game.wave, 1u);
    EXPECT_TRUE(said(a.messages, "msg.wave"));
    EXPECT_TRUE(said(a.messages, "msg.wave_warn") || said(a.messages, "msg.wave_warn_dir") ||
                said(a.messages, "msg.wave_warn_two"));
    // The batch that holds the end may go on for some steps after it, so a count of exactly one
    // shows that the defeat is not announced again.
    EXPECT_EQ(std::count(a.messages.begin(), a.messages.end(), "msg.defeat"), 1);
    EXPECT_FALSE(said(a.messages, "msg.victory"));

    // The ended match stands still.
    const uint64_t hash = headless_result(a).hash;
    const float time = game.time;
    // The map size set inside play_against_the_gate ended with that function, so it is set again
    // before the match is stepped from here.
    ScopedMapSize size(game.map.w, game.map.h);
    run_headless_steps(a, 50);
    EXPECT_EQ(a.game.time, time);

    // The same seed plays the same match to the same end.
    HeadlessMatch b = play_against_the_gate(90000);
    EXPECT_EQ(b.game.time, time);
    // The messages of a are read after its 50 extra steps, so equality also shows that the ended
    // match added none. The hash and the time were taken before those steps.
    EXPECT_EQ(b.messages, a.messages);
    EXPECT_EQ(headless_result(b).hash, hash);
}

TEST(FreeGame, FellingTheGateWinsIt) {
    HeadlessMatchSetup setup;
    setup.seed = 5;
    setup.opponents = Opponents::Gate;
    HeadlessMatch match = start_headless_match(setup);
    Game& game = match.game;
    ScopedMapSize size(game.map.w, game.map.h);
    run_headless_steps(match, 100);
    const float gx = static_cast<float>(game.map.gate.x), gy = static_cast<float>(game.map.gate.y);
    spawn_unit(game, UnitKind::Paladin, false, 10, gx - 0.5f, gy + 1.5f);
    const size_t striker = game.ents.size() - 1;
    for (;;) {
        attack_gate(game, game.ents[striker]);
        // The gate is tested right after the strike and before any step. The felling strike
        // therefore leaves the match running, and the single step after the loop has to notice the
        // fallen gate and declare the win.
        if (game.gate_hp <= 0.0f) break;
        run_headless_steps(match, 1);
        ASSERT_EQ(game.state, 0) << "the match ended before the gate fell";
    }
    run_headless_steps(match, 1);
    EXPECT_EQ(game.state, 1);
    // The last strike may take the gate below zero. The step that ends the match must not leave a
    // negative value behind.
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
    // The acting side's master is held by the Game itself and the others wait in the list. With
    // side 0 acting again, the one waiting record must be that of side 2; a record of side 0 here
    // would mean the switch back was left out.
    EXPECT_EQ(m.game.masters[0].side, 2);
}

TEST(WorldStep, ASnareCatchesTheFirstWalkingCreatureOnIt) {
    Match m(20, 20);
    m.game.gate_on = false;
    // A tile index is y * width + x, so this is tile (5, 5) with index 105. The second snare, at
    // (7, 7), has index 147 and nobody on it.
    const TileIndex snare = 5 * 20 + 5;
    m.game.snares = {snare, 7 * 20 + 7};
    m.add_unit(UnitKind::Bat, 5.5f, 5.5f);                    // flies over it
    m.add_unit(UnitKind::Knight, 5.5f, 5.5f).hero = true;      // a hero is never caught
    // Both 5.4 and 5.6 lie in tile 5, so the Ogre and the Kobold stand on the same snare. The Ogre
    // comes first in the unit list and is the one to be caught.
    m.add_unit(UnitKind::Ogre, 5.4f, 5.6f);
    m.add_unit(UnitKind::Kobold, 5.6f, 5.4f);
    // Few enough hit points for the snare to kill, so the test can check the bane as well.
    m.game.ents[2].hp = 20.0f;
    m.game.ents[2].name = 0;
    world_step(m.game);
    EXPECT_EQ(m.game.snares, std::vector<TileIndex>{7 * 20 + 7});
    // A unit killed in the step stays in the list, marked as not alive, so the indices used here
    // still point at the units added above.
    ASSERT_EQ(m.game.ents.size(), 4u);
    EXPECT_FALSE(m.game.ents[2].alive);  // the Ogre died of it
    EXPECT_EQ(m.game.ents[2].bane, bane_snare);
    // The snare was spent on the Ogre, so the second walker on the same tile goes free.
    EXPECT_EQ(m.game.ents[3].stun, 0.0f);
    EXPECT_EQ(m.game.ents[1].stun, 0.0f);
    const auto caught = std::find_if(m.game.log.begin(), m.game.log.end(),
                                     [](const LogMessage& l) { return l.key == "msg.snare_caught"; });
    ASSERT_NE(caught, m.game.log.end());
    EXPECT_EQ(caught->args, std::vector<std::string>{"@unit.ogre"});
    // One burst of red sparks, through the effect's preset, not a second one beside it.
    const auto sparks = std::count_if(m.game.particles.begin(), m.game.particles.end(), [](const Particle& p) {
        return p.kind == 2 && p.colour == Rgba{255, 64, 64, 255};
    });
    EXPECT_EQ(sparks, 5);
}

TEST(WorldStep, AGraveRollsOnceAfterSeventyFiveSecondsAndIsGoneAtTwoHundredForty) {
    Match m(20, 20, TileKind::Graveyard);
    m.game.gate_on = false;
    // One step is enough to bring both graves to their limits. The first has not rolled yet and is
    // due; the second, already tried, passes 240 and must go without another roll.
    m.game.graves = {Grave{.tile = 44, .t = 75.0f}, Grave{.tile = 45, .t = 239.99f, .tried = true}};
    size_t revenants = 0;
    world_step(m.game);
    for (const Ent& e : m.game.ents) revenants += e.kind == UnitKind::Revenant ? 1 : 0;
    ASSERT_LE(m.game.graves.size(), 1u);
    // The roll may go either way and both results are accepted. A success uses up the grave, while
    // a failure keeps it with tried set, so that it does not roll again.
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

TEST(WorldStep, AFelledMushroomGrowsBackOnAFreeWoodSpot) {
    Match m(10, 10, TileKind::Floor, Side::None);
    m.game.gate_on = false;
    // On a map 10 wide, 44 is tile (4, 4) and 55 is tile (5, 5). Both timers run out in this one
    // step, so only the state of the spots decides which grows.
    m.game.woodwork.regrow = {TileTimer{44, 0.01f}, TileTimer{55, 0.01f}};
    m.at(5, 5).k = TileKind::Grove;
    m.add_unit(UnitKind::Kobold, 4.5f, 4.5f, neutral_side);  // stands on (4, 4)
    world_step(m.game);
    const Tile& grown = m.at(5, 5);
    EXPECT_EQ(grown.k, TileKind::Mushroom);
    EXPECT_EQ(grown.rs, 1);
    EXPECT_FLOAT_EQ(grown.f, 1.0f);  // growing starts with the next step
    EXPECT_EQ(m.game.woodwork.growing, std::vector<TileIndex>{55});
    ASSERT_EQ(m.game.woodwork.regrow.size(), 1u);  // the occupied spot waits
    EXPECT_EQ(m.game.woodwork.regrow[0].tile, 44u);
    // A blocked spot is not dropped or tried again at once: its timer starts over from about 30.
    EXPECT_NEAR(m.game.woodwork.regrow[0].t, 29.99f, 1e-4f);
    world_step(m.game);
    // The value runs down from 1. At this rate it would take about 15000 steps to reach zero.
    EXPECT_FLOAT_EQ(m.at(5, 5).f, 1.0f - 6.6666667e-5f);
}

TEST(WorldStep, AFallenRivalCoreTakesItsSideOutAndAStandingOneMirrorsItsHitPoints) {
    Match m(30, 30);
    m.game.gate_on = false;
    add_master(m.game, 2, 20, 20);
    add_master(m.game, 3, 5, 20);
    m.game.rivals = {Rival{.side = 2, .core = {20, 20}, .alive = true}, Rival{.side = 3, .core = {5, 20}, .alive = true}};
    // The masters were added in the order of sides 2 and 3, so index 0 is the fallen one. The hit
    // points are set on the masters, not on the rivals, because the step has to carry them over.
    m.game.masters[0].core_hp = 0.0f;
    m.game.masters[1].core_hp = 1234.0f;
    world_step(m.game);
    EXPECT_FALSE(m.game.rivals[0].alive);
    EXPECT_EQ(m.game.out_sides, std::vector<SideIndex>{2});
    EXPECT_TRUE(m.logged("msg.rival1_out"));
    EXPECT_TRUE(m.game.rivals[1].alive);
    // The rival was given no hit points above, so 1234 can only have come from its master.
    EXPECT_FLOAT_EQ(m.game.rivals[1].hp, 1234.0f);
    EXPECT_EQ(m.game.cur_side, 0);
    EXPECT_EQ(m.game.state, 0);  // a rival still stands
}

TEST(WorldStep, AFellowPlayersGiftTopsUpAMasterShortOfGold) {
    Match m(30, 30);
    m.game.gate_on = false;
    m.game.session_mode = 0;
    m.game.all_allied = true;
    m.game.participants = {2};
    add_master(m.game, 2, 20, 20);
    // The gift timer runs out in this step, while the think timer is far from due, which keeps the
    // rival's own decisions out of the gold being checked.
    m.game.rivals = {Rival{.side = 2, .core = {20, 20}, .hp = 2000.0f, .alive = true, .gift_t = 0.01f, .think_t = 100.0f}};
    m.game.gold = 299.0f;
    world_step(m.game);
    // 299 + 400 = 699, the amount the message names below.
    EXPECT_FLOAT_EQ(m.game.gold, 699.0f);
    EXPECT_FLOAT_EQ(m.game.rivals[0].gift_t, 60.0f);
    EXPECT_FLOAT_EQ(waiting_master(m.game, 2)->gold, 1500.0f);
    const auto gift = std::find_if(m.game.log.begin(), m.game.log.end(),
                                   [](const LogMessage& l) { return l.key == "msg.gold_received"; });
    ASSERT_NE(gift, m.game.log.end());
    EXPECT_EQ(gift->args, (std::vector<std::string>{"400", "@net.side2"}));
}

TEST(WorldStep, CaveDwarvesWeakerThanHalfThePlayersArmyGrowALevel) {
    Match m(30, 30);
    m.game.gate_on = false;
    m.game.dwarf_caves = {DwarfCave{.at = {5, 5}}};
    m.game.dwarf_t = 0.01f;
    // The Ogres take indices 0 to 2 in the unit list, so the dwarves added next are 3 to 5, with
    // levels 2, 1 and 1.
    for (int k = 0; k < 3; ++k) spawn_unit(m.game, UnitKind::Ogre, false, 10, 20.0f, 20.0f);
    for (uint32_t level : {2u, 1u, 1u}) {
        Ent& d = m.add_unit(UnitKind::Dwarf, 5.5f, 5.5f, neutral_side, level);
        d.home = MapPoint{5.5f, 5.5f};
        d.max_hp = d.hp = max_hp_at_level(UnitKind::Dwarf, level);
        d.think = 100.0f;
    }
    world_step(m.game);
    EXPECT_FLOAT_EQ(m.game.dwarf_t, 30.0f);
    // Only one dwarf grows each time the timer runs out, and it is not the strongest, so this one
    // keeps its level.
    EXPECT_EQ(m.game.ents[3].level, 2u);
    EXPECT_EQ(m.game.ents[4].level, 2u);  // the first of the weakest
    EXPECT_EQ(m.game.ents[5].level, 1u);
    EXPECT_FLOAT_EQ(m.game.ents[4].max_hp, max_hp_at_level(UnitKind::Dwarf, 2));
}

// The danger map clears only what it marked last time; after every step of a fight between heroes
// and a crowd it is what marking a cleared map gives, and so is a copy of the game stepped on.
TEST(WorldStep, DangerMapIsTheSameAsOneMarkedFromScratch) {
    HeadlessMatch match = start_headless_match(bench::free_game(64, 64));
    bench::build_crowded_dungeon(match.game, 12);
    bench::place_crowd(match.game, 150, 20.0f);
    Game& game = match.game;
    {
        ScopedMapSize size(game.map.w, game.map.h);
        XorShift32 place{99};
        for (int i = 0; i < 30; ++i) {
            const float x = static_cast<float>(game.map.core.x) - 10.0f + 20.0f * rng_real(place);
            const float y = static_cast<float>(game.map.core.y) - 10.0f + 20.0f * rng_real(place);
            if (is_walkable_tile(game.map.t[tile_at(x, y)])) spawn_unit(game, UnitKind::Knight, true, 2, x, y);
        }
    }
    // An independent marking to compare with: it starts from an empty map and keeps nothing
    // between calls, so it cannot hold a stale mark.
    auto from_scratch = [](const Game& g) {
        std::vector<uint8_t> near(g.map.t.size(), 0);
        const int64_t w = static_cast<int64_t>(g.map.w), h = static_cast<int64_t>(g.map.h);
        for (const Ent& e : g.ents) {
            if (!e.alive || e.held || e.captive != 0) continue;
            // A hero is hostile whatever its side. Another unit is hostile if it is not on side 0
            // and not an ally; with all_allied set, sides 2 to 4 count as allies without asking
            // are_allied.
            const bool hostile = e.hero || (e.side != 0 && !(g.all_allied && e.side >= 2 && e.side <= 4) &&
                                            !are_allied(g, 0, e.side));
            if (!hostile) continue;
            // Signed numbers let the square reach below zero near an edge, where unsigned ones
            // would wrap. A unit on tile (0, 0) marks 3 x 3 = 9 tiles instead of the full 25.
            const int64_t ux = to_i32(e.x), uy = to_i32(e.y);
            for (int64_t y = uy - 2; y <= uy + 2; ++y)
                for (int64_t x = ux - 2; x <= ux + 2; ++x)
                    if (x >= 0 && y >= 0 && x < w && y < h) near[static_cast<size_t>(y * w + x)] = 1;
        }
        return near;
    };
    uint64_t marked = 0;
    for (int n = 0; n < 600; ++n) {
        run_headless_steps(match, 1);
        ScopedMapSize size(game.map.w, game.map.h);
        rebuild_danger(game);
        ASSERT_EQ(game.enemy_near, from_scratch(game)) << "step " << n;
        marked += static_cast<uint64_t>(std::count(game.enemy_near.begin(), game.enemy_near.end(), 1));
    }
    // Two empty maps would be equal too, so this makes sure that something was marked during the
    // run.
    EXPECT_GT(marked, 0u);
    // The unit step marks the map in the pass that files the units for their turns: the map it
    // leaves is that of where the units stood when the turns began, step after step.
    {
        ScopedMapSize size(game.map.w, game.map.h);
        for (int n = 0; n < 200; ++n) {
            // Taken before the call, because the units move during their turns and their later
            // positions would give another map.
            const std::vector<uint8_t> before = from_scratch(game);
            update_units(game, true);
            ASSERT_EQ(game.enemy_near, before) << "unit step " << n;
        }
    }
    HeadlessMatch copy = match;
    run_headless_steps(copy, 1);
    ScopedMapSize size(copy.game.map.w, copy.game.map.h);
    rebuild_danger(copy.game);
    EXPECT_EQ(copy.game.enemy_near, from_scratch(copy.game));
    // A hero standing just off the map (a damaged saved game may hold one) still marks the tiles
    // on the map within two of it, and unmarks them when it is back.
    for (const MapPoint at : {MapPoint{30.5f, 9.5f}, MapPoint{12.5f, 40.5f}, MapPoint{50.5f, 20.5f}, MapPoint{3.5f, 3.5f}})
        spawn_unit(copy.game, UnitKind::Knight, true, 2, at.x, at.y);
    // This marks the last hero's tiles while it is still on the map, so the first move below has
    // old marks to clear.
    rebuild_danger(copy.game);
    for (const MapPoint at : {MapPoint{-1.5f, 3.5f}, MapPoint{1.5f, -1.5f}, MapPoint{3.5f, 3.5f}}) {
        Ent& hero = copy.game.ents.back();
        hero.x = at.x;
        hero.y = at.y;
        rebuild_danger(copy.game);
        EXPECT_EQ(copy.game.enemy_near, from_scratch(copy.game)) << at.x << ", " << at.y;
    }
}

}  // namespace
}  // namespace bm
