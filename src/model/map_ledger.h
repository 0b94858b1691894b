// map_ledger: lists kept over the match's map from one step to the next, so that the step looks at
// the tiles that changed rather than at every tile: the room census of every owner, the tiles of
// each room kind, the farms, the drawbridges, the Cores, every owner's tiles, the reinforced Earth
// walls, each owner's Treasury tiles, the claimed tiles, and the tiles left holding gold they
// cannot keep. Lists are in tile index order, as a walk over the map finds them.
//
// The ledger follows the tile writes the tile watch records. It serves one map per thread; asked
// about another, or after more writes than the watch keeps, it retakes everything in one walk.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/map.h"
#include "model/room_counts.h"

namespace bm {

// Tile kinds that keep a gold count: ore veins and Treasury piles.
inline bool holds_ore_or_treasure(TileKind k) {
    return k == TileKind::Gold || k == TileKind::Treasury || k == TileKind::Silver || k == TileKind::Ruby ||
           k == TileKind::Diamond;
}

// A reinforced Earth wall that reinforces its corners: not the heroes'.
inline bool is_reinforced_wall(const Tile& t) { return t.k == TileKind::Earth && t.rf && t.o != Side::Hero; }

struct MapLedger {
    // Which map, and since when it is followed.
    const Tile* base = nullptr;
    size_t size = 0;
    uint64_t serial = 0;
    uint64_t epoch = 0;

    std::vector<uint8_t> kind;     // each tile's kind, owner and reinforced wall as last counted
    std::vector<uint8_t> owner;
    std::vector<uint8_t> wall;
    RoomCensus census;
    std::array<std::vector<TileIndex>, 14> rooms;             // by room index, every owner
    std::vector<TileIndex> farms;                             // every owner
    std::vector<TileIndex> drawbridges;                       // every owner
    std::vector<TileIndex> cores;                             // every owner
    // The tiles of each owner code but None, in no order; `owned_at` is each tile's place in its list.
    std::array<std::vector<TileIndex>, side_count> owned;
    std::vector<uint32_t> owned_at;
    std::vector<TileIndex> reinforced_walls;  // reinforced Earth not owned by the heroes
    std::array<std::vector<TileIndex>, side_count> treasury;  // by owner code
    std::vector<TileIndex> claimed;     // tiles with a reservation or bed owner; may hold stale ones
    std::vector<uint8_t> in_claimed;
    std::vector<TileIndex> stray_gold;  // tiles seen holding gold their kind cannot keep; may be stale
    std::vector<uint8_t> in_stray_gold;
    uint64_t retakes = 0;               // whole-map walks, for tests and benchmarks
};

MapLedger& map_ledger();

// Brings the ledger up to date with `map`'s tiles: the changed tiles only when it already follows
// this map, else a walk over all of them (and the tile watch turns to this map).
MapLedger& update_map_ledger(const Map& map);

// Drops what the ledger knows: the next update walks the map.
void forget_map_ledger();

}  // namespace bm
