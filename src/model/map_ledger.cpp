// map_ledger: the kept lists, retaken in one walk or moved along tile by tile.
#include "model/map_ledger.h"

#include <algorithm>

#include "model/tile_watch.h"

namespace bm {
namespace {

// The watch keeps at most this many writes between two updates; past that, a walk is cheaper.
size_t watch_keep(size_t tiles) { return std::max<size_t>(tiles / 8, 1024); }

// The binary search finds the first entry not below `i`, so inserting there keeps the list
// ascending: 5 put into {3, 8} lands before 8. A tile already present is left alone, so a list
// never gains a duplicate here. Entries behind the place shift by one.
void insert_sorted(std::vector<TileIndex>& list, TileIndex i) {
    auto at = std::lower_bound(list.begin(), list.end(), i);
    if (at == list.end() || *at != i) list.insert(at, i);
}

// Relies on the list being sorted, as the binary search would otherwise miss the tile. A tile that
// is not listed changes nothing.
void erase_sorted(std::vector<TileIndex>& list, TileIndex i) {
    auto at = std::lower_bound(list.begin(), list.end(), i);
    if (at != list.end() && *at == i) list.erase(at);
}

// Adds (+1) or takes away (-1) one tile's kind and owner from the census and the lists.
void count_tile(MapLedger& ledger, const RoomCensusTable& table, TileKind k, Side o, TileIndex i, int sign) {
    // The table holds the room index plus one, so 0 can mean "no room" and every use below
    // subtracts 1.
    const uint8_t room = table.room_plus_one[static_cast<uint8_t>(k)];
    const size_t owner = static_cast<size_t>(o);
    const bool add = sign > 0;
    auto step = [add](uint64_t& count) { add ? ++count : --count; };
    // Owner code 0 has no census entry, yet its tiles still enter the room, farm, drawbridge and
    // Core lists below, which take every owner.
    if (owner != 0 && owner < static_cast<size_t>(side_count)) {
        if (room != 0) step(ledger.census.counts[owner][room - 1u]);
        if (k == TileKind::ManaSpring) step(ledger.census.springs[owner]);
    }
    auto put = [&](std::vector<TileIndex>& list) { add ? insert_sorted(list, i) : erase_sorted(list, i); };
    if (room != 0) put(ledger.rooms[room - 1u]);
    if (k == TileKind::Farm) put(ledger.farms);
    if (k == TileKind::Drawbridge) put(ledger.drawbridges);
    if (k == TileKind::Core) put(ledger.cores);
    if (owner != 0 && owner < ledger.owned.size()) {
        std::vector<TileIndex>& list = ledger.owned[owner];
        if (add) {
            // The place is noted before the push, while the list's size is still the index the
            // tile is about to get.
            ledger.owned_at[i] = static_cast<uint32_t>(list.size());
            list.push_back(i);
        } else {
            // Removal without a search or a shift: the last tile moves into the gap. Taking 4 out
            // of {4, 9, 12} reads place 0, puts 12 there, sets `owned_at[12]` to 0 and leaves {12,
            // 9}. If the tile is itself the last one, it is written over itself and then popped.
            // This is why these lists have no order.
            const uint32_t at = ledger.owned_at[i];
            list[at] = list.back();
            ledger.owned_at[list[at]] = at;
            list.pop_back();
        }
    }
    if (k == TileKind::Treasury && owner < ledger.treasury.size()) put(ledger.treasury[owner]);
}

// Only adds. A tile whose claim or gold has gone stays listed until the next retake, so readers
// must check the tile again. The flag per tile keeps it from being listed twice without searching
// the list.
void note_claims_and_gold(MapLedger& ledger, const Tile& t, TileIndex i) {
    if ((t.r != 0 || t.b != 0) && !ledger.in_claimed[i]) {
        ledger.in_claimed[i] = 1;
        ledger.claimed.push_back(i);
    }
    if (t.g != 0 && !holds_ore_or_treasure(t.k) && !ledger.in_stray_gold[i]) {
        ledger.in_stray_gold[i] = 1;
        ledger.stray_gold.push_back(i);
    }
}

// Rebuilds everything from the map, then points the thread's watch at it. Clearing the lists keeps
// their buffers, so a later retake can reuse them.
void retake(MapLedger& ledger, const Map& map) {
    const std::vector<Tile>& tiles = map.t;
    const size_t n = tiles.size();
    const RoomCensusTable table = room_census_table();
    ledger.base = tiles.data();
    ledger.size = n;
    ledger.serial = map.serial.n;
    ledger.kind.assign(n, 0);
    ledger.owner.assign(n, 0);
    ledger.wall.assign(n, 0);
    ledger.census = RoomCensus{};
    for (auto& list : ledger.rooms) list.clear();
    ledger.farms.clear();
    ledger.drawbridges.clear();
    ledger.cores.clear();
    for (auto& list : ledger.owned) list.clear();
    ledger.owned_at.assign(n, 0);
    ledger.reinforced_walls.clear();
    for (auto& list : ledger.treasury) list.clear();
    ledger.claimed.clear();
    ledger.in_claimed.assign(n, 0);
    ledger.stray_gold.clear();
    ledger.in_stray_gold.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Tile& t = tiles[i];
        ledger.kind[i] = static_cast<uint8_t>(t.k);
        ledger.owner[i] = static_cast<uint8_t>(t.o);
        tally_room_tile(ledger.census, table, t);
        const uint8_t room = table.room_plus_one[static_cast<uint8_t>(t.k)];
        const size_t owner = static_cast<size_t>(t.o);
        // Walked in index order, so a push keeps every list sorted.
        if (room != 0) ledger.rooms[room - 1u].push_back(i);
        if (t.k == TileKind::Farm) ledger.farms.push_back(i);
        if (t.k == TileKind::Drawbridge) ledger.drawbridges.push_back(i);
        if (t.k == TileKind::Core) ledger.cores.push_back(i);
        if (owner != 0 && owner < ledger.owned.size()) {
            ledger.owned_at[i] = static_cast<uint32_t>(ledger.owned[owner].size());
            ledger.owned[owner].push_back(i);
        }
        ledger.wall[i] = is_reinforced_wall(t) ? 1 : 0;
        if (ledger.wall[i]) ledger.reinforced_walls.push_back(i);
        if (t.k == TileKind::Treasury && owner < ledger.treasury.size()) ledger.treasury[owner].push_back(i);
        note_claims_and_gold(ledger, t, i);
    }
    // Room for every tile of the map, so that a dungeon spreading through the match never moves its
    // lists (room that is never written costs no memory).
    const auto headroom = [n](std::vector<TileIndex>& list) { list.reserve(n); };
    for (auto& list : ledger.rooms) headroom(list);
    for (auto& list : ledger.owned) headroom(list);
    for (auto& list : ledger.treasury) headroom(list);
    for (std::vector<TileIndex>* list : {&ledger.farms, &ledger.drawbridges, &ledger.cores, &ledger.reinforced_walls,
                                         &ledger.claimed, &ledger.stray_gold})
        headroom(*list);
    ledger.retakes += 1;

    // The walk has already seen every write made so far, so the watch starts with an empty change
    // list. The new epoch is copied into the ledger; `follows` compares the two to tell whether
    // the watch has been turned elsewhere since.
    TileWatch& watch = tile_watch();
    watch.base = reinterpret_cast<const std::byte*>(tiles.data());
    watch.bytes = n * sizeof(Tile);
    watch.tile_bytes = sizeof(Tile);
    watch.epoch += 1;
    watch.overflow = false;
    // A map of 16384 tiles allows 2048 writes; below 8192 tiles the floor of 1024 applies.
    watch.keep = watch_keep(n);
    watch.changed.clear();
    watch.changed.reserve(watch.keep);
    ledger.epoch = watch.epoch;
}

// True only if the ledger, the watch and the map all agree and no write was dropped. Address and
// size alone could match a different map placed in the same memory, so the serial is compared too.
bool follows(const MapLedger& ledger, const Map& map) {
    const TileWatch& watch = tile_watch();
    return ledger.base == map.t.data() && ledger.size == map.t.size() && ledger.serial == map.serial.n &&
           ledger.epoch == watch.epoch && watch.base == reinterpret_cast<const std::byte*>(map.t.data()) &&
           !watch.overflow;
}

}  // namespace

MapLedger& map_ledger() {
    static thread_local MapLedger ledger;
    return ledger;
}

MapLedger& update_map_ledger(const Map& map) {
    MapLedger& ledger = map_ledger();
    if (!follows(ledger, map)) {
        retake(ledger, map);
        return ledger;
    }
    TileWatch& watch = tile_watch();
    if (watch.changed.empty()) return ledger;
    const RoomCensusTable table = room_census_table();
    // A tile may be listed more than once: the first pass brings the ledger to the tile's current
    // state, and later passes find no difference.
    for (TileIndex i : watch.changed) {
        const Tile& t = map.t[i];
        const uint8_t k = static_cast<uint8_t>(t.k);
        const uint8_t o = static_cast<uint8_t>(t.o);
        if (k != ledger.kind[i] || o != ledger.owner[i]) {
            // The old kind and owner must come from the ledger, since the map already holds the
            // new ones. Both calls run before the stored values are overwritten, or the tile would
            // be taken out of the wrong lists.
            count_tile(ledger, table, static_cast<TileKind>(ledger.kind[i]), static_cast<Side>(ledger.owner[i]), i, -1);
            count_tile(ledger, table, t.k, t.o, i, +1);
            ledger.kind[i] = k;
            ledger.owner[i] = o;
        }
        // Compared apart from kind and owner, because a wall can become reinforced while both stay
        // the same.
        const uint8_t wall = is_reinforced_wall(t) ? 1 : 0;
        if (wall != ledger.wall[i]) {
            wall ? insert_sorted(ledger.reinforced_walls, i) : erase_sorted(ledger.reinforced_walls, i);
            ledger.wall[i] = wall;
        }
        note_claims_and_gold(ledger, t, i);
    }
    // The epoch stays as it is, so the ledger goes on following and the next update sees only
    // newer writes.
    watch.changed.clear();
    return ledger;
}

// With no base and a size of 0, `follows` fails for any map that has tiles, which forces a retake.
// The lists keep their old contents until then.
void forget_map_ledger() {
    MapLedger& ledger = map_ledger();
    ledger.base = nullptr;
    ledger.size = 0;
}

}  // namespace bm
