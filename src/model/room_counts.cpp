// room_counts: the acting master's tiles per room kind and its mana springs, counted from the map.
#include "model/room_counts.h"

#include "model/game.h"
#include "model/unit_kinds.h"

namespace bm {

// Counts from zero on each call, so it can be repeated freely. Mana springs are tallied apart from
// the room test.
void recount_rooms(Game& game) {
    game.counts.fill(0);
    game.springs = 0;
    for (const Tile& t : game.map.t) {
        if (t.o != game.cur_owner) continue;
        if (t.k == TileKind::ManaSpring) ++game.springs;
        const RoomOfTile room = room_of_tile(t.k);
        if (room.is_room) ++game.counts[room.index];
    }
}

RoomCensusTable room_census_table() {
    RoomCensusTable table;
    for (int k = 0; k < tile_kind_count; ++k) {
        const RoomOfTile room = room_of_tile(static_cast<TileKind>(k));
        // Stored one higher so that room index 0 differs from "not a room": index 0 becomes 1, and
        // readers subtract it again.
        if (room.is_room) table.room_plus_one[static_cast<size_t>(k)] = static_cast<uint8_t>(room.index + 1);
    }
    return table;
}

RoomTileLists& room_tile_lists() {
    static thread_local RoomTileLists lists;
    return lists;
}

void reserve_room_tile_lists(size_t tiles) {
    // A kind never has more tiles than the map: the list never grows within a match.
    for (std::vector<TileIndex>& list : room_tile_lists().tiles) list.reserve(tiles);
}

// Empties the lists and ties them to this tile array, but leaves them closed: lookups get nothing
// until `open_room_tile_lists` accepts them.
void begin_room_tile_lists(std::span<const Tile> tiles) {
    RoomTileLists& lists = room_tile_lists();
    for (std::vector<TileIndex>& list : lists.tiles) list.clear();
    reserve_room_tile_lists(tiles.size());
    lists.base = tiles.data();
    lists.size = tiles.size();
    lists.taken = true;
    lists.open = false;
}

// Opens only lists begun for this very array; if the game's tiles have moved or changed in number,
// they stay closed.
void open_room_tile_lists(const Game& game) {
    RoomTileLists& lists = room_tile_lists();
    lists.open = lists.taken && lists.base == game.map.t.data() && lists.size == game.map.t.size();
}

void close_room_tile_lists() {
    RoomTileLists& lists = room_tile_lists();
    lists.open = false;
    lists.taken = false;
}

// No value means the caller cannot use the lists and must find the tiles another way; an empty
// span means the room kind has no listed tiles. The span views the thread's own list, so beginning
// new lists invalidates it.
std::optional<std::span<const TileIndex>> listed_room_tiles(std::span<const Tile> tiles, TileKind kind) {
    const RoomTileLists& lists = room_tile_lists();
    if (!lists.open || tiles.data() != lists.base || tiles.size() != lists.size) return std::nullopt;
    const RoomOfTile room = room_of_tile(kind);
    if (!room.is_room) return std::nullopt;
    return std::span<const TileIndex>(lists.tiles[room.index]);
}

void apply_room_census(Game& game, const RoomCensus& census) {
    const size_t owner = static_cast<size_t>(game.cur_owner);
    // The census has no usable entry for owner code 0 or one out of range, so these are counted
    // from the map instead.
    if (owner == 0 || owner >= static_cast<size_t>(side_count)) return recount_rooms(game);
    game.counts = census.counts[owner];
    game.springs = census.springs[owner];
}

}  // namespace bm
