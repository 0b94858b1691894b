// The lists kept over the map hold, after every step of a long rival match and of a crowded fight,
// what a walk over the whole map finds; writes made between steps, by any code, are followed; and
// a map the ledger does not follow is walked again, even one that took an old map's address.
#include "model/map_ledger.h"

#include "bench/bench_games.h"
#include "campaign/headless_match.h"
#include "model/room_counts.h"
#include "model/tile_watch.h"
#include "model/units.h"
#include "model/unit_kinds.h"
#include "rules/step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace bm {
namespace {

// The ledger's lists as a walk over the map takes them, kept here to check the game's own.
struct Walked {
    RoomCensus census;
    std::array<std::vector<TileIndex>, 14> rooms;
    std::vector<TileIndex> farms;
    std::vector<TileIndex> drawbridges;
    std::vector<TileIndex> cores;
    std::array<std::vector<TileIndex>, side_count> owned;
    std::vector<TileIndex> reinforced_walls;
    std::array<std::vector<TileIndex>, side_count> treasury;
    std::vector<TileIndex> claimed;
    std::vector<TileIndex> stray_gold;
};

Walked walk(const Map& map) {
    Walked w;
    for (TileIndex i = 0; i < map.t.size(); ++i) {
        const Tile& t = map.t[i];
        const size_t owner = static_cast<size_t>(t.o);
        const RoomOfTile room = room_of_tile(t.k);
        if (owner != 0 && owner < static_cast<size_t>(side_count)) {
            if (room.is_room) ++w.census.counts[owner][room.index];
            if (t.k == TileKind::ManaSpring) ++w.census.springs[owner];
        }
        if (room.is_room) w.rooms[room.index].push_back(i);
        if (t.k == TileKind::Farm) w.farms.push_back(i);
        if (t.k == TileKind::Drawbridge) w.drawbridges.push_back(i);
        if (t.k == TileKind::Core) w.cores.push_back(i);
        if (owner != 0 && owner < w.owned.size()) w.owned[owner].push_back(i);
        if (t.k == TileKind::Earth && t.rf && t.o != Side::Hero) w.reinforced_walls.push_back(i);
        if (t.k == TileKind::Treasury && owner < w.treasury.size()) w.treasury[owner].push_back(i);
        if (t.r != 0 || t.b != 0) w.claimed.push_back(i);
        if (t.g != 0 && !holds_ore_or_treasure(t.k)) w.stray_gold.push_back(i);
    }
    return w;
}

// Every list equal to the walk's; the claimed and stray-gold lists may hold more, never less.
void expect_ledger_as_walked(const Map& map, uint64_t step) {
    const MapLedger& ledger = update_map_ledger(map);
    const Walked w = walk(map);
    ASSERT_EQ(ledger.census.counts, w.census.counts) << "step " << step;
    ASSERT_EQ(ledger.census.springs, w.census.springs) << "step " << step;
    ASSERT_EQ(ledger.rooms, w.rooms) << "step " << step;
    ASSERT_EQ(ledger.farms, w.farms) << "step " << step;
    ASSERT_EQ(ledger.drawbridges, w.drawbridges) << "step " << step;
    ASSERT_EQ(ledger.cores, w.cores) << "step " << step;
    for (size_t owner = 0; owner < w.owned.size(); ++owner) {
        std::vector<TileIndex> owned = ledger.owned[owner];
        std::sort(owned.begin(), owned.end());
        ASSERT_EQ(owned, w.owned[owner]) << "step " << step << " owner " << owner;
    }
    ASSERT_EQ(ledger.reinforced_walls, w.reinforced_walls) << "step " << step;
    ASSERT_EQ(ledger.treasury, w.treasury) << "step " << step;
    for (TileIndex i : w.claimed) ASSERT_TRUE(ledger.in_claimed[i]) << "step " << step << " tile " << i;
    for (TileIndex i : w.stray_gold) ASSERT_TRUE(ledger.in_stray_gold[i]) << "step " << step << " tile " << i;
}

void run_checked(HeadlessMatch& match, uint64_t steps) {
    forget_map_ledger();
    const uint64_t retakes = map_ledger().retakes;
    for (uint64_t n = 0; n < steps; ++n) {
        run_headless_steps(match, 1);
        expect_ledger_as_walked(match.game.map, n);
        if (testing::Test::HasFatalFailure()) return;
    }
    // One walk when the match began; every later step moved the lists along.
    EXPECT_EQ(map_ledger().retakes, retakes + 1);
}

TEST(MapLedger, LongRivalMatchKeepsTheWalksLists) {
    HeadlessMatch match = start_headless_match(bench::free_game(256, 256, Opponents::Rivals));
    match.script = opening_script(match.game);
    run_checked(match, 5 * 60 * 50);
    // The match built rooms, farms, treasuries and walls for the lists to follow.
    const Walked w = walk(match.game.map);
    EXPECT_GT(w.farms.size(), 0u);
    EXPECT_GT(w.reinforced_walls.size(), 0u);
    EXPECT_GT(w.treasury[static_cast<size_t>(Side::Player)].size(), 0u);
}

TEST(MapLedger, CrowdedFightKeepsTheWalksLists) {
    HeadlessMatch match = start_headless_match(bench::free_game(128, 128));
    bench::build_crowded_dungeon(match.game, 20);
    bench::place_crowd(match.game, 600, 36.0f);
    run_checked(match, 2000);
}

// Writes between steps, as the editor, a script or a test makes them, are followed.
TEST(MapLedger, FollowsWritesMadeBetweenSteps) {
    HeadlessMatch match = start_headless_match(bench::free_game(64, 64));
    run_headless_steps(match, 2);
    Map& map = match.game.map;
    update_map_ledger(map);
    const uint64_t retakes = map_ledger().retakes;
    const TileIndex a = 10 * map.w + 10, b = 10 * map.w + 11, c = 12 * map.w + 12;
    map.t[a].k = TileKind::Treasury;
    map.t[a].o = Side::Rival1;
    map.t[a].g = 40;
    map.t[b] = map.t[a];               // a whole tile copied in
    map.t[c].k = TileKind::Floor;      // gold where it cannot stay
    map.t[c].g = 7;
    map.t[c].r = 99;
    map.t[c + 1].k = TileKind::Earth;  // a wall reinforced, and a drawbridge built
    map.t[c + 1].rf = true;
    map.t[c + 2].k = TileKind::Drawbridge;
    Tile plain = map.t[a];             // a copy out of the map changes nothing in it
    plain.k = TileKind::Farm;
    expect_ledger_as_walked(map, 0);
    EXPECT_EQ(map_ledger().retakes, retakes);
    // The step's survey takes the stray gold away.
    run_headless_steps(match, 1);
    EXPECT_EQ(map.t[c].g, 0);
    expect_ledger_as_walked(map, 1);
    EXPECT_EQ(map_ledger().retakes, retakes);
}

// Another map, a copy of the followed one, or a new map at the address an old one had: each walked.
TEST(MapLedger, WalksAMapItDoesNotFollow) {
    auto first = std::make_unique<HeadlessMatch>(start_headless_match(bench::free_game(64, 64)));
    run_headless_steps(*first, 1);
    update_map_ledger(first->game.map);
    Game copy = first->game;
    copy.map.t[5].k = TileKind::Lair;
    copy.map.t[5].o = Side::Player;
    expect_ledger_as_walked(copy.map, 0);
    expect_ledger_as_walked(first->game.map, 0);

    // The same tiles in a fresh vector, perhaps at the old address, differing in one tile that was
    // written before the ledger could follow it.
    std::vector<Tile> tiles = first->game.map.t;
    tiles[7].k = TileKind::Farm;
    tiles[7].o = Side::Player;
    first->game.map.t.clear();
    first->game.map.t.shrink_to_fit();
    Map reborn;
    reborn.t = tiles;
    expect_ledger_as_walked(reborn, 0);

    // Too many writes for the watch to keep: walked again.
    update_map_ledger(reborn);
    const uint64_t retakes = map_ledger().retakes;
    for (Tile& t : reborn.t) t.r = 5;
    expect_ledger_as_walked(reborn, 1);
    EXPECT_EQ(map_ledger().retakes, retakes + 1);
}

}  // namespace
}  // namespace bm
