// Tests of the room counts: the census of every owner gives what a recount of one owner gives.
#include "model/room_counts.h"

#include "model/game.h"
#include "model/thread_state.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Checks that one pass over the map serves every listed owner as well as a recount for each. The
// tiles are tallied once into a census; then recount_rooms gives the counts and springs of
// game.cur_owner, and apply_room_census must produce the same numbers from the census alone.
TEST(RoomCensus, EachOwnerGetsWhatARecountFinds) {
    Game game;
    game.map.w = 6;
    game.map.h = 3;
    ScopedMapSize size(game.map.w, game.map.h);
    const TileKind kinds[] = {TileKind::Treasury, TileKind::Lair, TileKind::Farm, TileKind::Altar,
                              TileKind::ManaSpring, TileKind::Floor};
    const Side owners[] = {Side::Player, Side::Rival1, Side::Rival3, Side::None, Side::Hero, static_cast<Side>(9)};
    for (size_t y = 0; y < 3; ++y)
        for (size_t x = 0; x < 6; ++x)
            game.map.t.push_back(Tile{.k = kinds[(x + y) % 6], .o = owners[(x * 2 + y) % 6]});

    const RoomCensusTable table = room_census_table();
    RoomCensus census;
    for (const Tile& t : game.map.t) tally_room_tile(census, table, t);

    // Rival2 has no tile on this map, and 9 is not a named side; both must still agree with the
    // recount.
    for (Side owner : {Side::None, Side::Player, Side::Hero, Side::Rival1, Side::Rival2, Side::Rival3,
                       static_cast<Side>(9)}) {
        SCOPED_TRACE(static_cast<int>(owner));
        game.cur_owner = owner;
        recount_rooms(game);
        const auto counts = game.counts;
        const uint64_t springs = game.springs;
        // The map has 18 tiles, so 99 cannot be a true count: a value the census fails to write
        // shows up.
        game.counts.fill(99);
        game.springs = 99;
        apply_room_census(game, census);
        EXPECT_EQ(game.counts, counts);
        EXPECT_EQ(game.springs, springs);
    }
}

}  // namespace
}  // namespace bm
