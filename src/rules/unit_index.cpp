// unit_index: blocks of 4 x 4 tiles, each a linked list of the slots standing in it, and a table from
// id to slot. Kept per thread and reused, so taking it each step allocates nothing once grown.
#include "rules/unit_index.h"

#include "base/first_touch.h"
#include "base/numeric.h"
#include "model/work_ledger.h"
#include "rules/creature_traits.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bm {
namespace {

constexpr int32_t block_shift = 2;  // blocks of 4 x 4 tiles
constexpr int32_t none = -1;

struct UnitIndex {
    const Game* game = nullptr;     // the game served; null while closed
    size_t filed = 0;               // slots filed in blocks; later ones are looked at one by one
    int32_t tiles_w = 1;
    int32_t tiles_h = 1;
    int32_t cols = 1;
    std::vector<int32_t> head;      // per block, its first slot or `none`
    std::vector<int32_t> next;      // per slot, the next slot of its block
    std::vector<int32_t> prev;
    std::vector<int32_t> block;     // per slot, the block it is filed in
    bool ids_usable = false;        // every filed id is below `id_limit`
    uint32_t id_limit = 0;
    std::vector<uint32_t> slot_of;  // per id below `id_limit`, its first slot + 1; 0 none
    std::vector<int32_t> same_id;   // per slot, the next slot holding the same id (a saved game may repeat ids)
    bool check = false;
    uint64_t disagreements = 0;
};

thread_local UnitIndex index;

// Clamps to the map before dividing, so the block is monotone in the position: a range of
// positions covers every block a position inside it is filed in. A NaN counts as 0.
int32_t block_col(float x) { return std::clamp(floor_i32(x), 0, index.tiles_w - 1) >> block_shift; }
int32_t block_row(float y) { return std::clamp(floor_i32(y), 0, index.tiles_h - 1) >> block_shift; }
int32_t block_of(const Ent& e) { return block_row(e.y) * index.cols + block_col(e.x); }

void link(int32_t slot, int32_t b) {
    index.block[slot] = b;
    index.prev[slot] = none;
    index.next[slot] = index.head[b];
    if (index.head[b] != none) index.prev[index.head[b]] = slot;
    index.head[b] = slot;
}

void unlink(int32_t slot) {
    const int32_t b = index.block[slot];
    if (index.prev[slot] != none) index.next[index.prev[slot]] = index.next[slot];
    else index.head[b] = index.next[slot];
    if (index.next[slot] != none) index.prev[index.next[slot]] = index.prev[slot];
}

bool serves(const Game& game) { return index.game == &game && game.ents.size() >= index.filed; }

// Past this id, units are found by id with the scan: a damaged saved game's huge ids must not
// make the step build a table of gigabytes.
constexpr uint32_t largest_id_table = 1u << 22;

void file_ids(const Game& game) {
    uint32_t limit = game.next_id;
    for (const Ent& e : game.ents) limit = std::max(limit, e.id < largest_id_table ? e.id + 1 : largest_id_table + 1);
    index.id_limit = limit;
    index.ids_usable = index.id_limit <= largest_id_table;
    if (!index.ids_usable) return;
    // Ids only grow: room for twice as many keeps new units from reallocating the table each step.
    if (index.slot_of.capacity() < index.id_limit) index.slot_of.reserve(2 * static_cast<size_t>(index.id_limit));
    index.slot_of.assign(index.id_limit, 0);
    index.same_id.resize(game.ents.size());
    // From the last slot down, so that each id's slots are chained in list order.
    for (size_t s = game.ents.size(); s-- > 0;) {
        const uint32_t id = game.ents[s].id;
        index.same_id[s] = index.slot_of[id] != 0 ? static_cast<int32_t>(index.slot_of[id] - 1) : none;
        index.slot_of[id] = static_cast<uint32_t>(s + 1);
    }
}

}  // namespace

void reserve_unit_index(size_t units, uint32_t ids) {
    // Written once here, so that the step filing a large list for the first time does not wait for
    // the memory.
    for (std::vector<int32_t>* list : {&index.next, &index.prev, &index.block, &index.same_id}) {
        list->reserve(units);
        touch_room(*list);
    }
    index.slot_of.reserve(ids);
    touch_room(index.slot_of);
}

void begin_unit_index(const Game& game) {
    index.game = &game;
    index.filed = game.ents.size();
    index.tiles_w = static_cast<int32_t>(std::clamp<uint64_t>(game.map.w, 1, 1 << 20));
    index.tiles_h = static_cast<int32_t>(std::clamp<uint64_t>(game.map.h, 1, 1 << 20));
    index.cols = ((index.tiles_w - 1) >> block_shift) + 1;
    const int32_t rows = ((index.tiles_h - 1) >> block_shift) + 1;
    index.head.assign(static_cast<size_t>(index.cols) * static_cast<size_t>(rows), none);
    index.next.resize(index.filed);
    index.prev.resize(index.filed);
    index.block.resize(index.filed);
    // Every id is below the next one to be given, as a rule: the slots are then filed by block and
    // by id in the same pass through the list, and only a list with an id beyond it is looked
    // through again.
    index.id_limit = game.next_id;
    index.ids_usable = index.id_limit <= largest_id_table;
    if (index.ids_usable) {
        if (index.slot_of.capacity() < index.id_limit) index.slot_of.reserve(2 * static_cast<size_t>(index.id_limit));
        index.slot_of.assign(index.id_limit, 0);
        index.same_id.resize(game.ents.size());
    }
}

void file_in_unit_index(const Game& game, size_t slot) {
    const Ent& e = game.ents[slot];
    link(static_cast<int32_t>(slot), block_of(e));
    if (!index.ids_usable) return;
    if (e.id >= index.id_limit) {
        index.ids_usable = false;
        return;
    }
    index.same_id[slot] = index.slot_of[e.id] != 0 ? static_cast<int32_t>(index.slot_of[e.id] - 1) : none;
    index.slot_of[e.id] = static_cast<uint32_t>(slot + 1);
}

void end_unit_index(const Game& game) {
    if (!index.ids_usable) file_ids(game);
}

void open_unit_index(const Game& game) {
    begin_unit_index(game);
    // From the last slot down, so each block lists its slots in list order, and each id's slots
    // are chained in list order.
    for (size_t s = game.ents.size(); s-- > 0;) {
        if (s >= 16) fetch_ahead<offsetof(Ent, x)>(game.ents, s - 16);
        file_in_unit_index(game, s);
    }
    end_unit_index(game);
}

void close_unit_index() { index.game = nullptr; }

void note_slot_moved(const Game& game, size_t slot) {
    if (!serves(game) || slot >= index.filed) return;
    const int32_t s = static_cast<int32_t>(slot);
    const int32_t b = block_of(game.ents[slot]);
    if (b == index.block[s]) return;
    unlink(s);
    link(s, b);
}

void note_unit_moved(const Game& game, const Ent& unit) {
    // Whether a helper stands within reach of its tile depends on where it stands.
    note_unit_changed(unit);
    const Ent* first = game.ents.data();
    if (&unit < first || &unit >= first + game.ents.size()) return;
    note_slot_moved(game, static_cast<size_t>(&unit - first));
}

std::optional<const Ent*> indexed_nearest_hostile(const Game& game, SideIndex side, float x, float y,
                                                  float range_sq) {
    if (!serves(game)) return std::nullopt;
    if (!(range_sq > 0.0f)) return nullptr;
    // A tile of slack over the radius: any unit strictly within range lies inside it.
    const float reach = std::sqrt(range_sq) + 1.0f;
    const int32_t c0 = block_col(x - reach), c1 = block_col(x + reach);
    const int32_t r0 = block_row(y - reach), r1 = block_row(y + reach);
    const Ent* best = nullptr;
    size_t best_slot = 0;
    float best_d2 = range_sq;
    auto consider = [&](size_t s) {
        const Ent& e = game.ents[s];
        if (!is_hostile_to(game, side, e)) return;
        const float d2 = dist_sq(x, y, e.x, e.y);
        if (d2 < best_d2 || (best != nullptr && d2 == best_d2 && s < best_slot)) {
            best_d2 = d2;
            best = &e;
            best_slot = s;
        }
    };
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            for (int32_t s = index.head[static_cast<size_t>(r * index.cols + c)]; s != none; s = index.next[s])
                consider(static_cast<size_t>(s));
    for (size_t s = index.filed; s < game.ents.size(); ++s) consider(s);
    return best;
}

std::optional<Ent*> indexed_first_near(Game& game, float x, float y, float reach, UnitTest test) {
    if (!serves(game)) return std::nullopt;
    // A tile of slack over the reach, as for the nearest foe. The lowest passing slot of the
    // blocks is the first in list order; slots past the filed ones come after all of them.
    const float r = reach + 1.0f;
    const int32_t c0 = block_col(x - r), c1 = block_col(x + r);
    const int32_t r0 = block_row(y - r), r1 = block_row(y + r);
    int32_t first = none;
    for (int32_t row = r0; row <= r1; ++row)
        for (int32_t c = c0; c <= c1; ++c)
            for (int32_t s = index.head[static_cast<size_t>(row * index.cols + c)]; s != none; s = index.next[s])
                if ((first == none || s < first) && test.test(test.context, game.ents[static_cast<size_t>(s)]))
                    first = s;
    if (first != none) return &game.ents[static_cast<size_t>(first)];
    for (size_t s = index.filed; s < game.ents.size(); ++s)
        if (test.test(test.context, game.ents[s])) return &game.ents[s];
    return nullptr;
}

std::optional<Ent*> indexed_free_unit(Game& game, uint32_t id) {
    if (!serves(game) || !index.ids_usable) return std::nullopt;
    auto usable = [id](Ent& e) { return e.id == id && e.alive && !e.held; };
    if (id < index.id_limit && index.slot_of[id] != 0) {
        for (int32_t s = static_cast<int32_t>(index.slot_of[id] - 1); s != none; s = index.same_id[static_cast<size_t>(s)]) {
            Ent& e = game.ents[static_cast<size_t>(s)];
            if (usable(e)) return &e;
        }
    }
    for (size_t s = index.filed; s < game.ents.size(); ++s)
        if (usable(game.ents[s])) return &game.ents[s];
    return nullptr;
}

void set_unit_index_check(bool on) {
    index.check = on;
    index.disagreements = 0;
}

uint64_t unit_index_disagreements() { return index.disagreements; }

bool unit_index_checking() { return index.check; }

void count_unit_index_disagreement() { ++index.disagreements; }

}  // namespace bm
