// work_ledger: counts and per-tile lists of slots, kept as units are filed and unfiled. Kept per
// thread and reused, so taking it each step allocates nothing once grown.
#include "model/work_ledger.h"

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

// What a unit record is filed as.
Slot slot_for(const WorkLedger& ledger, const Ent& e) {
    Slot s;
    s.worker = is_worker(e);
    s.claiming = s.worker && e.job.kind == JobKind::Claim;
    s.lying = e.alive && e.captive == 1 && e.carrier == 0;
    if (e.alive && e.job.kind == JobKind::Help && e.job.target < ledger.tiles) s.help = e.job.target;
    if (s.worker && works_tile(e.job) && e.job.target < ledger.tiles) s.target = e.job.target;
    return s;
}

bool open_target(const WorkLedger& l, TileIndex tile) { return ledger_help_target(l, tile); }

// Keeps the count of open help targets over a change of `tile`'s counts.
struct OpenCount {
    WorkLedger& l;
    TileIndex tile;
    bool was;
    OpenCount(WorkLedger& ledger, TileIndex t) : l(ledger), tile(t), was(open_target(ledger, t)) {}
    ~OpenCount() {
        const bool now = open_target(l, tile);
        if (now != was) now ? ++l.open_targets : --l.open_targets;
    }
};

// One of the two per-tile lists of slots: its fields in the slot and in the ledger.
struct TileList {
    TileIndex Slot::*tile;
    int32_t Slot::*next;
    int32_t Slot::*prev;
    std::vector<int32_t> WorkLedger::*head;
    std::vector<uint32_t> WorkLedger::*count;
};
constexpr TileList help_list{&Slot::help, &Slot::help_next, &Slot::help_prev, &WorkLedger::help_head,
                             &WorkLedger::help_count};
constexpr TileList target_list{&Slot::target, &Slot::target_next, &Slot::target_prev, &WorkLedger::target_head,
                               &WorkLedger::target_count};

Slot& slot_at(WorkLedger& l, int32_t slot) { return l.slots[static_cast<size_t>(slot)]; }

void link_slot(WorkLedger& l, const TileList& list, int32_t slot, TileIndex tile) {
    OpenCount open(l, tile);
    Slot& s = slot_at(l, slot);
    std::vector<int32_t>& head = l.*list.head;
    s.*list.tile = tile;
    s.*list.prev = no_slot;
    s.*list.next = head[tile];
    if (head[tile] != no_slot) slot_at(l, head[tile]).*list.prev = slot;
    head[tile] = slot;
    const bool first = (l.*list.count)[tile]++ == 0;
    if (&list == &target_list && (first || slot < l.target_first[tile])) l.target_first[tile] = slot;
}

void unlink_slot(WorkLedger& l, const TileList& list, int32_t slot) {
    Slot& s = slot_at(l, slot);
    const TileIndex tile = s.*list.tile;
    OpenCount open(l, tile);
    std::vector<int32_t>& head = l.*list.head;
    if (s.*list.prev != no_slot) slot_at(l, s.*list.prev).*list.next = s.*list.next;
    else head[tile] = s.*list.next;
    if (s.*list.next != no_slot) slot_at(l, s.*list.next).*list.prev = s.*list.prev;
    --(l.*list.count)[tile];
    s.*list.tile = WorkLedger::none;
    if (&list != &target_list || l.target_first[tile] != slot) return;
    // The first worker of the tile left it: the next one in list order takes its place. The
    // first of a tile leaves once a turn at most, so these walks stay linear in the units.
    int32_t first = no_slot;
    for (int32_t n = head[tile]; n != no_slot; n = slot_at(l, n).target_next)
        if (first == no_slot || n < first) first = n;
    l.target_first[tile] = first;
}

void file(WorkLedger& l, const Ent& e, size_t slot) {
    const Slot as = slot_for(l, e);
    Slot& s = l.slots[slot];
    s.worker = as.worker;
    s.claiming = as.claiming;
    s.lying = as.lying;
    l.workers += as.worker ? 1 : 0;
    l.claiming += as.claiming ? 1 : 0;
    l.lying += as.lying ? 1 : 0;
    if (as.help != WorkLedger::none) link_slot(l, help_list, static_cast<int32_t>(slot), as.help);
    if (as.target != WorkLedger::none) link_slot(l, target_list, static_cast<int32_t>(slot), as.target);
}

void unfile(WorkLedger& l, size_t slot) {
    Slot& s = l.slots[slot];
    l.workers -= s.worker ? 1 : 0;
    l.claiming -= s.claiming ? 1 : 0;
    l.lying -= s.lying ? 1 : 0;
    s.worker = s.claiming = s.lying = false;
    if (s.help != WorkLedger::none) unlink_slot(l, help_list, static_cast<int32_t>(slot));
    if (s.target != WorkLedger::none) unlink_slot(l, target_list, static_cast<int32_t>(slot));
}

bool serves(const WorkLedger& l, const Game& game) { return l.game == &game && game.ents.size() >= l.filed; }

// Units added to the list since the last look are filed as they stand.
void file_new(WorkLedger& l, const Game& game) {
    if (l.slots.size() < game.ents.size()) l.slots.resize(game.ents.size());
    for (; l.filed < game.ents.size(); ++l.filed) {
        l.slots[l.filed] = Slot{};
        file(l, game.ents[l.filed], l.filed);
    }
}

}  // namespace

WorkLedger& work_ledger() {
    static thread_local WorkLedger ledger;
    return ledger;
}

void open_work_ledger(const Game& game) {
    WorkLedger& l = work_ledger();
    l.game = nullptr;
    const MapSize size = map_size();
    if (size.w == 0 || size.w != game.map.w || size.h != game.map.h) return;
    // The row past the map's end too: a saved job may name a tile there, and it stands beside the last row.
    l.tiles = static_cast<TileIndex>(size.w) * (size.h + 1);
    if (l.help_count.size() != l.tiles) {
        l.help_count.assign(l.tiles, 0);
        l.help_head.assign(l.tiles, no_slot);
        l.target_count.assign(l.tiles, 0);
        l.target_head.assign(l.tiles, no_slot);
        l.target_first.assign(l.tiles, no_slot);
    }
    l.workers = l.claiming = l.lying = l.open_targets = 0;
    l.filed = 0;
    l.game = &game;
    file_new(l, game);
}

void close_work_ledger() {
    WorkLedger& l = work_ledger();
    if (l.game == nullptr) return;
    for (size_t s = 0; s < l.filed; ++s) unfile(l, s);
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
    if (l != nullptr && slot < l->filed) unfile(*l, slot);
}

void put_back_after_turn(const Game& game, size_t slot) {
    WorkLedger* l = work_ledger_for(game);
    if (l == nullptr || slot >= l->filed) return;
    unfile(*l, slot);
    file(*l, game.ents[slot], slot);
}

WorkLedger* work_ledger_for(std::span<const Ent> units) {
    const WorkLedger& l = work_ledger();
    if (l.game == nullptr || l.game->ents.data() != units.data() || l.game->ents.size() != units.size()) return nullptr;
    return work_ledger_for(*l.game);
}

void count_unit_walk(size_t units) { work_ledger().visits += units; }

void note_unit_changed(const Ent& unit) {
    const WorkLedger& l = work_ledger();
    if (l.game == nullptr) return;
    const Ent* first = l.game->ents.data();
    if (&unit < first || &unit >= first + l.game->ents.size()) return;
    put_back_after_turn(*l.game, static_cast<size_t>(&unit - first));
}

std::optional<TileIndex> ledger_help_spot(WorkLedger& ledger, std::span<const Tile> tiles, TileIndex tile) {
    ++ledger.visits;
    const MapSize size = map_size();
    const uint64_t x = tile % size.w;
    const uint64_t y = tile / size.w;
    std::optional<TileIndex> best;
    int32_t best_slot = no_slot;
    const auto consider = [&](TileIndex t) {
        if (t >= ledger.tiles || !ledger_help_target(ledger, t)) return;
        const int32_t s = ledger.target_first[t];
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

uint32_t ledger_helpers_near(WorkLedger& ledger, const Game& game, TileIndex tile, uint32_t limit) {
    const MapPoint c = tile_center(tile);
    uint32_t n = 0;
    ++ledger.visits;
    for (int32_t s = ledger.help_head[tile]; s != no_slot && n < limit;
         s = ledger.slots[static_cast<size_t>(s)].help_next) {
        ++ledger.visits;
        const Ent& e = game.ents[static_cast<size_t>(s)];
        if (e.kind == UnitKind::Worker && e.path.empty() && std::fabs(e.x - c.x) < 1.6f &&
            std::fabs(e.y - c.y) < 1.6f)
            ++n;
    }
    return n;
}

}  // namespace bm
