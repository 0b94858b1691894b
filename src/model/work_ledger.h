// work_ledger: during the unit step, what the workers' searches would count by walking the unit
// list again for every worker: the workers of all sides and those claiming, the units lying
// captive with no carrier, and for each tile the workers of each side digging, claiming or
// reinforcing it and the units helping there. It is taken when the unit step begins and kept to the list as it
// changes: the unit taking its turn is out of it until its turn ends, and every place that
// changes another unit's job, life, kind, captivity, position or path during a turn notes that
// unit, which is filed again at the ledger's next look. Outside the step, and for a game it was
// not taken for, callers walk the list. The answers are the walk's own, the first in list order
// among equals included, and no answer or change costs work that grows with a tile's crowd.
#pragma once

#include "model/ent.h"
#include "model/map.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bm {

struct Game;

// The sides a tile's workers are counted by: one each up to the neutral side, one for all above.
inline constexpr size_t ledger_side_buckets = 8;
inline size_t ledger_side_bucket(SideIndex side) { return std::min<size_t>(side, ledger_side_buckets - 1); }

struct WorkLedger {
    const Game* game = nullptr;  // the game served; null while closed
    size_t filed = 0;            // slots filed; later ones are filed at the next look
    TileIndex tiles = 0;         // tiles kept: the map and the row past its end
    uint32_t workers = 0;        // alive, not heroes, of kind Worker
    uint32_t claiming = 0;       // of those, with a Claim job
    uint32_t lying = 0;          // alive, captive where they fell (1) and carried by nobody
    // Per side bucket, kept tiles that are help targets for a worker of it (ledger_help_target).
    std::array<uint32_t, ledger_side_buckets> open_targets{};

    // A kept tile. A map of 2^32 tiles or more is not kept (callers walk), so that a slot is half a
    // cache line: every slot is read twice a step.
    using Tile32 = uint32_t;
    static constexpr Tile32 none = ~Tile32{0};

    // Per slot: what it is filed as.
    struct Slot {
        bool worker = false;
        bool claiming = false;
        bool lying = false;
        bool parked = false;    // out for its turn: keeps its place among its tile's workers, uncounted
        bool standing = false;  // among its Help tile's standing helpers
        bool noted = false;     // changed since it was filed: filed again at the next look
        SideIndex side = 0;     // the unit's side as filed
        Tile32 help = none;     // its Help tile, when alive with a Help job at a kept tile
        Tile32 target = none;   // the tile whose workers it is listed among (its Dig, Claim or Reinforce tile)
        int32_t help_next = -1, help_prev = -1;
        int32_t target_next = -1, target_prev = -1;
    };
    std::vector<Slot> slots;

    // Per kept tile.
    std::vector<uint32_t> help_count;    // units with a Help job there
    std::vector<int32_t> help_head;      // of them, the Workers with no path standing within reach of it
    // Workers digging, claiming or reinforcing it, per side bucket: tile * ledger_side_buckets + bucket.
    std::vector<uint32_t> target_count;
    std::vector<int32_t> target_head;    // those workers, of every side, in ascending slot order
    std::vector<int32_t> target_tail;
    // The tiles given a count or a list since the ledger was taken: closing it clears only those.
    std::vector<uint8_t> touched_mark;
    std::vector<TileIndex> touched;

    std::vector<int32_t> noted;  // slots changed since filed, in the order noted

    bool check = false;  // tests: every answer is also found by walking the list
    uint64_t disagreements = 0;
    uint64_t visits = 0;  // answers given and slots looked at, by the ledger or by walks; tests count work with it
};
WorkLedger& work_ledger();

// Gives the ledger room for `units` slots, written once, so that a match growing to that many
// allocates nothing.
void reserve_work_ledger(size_t units);
// Makes the ledger's tables for a map of `map_w` x `map_h` tiles and `units` units ahead of the
// step that first takes it.
void ready_work_ledger(uint64_t map_w, uint64_t map_h, size_t units);

// Files every unit of `game.ents` as it stands now.
void open_work_ledger(const Game& game);
// The same in three parts, for a pass through the list that files the units in other lists too:
// begin, file every slot once (in any order), then end.
void begin_work_ledger(const Game& game);
void file_in_work_ledger(const Game& game, size_t slot);
void end_work_ledger(const Game& game);
// Drops what was filed (leaving the per-tile lists empty for the next step); callers walk again.
void close_work_ledger();

// The ledger when it serves `game`, with any slots added since filed; nullptr when it does not.
WorkLedger* work_ledger_for(const Game& game);
// The same for a game's unit list.
WorkLedger* work_ledger_for(std::span<const Ent> units);

// A walk of `units` slots that the ledger did not serve, counted with the ledger's visits.
void count_unit_walk(size_t units);

// The unit of `slot` leaves the ledger for its turn, and comes back as it stands after it.
void take_out_for_turn(const Game& game, size_t slot);
void put_back_after_turn(const Game& game, size_t slot);

// Another unit's job, life, kind, captivity, position or path has changed (or is about to, within
// the same change): it is filed again at the ledger's next look. A unit out of the list (the one
// taking its turn) is filed when it goes back.
void note_unit_changed(const Ent& unit);

// Whether `tile`'s per-tile lists are kept (tile jobs beyond them are looked for by walking).
inline bool ledger_keeps(const WorkLedger& ledger, TileIndex tile) { return tile < ledger.tiles; }

// Workers of the side bucket `bucket` dig, claim or reinforce `tile`. Only for kept tiles.
inline uint32_t ledger_workers_at(const WorkLedger& ledger, TileIndex tile, size_t bucket) {
    return ledger.target_count[tile * ledger_side_buckets + bucket];
}

// A help target at `tile` for the side bucket `bucket`: some worker of it digs, claims or
// reinforces the tile and fewer than four units help there. Only for kept tiles.
inline bool ledger_help_target(const WorkLedger& ledger, TileIndex tile, size_t bucket) {
    return ledger_workers_at(ledger, tile, bucket) > 0 && ledger.help_count[tile] < 4;
}

// Whether a worker of `side` digs, claims or reinforces `tile`. Only for kept tiles.
bool ledger_tile_worked(WorkLedger& ledger, TileIndex tile, SideIndex side);

// Of the help targets of `side`, the one that its first worker in list order works among those
// that count for standing on `tile` (the tile itself when it can be stood on, its orthogonal
// neighbours). Each tile's first worker of a side is found from the head of its list, kept in
// slot order; the workers of one tile are nearly always of one side.
std::optional<TileIndex> ledger_help_spot(WorkLedger& ledger, std::span<const Tile> tiles, TileIndex tile,
                                          SideIndex side);

// Units with a Help job at `tile` that are Workers of `side`, have arrived and stand within 1.6 of
// its centre on both axes, counted up to `limit`. Only for kept tiles. Only the helpers filed as
// standing there are looked at: one still walking or out of reach is filed again when that changes.
uint32_t ledger_helpers_near(WorkLedger& ledger, const Game& game, TileIndex tile, uint32_t limit, SideIndex side);

}  // namespace bm
