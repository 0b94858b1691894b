// work_ledger: counts and per-tile lists of slots, kept as units are filed and unfiled. Kept per
// thread and reused, so taking it each step allocates nothing once grown.
//
// A tile's workers are listed in ascending slot order, so its first worker is the list's head
// and any of them leaves in constant time; they are counted per side, so that whether a side's
// worker works a tile is known at once. The unit taking its turn stays in its place, parked,
// and is counted again when it comes back to the same tile; a worker that takes a new tile is
// placed by walking that tile's list from its end, which happens only when it reserves the tile
// (a tile reserved by another is never taken), so at most about once a tile a step.
#include "model/work_ledger.h"

#include "base/first_touch.h"
#include "model/game.h"
#include "model/thread_state.h"

#include <algorithm>
#include <cmath>

namespace bm {
namespace {

using Slot = WorkLedger::Slot;
constexpr int32_t no_slot = -1;

bool is_worker(const Ent& e) { return e.alive && !e.hero && e.kind == UnitKind::Worker; }

bool works_tile(const Job& job) {
    return job.kind == JobKind::Dig || job.kind == JobKind::Claim || job.kind == JobKind::Reinforce;
}

// A helper that counts for the work at `tile`: a Worker that has arrived and stands within 1.6
// of the tile's centre on both axes.
bool helps_at(const Ent& e, TileIndex tile) {
    const MapPoint c = tile_center(tile);
    return e.kind == UnitKind::Worker && e.path.empty() && std::fabs(e.x - c.x) < 1.6f && std::fabs(e.y - c.y) < 1.6f;
}

// What a unit record is filed as.
Slot slot_for(const WorkLedger& ledger, const Ent& e) {
    Slot s;
    s.side = e.side;
    s.worker = is_worker(e);
    s.claiming = s.worker && e.job.kind == JobKind::Claim;
    s.lying = e.alive && e.captive == 1 && e.carrier == 0;
    if (e.alive && e.job.kind == JobKind::Help && e.job.target < ledger.tiles) {
        s.help = static_cast<WorkLedger::Tile32>(e.job.target);
        s.standing = helps_at(e, s.help);
    }
    if (s.worker && works_tile(e.job) && e.job.target < ledger.tiles)
        s.target = static_cast<WorkLedger::Tile32>(e.job.target);
    return s;
}

// The side buckets for which `tile` is a help target, one bit each.
uint32_t open_buckets(const WorkLedger& l, TileIndex tile) {
    if (l.help_count[tile] >= 4) return 0;
    uint32_t bits = 0;
    for (size_t b = 0; b < ledger_side_buckets; ++b)
        if (ledger_workers_at(l, tile, b) > 0) bits |= 1u << b;
    return bits;
}

// Keeps the counts of open help targets over a change of `tile`'s counts.
struct OpenCount {
    WorkLedger& l;
    TileIndex tile;
    uint32_t was;
    OpenCount(WorkLedger& ledger, TileIndex t) : l(ledger), tile(t), was(open_buckets(ledger, t)) {}
    ~OpenCount() {
        const uint32_t now = open_buckets(l, tile);
        for (uint32_t changed = now ^ was; changed != 0; changed &= changed - 1) {
            const auto b = static_cast<size_t>(__builtin_ctz(changed));
            (now >> b & 1u) != 0 ? ++l.open_targets[b] : --l.open_targets[b];
        }
    }
};

uint32_t& workers_at(WorkLedger& l, TileIndex tile, SideIndex side) {
    return l.target_count[tile * ledger_side_buckets + ledger_side_bucket(side)];
}

Slot& slot_at(WorkLedger& l, int32_t slot) { return l.slots[static_cast<size_t>(slot)]; }

void touch(WorkLedger& l, TileIndex tile) {
    if (l.touched_mark[tile] != 0) return;
    l.touched_mark[tile] = 1;
    l.touched.push_back(tile);
}

// A tile's standing helpers: in no order, as only their number is asked.
void link_helper(WorkLedger& l, int32_t slot, TileIndex tile) {
    Slot& s = slot_at(l, slot);
    s.standing = true;
    s.help_prev = no_slot;
    s.help_next = l.help_head[tile];
    if (s.help_next != no_slot) slot_at(l, s.help_next).help_prev = slot;
    l.help_head[tile] = slot;
}

void unlink_helper(WorkLedger& l, int32_t slot) {
    Slot& s = slot_at(l, slot);
    if (s.help_prev != no_slot) slot_at(l, s.help_prev).help_next = s.help_next;
    else l.help_head[s.help] = s.help_next;
    if (s.help_next != no_slot) slot_at(l, s.help_next).help_prev = s.help_prev;
    s.standing = false;
}

// A tile's workers in ascending slot order. Slots filed in list order, and units added at the
// list's end, go to the end at once.
void link_worker(WorkLedger& l, int32_t slot, TileIndex tile) {
    Slot& s = slot_at(l, slot);
    s.target = tile;
    int32_t before = l.target_tail[tile];  // the slot it follows
    // Slots filed from the last down go to the list's head at once.
    if (l.target_head[tile] != no_slot && l.target_head[tile] > slot) before = no_slot;
    while (before != no_slot && before > slot) {
        ++l.visits;
        before = slot_at(l, before).target_prev;
    }
    const int32_t after = before == no_slot ? l.target_head[tile] : slot_at(l, before).target_next;
    s.target_prev = before;
    s.target_next = after;
    if (before != no_slot) slot_at(l, before).target_next = slot;
    else l.target_head[tile] = slot;
    if (after != no_slot) slot_at(l, after).target_prev = slot;
    else l.target_tail[tile] = slot;
}

void unlink_worker(WorkLedger& l, int32_t slot) {
    Slot& s = slot_at(l, slot);
    const TileIndex tile = s.target;
    if (s.target_prev != no_slot) slot_at(l, s.target_prev).target_next = s.target_next;
    else l.target_head[tile] = s.target_next;
    if (s.target_next != no_slot) slot_at(l, s.target_next).target_prev = s.target_prev;
    else l.target_tail[tile] = s.target_prev;
    s.target = WorkLedger::none;
    s.parked = false;
}

// The first worker of `side` at a kept tile in list order, the unit taking its turn left out.
int32_t first_worker(WorkLedger& l, TileIndex tile, SideIndex side) {
    int32_t s = l.target_head[tile];
    while (s != no_slot && (slot_at(l, s).parked || slot_at(l, s).side != side)) {
        ++l.visits;
        s = slot_at(l, s).target_next;
    }
    return s;
}

// Files the unit of `slot`, which is filed as nothing or parked: a parked slot that works the same
// tile again is counted in its place.
void file(WorkLedger& l, const Ent& e, size_t slot) {
    ++l.visits;
    const Slot as = slot_for(l, e);
    const auto i = static_cast<int32_t>(slot);
    Slot& s = l.slots[slot];
    s.side = as.side;
    s.worker = as.worker;
    s.claiming = as.claiming;
    s.lying = as.lying;
    l.workers += as.worker ? 1 : 0;
    l.claiming += as.claiming ? 1 : 0;
    l.lying += as.lying ? 1 : 0;
    if (as.help != WorkLedger::none) {
        touch(l, as.help);
        OpenCount open(l, as.help);
        s.help = as.help;
        ++l.help_count[as.help];
        if (as.standing) link_helper(l, i, as.help);
    }
    if (s.target != WorkLedger::none && s.target != as.target) unlink_worker(l, i);
    if (as.target != WorkLedger::none) {
        touch(l, as.target);
        OpenCount open(l, as.target);
        if (s.target == WorkLedger::none) link_worker(l, i, as.target);
        s.parked = false;
        ++workers_at(l, as.target, as.side);
    }
}

// Unfiles the unit of `slot`; `park` keeps it in its place among its tile's workers, uncounted.
void unfile(WorkLedger& l, size_t slot, bool park) {
    ++l.visits;
    const auto i = static_cast<int32_t>(slot);
    Slot& s = l.slots[slot];
    l.workers -= s.worker ? 1 : 0;
    l.claiming -= s.claiming ? 1 : 0;
    l.lying -= s.lying ? 1 : 0;
    s.worker = s.claiming = s.lying = false;
    if (s.help != WorkLedger::none) {
        OpenCount open(l, s.help);
        --l.help_count[s.help];
        if (s.standing) unlink_helper(l, i);
        s.help = WorkLedger::none;
    }
    if (s.target == WorkLedger::none) return;
    if (!s.parked) {
        OpenCount open(l, s.target);
        --workers_at(l, s.target, s.side);
        s.parked = true;
    }
    if (!park) unlink_worker(l, i);
}

bool serves(const WorkLedger& l, const Game& game) { return l.game == &game && game.ents.size() >= l.filed; }

// Units added to the list since the last look are filed as they stand, and the units noted as
// changed are filed again.
void file_new(WorkLedger& l, const Game& game) {
    if (l.slots.size() < game.ents.size()) {
        l.slots.resize(game.ents.size());
        // Each slot is noted at most once between two looks.
        l.noted.reserve(l.slots.size());
    }
    for (; l.filed < game.ents.size(); ++l.filed) {
        l.slots[l.filed] = Slot{};
        file(l, game.ents[l.filed], l.filed);
    }
    for (const int32_t slot : l.noted) {
        const auto s = static_cast<size_t>(slot);
        l.slots[s].noted = false;
        unfile(l, s, true);
        file(l, game.ents[s], s);
    }
    l.noted.clear();
}

}  // namespace

WorkLedger& work_ledger() {
    static thread_local WorkLedger ledger;
    return ledger;
}

void reserve_work_ledger(size_t units) {
    WorkLedger& l = work_ledger();
    l.slots.reserve(units);
    l.noted.reserve(units);
    touch_room(l.slots);
}

void ready_work_ledger(uint64_t map_w, uint64_t map_h, size_t units) {
    WorkLedger& l = work_ledger();
    // The row past the map's end too: a saved job may name a tile there, and it stands beside the last row.
    const TileIndex tiles = static_cast<TileIndex>(map_w) * (map_h + 1);
    if (tiles < WorkLedger::none && l.help_count.size() != tiles) {
        l.help_count.assign(tiles, 0);
        l.help_head.assign(tiles, no_slot);
        l.target_count.assign(tiles * ledger_side_buckets, 0);
        l.target_head.assign(tiles, no_slot);
        l.target_tail.assign(tiles, no_slot);
        l.touched_mark.assign(tiles, 0);
        l.touched.clear();
        l.touched.reserve(tiles);
    }
    if (l.slots.size() < units) {
        l.slots.resize(units);
        l.noted.reserve(l.slots.size());
    }
}

void begin_work_ledger(const Game& game) {
    WorkLedger& l = work_ledger();
    l.game = nullptr;
    const MapSize size = map_size();
    if (size.w == 0 || size.w != game.map.w || size.h != game.map.h) return;
    l.tiles = static_cast<TileIndex>(size.w) * (size.h + 1);
    if (l.tiles >= WorkLedger::none) return;
    ready_work_ledger(size.w, size.h, game.ents.size());
    l.workers = l.claiming = l.lying = 0;
    l.open_targets.fill(0);
    l.filed = 0;
    l.noted.clear();
    l.game = &game;
}

void file_in_work_ledger(const Game& game, size_t slot) {
    WorkLedger& l = work_ledger();
    if (l.game != &game) return;
    l.slots[slot] = Slot{};
    file(l, game.ents[slot], slot);
}

void end_work_ledger(const Game& game) {
    WorkLedger& l = work_ledger();
    if (l.game == &game) l.filed = game.ents.size();
}

void open_work_ledger(const Game& game) {
    begin_work_ledger(game);
    WorkLedger& l = work_ledger();
    if (l.game == &game) file_new(l, game);
}

void close_work_ledger() {
    WorkLedger& l = work_ledger();
    if (l.game == nullptr) return;
    for (const int32_t slot : l.noted) l.slots[static_cast<size_t>(slot)].noted = false;
    l.noted.clear();
    // Every slot is filed anew when the ledger is next taken, so only the tiles need clearing.
    for (const TileIndex t : l.touched) {
        l.help_count[t] = 0;
        l.help_head[t] = no_slot;
        std::fill_n(l.target_count.begin() + static_cast<std::ptrdiff_t>(t * ledger_side_buckets),
                    ledger_side_buckets, 0u);
        l.target_head[t] = no_slot;
        l.target_tail[t] = no_slot;
        l.touched_mark[t] = 0;
    }
    l.touched.clear();
    l.filed = 0;
    l.game = nullptr;
}

WorkLedger* work_ledger_for(const Game& game) {
    WorkLedger& l = work_ledger();
    if (!serves(l, game)) return nullptr;
    file_new(l, game);
    return &l;
}

void take_out_for_turn(const Game& game, size_t slot) {
    WorkLedger* l = work_ledger_for(game);
    if (l != nullptr && slot < l->filed) unfile(*l, slot, true);
}

void put_back_after_turn(const Game& game, size_t slot) {
    WorkLedger* l = work_ledger_for(game);
    if (l == nullptr || slot >= l->filed) return;
    unfile(*l, slot, true);
    file(*l, game.ents[slot], slot);
}

WorkLedger* work_ledger_for(std::span<const Ent> units) {
    const WorkLedger& l = work_ledger();
    if (l.game == nullptr || l.game->ents.data() != units.data() || l.game->ents.size() != units.size()) return nullptr;
    return work_ledger_for(*l.game);
}

void count_unit_walk(size_t units) { work_ledger().visits += units; }

void note_unit_changed(const Ent& unit) {
    WorkLedger& l = work_ledger();
    if (l.game == nullptr) return;
    const Ent* first = l.game->ents.data();
    if (&unit < first || &unit >= first + l.game->ents.size()) return;
    const auto slot = static_cast<size_t>(&unit - first);
    if (slot >= l.filed || l.slots[slot].noted) return;
    l.slots[slot].noted = true;
    l.noted.push_back(static_cast<int32_t>(slot));
}

bool ledger_tile_worked(WorkLedger& ledger, TileIndex tile, SideIndex side) {
    ++ledger.visits;
    const size_t bucket = ledger_side_bucket(side);
    if (ledger_workers_at(ledger, tile, bucket) == 0) return false;
    // The last bucket holds several sides: the side itself is looked for.
    return bucket + 1 < ledger_side_buckets || first_worker(ledger, tile, side) != no_slot;
}

std::optional<TileIndex> ledger_help_spot(WorkLedger& ledger, std::span<const Tile> tiles, TileIndex tile,
                                          SideIndex side) {
    ++ledger.visits;
    const size_t bucket = ledger_side_bucket(side);
    const MapSize size = map_size();
    const uint64_t x = tile % size.w;
    const uint64_t y = tile / size.w;
    std::optional<TileIndex> best;
    int32_t best_slot = no_slot;
    const auto consider = [&](TileIndex t) {
        if (t >= ledger.tiles || !ledger_help_target(ledger, t, bucket)) return;
        const int32_t s = first_worker(ledger, t, side);
        if (s == no_slot) return;
        if (best_slot == no_slot || s < best_slot) {
            best_slot = s;
            best = t;
        }
    };
    if (tile < tiles.size() && is_walkable_tile(tiles[tile])) consider(tile);
    if (x > 0) consider(tile - 1);
    if (x + 1 < size.w) consider(tile + 1);
    if (y > 0) consider(tile - size.w);
    consider(tile + size.w);
    return best;
}

uint32_t ledger_helpers_near(WorkLedger& ledger, const Game& game, TileIndex tile, uint32_t limit, SideIndex side) {
    uint32_t n = 0;
    ++ledger.visits;
    for (int32_t s = ledger.help_head[tile]; s != no_slot && n < limit;
         s = ledger.slots[static_cast<size_t>(s)].help_next) {
        ++ledger.visits;
        const Ent& e = game.ents[static_cast<size_t>(s)];
        if (e.side == side && helps_at(e, tile)) ++n;
    }
    return n;
}

}  // namespace bm
