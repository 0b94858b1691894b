// room_counts: the acting master's tiles per room kind and its mana springs, counted from the map.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/map.h"

namespace bm {

struct Game;

// Recounts `counts` (tiles of each of the 14 room kinds, by room_of_tile) and `springs` (ManaSpring
// tiles) over the tiles owned by the acting master's owner code.
void recount_rooms(Game& game);

// What recount_rooms would count, for every owner code but None at once. Taken in a walk over the
// map that happens anyway, it serves every master of a step while no tile changes kind or owner.
struct RoomCensus {
    std::array<std::array<uint64_t, 14>, side_count> counts{};
    std::array<uint64_t, side_count> springs{};
};

// Room index + 1 of each tile kind byte (0 for no room), and the tally of one tile into a census.
struct RoomCensusTable {
    std::array<uint8_t, 256> room_plus_one{};
};
RoomCensusTable room_census_table();
inline void tally_room_tile(RoomCensus& census, const RoomCensusTable& table, const Tile& t) {
    const size_t owner = static_cast<size_t>(t.o);
    if (owner == 0 || owner >= static_cast<size_t>(side_count)) return;
    const uint8_t room = table.room_plus_one[static_cast<uint8_t>(t.k)];
    if (room != 0) ++census.counts[owner][room - 1u];
    if (t.k == TileKind::ManaSpring) ++census.springs[owner];
}

// The tiles of each room kind as the step's census walk found them, kept per thread. The unit step
// opens them for its searches: no tile becomes a room while units act, so a tile of a room kind that
// passes some test now is among them, and "is there any such tile" needs no walk over the map.
struct RoomTileLists {
    const Tile* base = nullptr;     // the map they were taken on
    size_t size = 0;
    bool taken = false;             // by this step's census walk, not yet used by a unit step
    bool open = false;
    std::array<std::vector<TileIndex>, 14> tiles;
    bool check = false;             // tests: every answer is checked against a walk over the map
    uint64_t disagreements = 0;
};
RoomTileLists& room_tile_lists();

// Starts the lists for a census walk over `tiles`.
void begin_room_tile_lists(std::span<const Tile> tiles);
// Gives each list room for a map of `tiles` tiles ahead of the first census walk.
void reserve_room_tile_lists(size_t tiles);

// Opens the lists for the unit step when this step's census took them on the game's map; closes
// them again, until the next census.
void open_room_tile_lists(const Game& game);
void close_room_tile_lists();

// The tiles of that room kind when the lists are open over `tiles`.
std::optional<std::span<const TileIndex>> listed_room_tiles(std::span<const Tile> tiles, TileKind kind);

// Sets `counts` and `springs` of the acting master from the census; an owner code the census does
// not hold is recounted from the map.
void apply_room_census(Game& game, const RoomCensus& census);

}  // namespace bm
