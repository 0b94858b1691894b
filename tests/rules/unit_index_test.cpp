// The unit step's index of where units stand and which slot holds an id answers every nearest-foe,
// nearby hated-kind and by-id lookup as a scan of the whole list would, and the census's lists of room tiles answer
// every "is there a free bed / room tile" as a walk over the map would, and freeing a unit's
// reservations and bed through the list of claimed tiles misses none, in a crowded fight and a long
// rival match.
#include "rules/unit_index.h"

#include "bench/bench_games.h"
#include "campaign/headless_match.h"
#include "model/claim_list.h"
#include "model/room_counts.h"
#include "model/units.h"
#include "rules/creature_traits.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Every lookup of the unit step is checked against the scan while the match runs.
struct Checked {
    Checked() {
        set_unit_index_check(true);
        room_tile_lists().check = true;
        room_tile_lists().disagreements = 0;
        claim_list().check = true;
        claim_list().disagreements = 0;
    }
    ~Checked() {
        set_unit_index_check(false);
        room_tile_lists().check = false;
        claim_list().check = false;
    }
};

uint64_t alive_heroes(const Game& game) {
    uint64_t n = 0;
    for (const Ent& e : game.ents) n += e.alive && e.hero ? 1 : 0;
    return n;
}

TEST(UnitIndex, CrowdedFightAnswersAsTheScan) {
    Checked checked;
    HeadlessMatch match = start_headless_match(bench::free_game(128, 128));
    bench::build_crowded_dungeon(match.game, 20);
    bench::place_crowd(match.game, 600, 36.0f);
    // Heroes among the creatures: foes to look for, fights that push, pull and throw units about.
    bench::place_heroes(match.game, 80, 36.0f);
    ASSERT_GT(alive_heroes(match.game), 40u);
    run_headless_steps(match, 3000);
    EXPECT_EQ(unit_index_disagreements(), 0u);
    EXPECT_EQ(room_tile_lists().disagreements, 0u);
    EXPECT_EQ(claim_list().disagreements, 0u);
    // The fight was fought: heroes fell or creatures did.
    EXPECT_LT(alive_heroes(match.game), 40u);
}

TEST(UnitIndex, LongRivalMatchAnswersAsTheScan) {
    Checked checked;
    HeadlessMatch match = start_headless_match(bench::free_game(256, 256, Opponents::Rivals));
    match.script = opening_script(match.game);
    run_headless_steps(match, 5 * 60 * 50);
    EXPECT_EQ(unit_index_disagreements(), 0u);
    EXPECT_EQ(room_tile_lists().disagreements, 0u);
    EXPECT_EQ(claim_list().disagreements, 0u);
}

// Outside the unit step the lookups scan, and a unit moved between steps is found where it stands.
TEST(UnitIndex, LookupsOutsideTheStepScan) {
    HeadlessMatch match = start_headless_match(bench::free_game(64, 64));
    Game& game = match.game;
    ScopedMapSize size(game.map.w, game.map.h);
    const uint32_t hero = spawn_unit(game, UnitKind::Knight, true, 1, 10.5f, 10.5f);
    open_unit_index(game);
    close_unit_index();
    Ent* found = free_unit(game, hero);
    ASSERT_NE(found, nullptr);
    found->x = 40.5f;
    found->y = 40.5f;
    EXPECT_EQ(nearest_hostile(game, player_side, 41.0f, 41.0f, 4.0f), found);
    EXPECT_EQ(nearest_hostile(game, player_side, 10.5f, 10.5f, 4.0f), nullptr);
}

// A damaged saved game can carry any next id: past the table's limit the index finds units by id
// with the scan, and the step runs without asking for a table of that size.
TEST(UnitIndex, AHugeNextIdIsLookedUpByTheScan) {
    HeadlessMatch match = start_headless_match(bench::free_game(64, 64));
    Game& game = match.game;
    game.next_id = 4'000'000'000u;
    ScopedMapSize size(game.map.w, game.map.h);
    const uint32_t hero = spawn_unit(game, UnitKind::Knight, true, 1, 10.5f, 10.5f);
    EXPECT_EQ(hero, 4'000'000'000u);
    open_unit_index(game);
    Ent* found = free_unit(game, hero);
    close_unit_index();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, hero);
    run_headless_steps(match, 50);
    EXPECT_GT(game.next_id, hero);
}

// A saved game may repeat ids: a fight of creatures and heroes whose every unit is there three
// times, ids and all, finds each unit by id as the scan does (the first alive, unheld one in list
// order), through the index.
TEST(UnitIndex, RepeatedIdsAreFoundAsTheScanFindsThem) {
    Checked checked;
    HeadlessMatch match = start_headless_match(bench::free_game(128, 128));
    bench::build_crowded_dungeon(match.game, 16);
    bench::place_crowd(match.game, 120, 28.0f);
    bench::place_heroes(match.game, 40, 28.0f);
    run_headless_steps(match, 200);  // the fight is on: units hold Attack jobs by id
    const std::vector<Ent> once = match.game.ents;
    for (int copy = 0; copy < 2; ++copy) match.game.ents.insert(match.game.ents.end(), once.begin(), once.end());
    // Through the index, not the scan; a held first copy gives the second.
    open_unit_index(match.game);
    const std::optional<Ent*> first = indexed_free_unit(match.game, once.front().id);
    match.game.ents.front().held = true;
    const std::optional<Ent*> second = indexed_free_unit(match.game, once.front().id);
    close_unit_index();
    match.game.ents.front().held = false;
    ASSERT_TRUE(first.has_value() && second.has_value());
    EXPECT_EQ(*first, &match.game.ents.front());
    EXPECT_EQ(*second, &match.game.ents[once.size()]);
    run_headless_steps(match, 1000);
    EXPECT_EQ(unit_index_disagreements(), 0u);
}

}  // namespace
}  // namespace bm
