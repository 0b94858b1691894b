// master_swap: the swap of masters into and out of the Game.
#include "model/master_swap.h"

#include "model/thread_state.h"

#include <utility>

namespace bm {

void load_master(Game& game, MasterState rec) {
    game.cur_side = rec.side;
    game.cur_owner = rec.owner.value_or(owner_of_side(rec.side));
    set_current_side(rec.side);
    game.map.core = rec.core;
    game.core_hp = rec.core_hp;
    game.gold = rec.gold;
    game.wood = rec.wood;
    game.mana = rec.mana;
    game.payday = rec.payday;
    game.payday_warned = rec.payday_warned;
    game.hand = std::move(rec.hand);
    game.flag = rec.flag;
    game.reserve = rec.reserve;
    game.incoming = std::move(rec.incoming);
    game.training_bill = rec.training_bill;
    game.counts = rec.counts;
    game.room_level = std::move(rec.room_level);
    game.gear_stock = std::move(rec.gear_stock);
    game.gear_work = rec.gear_work;
    game.guard_marks = std::move(rec.guard_marks);
    game.attack_marks = std::move(rec.attack_marks);
    game.springs = rec.springs;
    game.known = std::move(rec.known);
    game.researchable = std::move(rec.researchable);
    game.research = rec.research;
    game.forge_work = rec.forge_work;
    game.rune_free = rec.rune_free;
    game.rune_final = rec.rune_final;
    game.rune_next = rec.rune_next;
    game.portal_timer = rec.portal_timer;
    game.punch_ready = rec.punch_ready;
    game.talents = rec.talents;
}

MasterState save_master(Game& game) {
    MasterState rec;
    rec.side = game.cur_side;
    rec.owner = game.cur_owner;
    rec.core = game.map.core;
    rec.core_hp = game.core_hp;
    rec.gold = game.gold;
    rec.wood = game.wood;
    rec.mana = game.mana;
    rec.payday = game.payday;
    rec.payday_warned = game.payday_warned;
    rec.hand = std::exchange(game.hand, {});
    rec.flag = game.flag;
    rec.reserve = game.reserve;
    rec.incoming = std::exchange(game.incoming, {});
    rec.training_bill = game.training_bill;
    rec.counts = game.counts;
    rec.room_level = game.room_level;
    rec.gear_stock = game.gear_stock;
    rec.gear_work = game.gear_work;
    rec.guard_marks = std::exchange(game.guard_marks, {});
    rec.attack_marks = std::exchange(game.attack_marks, {});
    rec.springs = game.springs;
    rec.known = std::exchange(game.known, {});
    rec.researchable = std::exchange(game.researchable, {});
    rec.research = game.research;
    rec.forge_work = game.forge_work;
    rec.rune_free = game.rune_free;
    rec.rune_final = game.rune_final;
    rec.rune_next = game.rune_next;
    rec.portal_timer = game.portal_timer;
    rec.punch_ready = game.punch_ready;
    rec.talents = game.talents;
    return rec;
}

namespace {

// Swaps the acting-master fields that the Game and a record name alike; `a` and `b` are each a
// Game or a record.
template <typename A, typename B>
void swap_named_fields(A& a, B& b) {
    std::swap(a.core_hp, b.core_hp);
    std::swap(a.gold, b.gold);
    std::swap(a.wood, b.wood);
    std::swap(a.mana, b.mana);
    std::swap(a.payday, b.payday);
    std::swap(a.payday_warned, b.payday_warned);
    std::swap(a.hand, b.hand);
    std::swap(a.flag, b.flag);
    std::swap(a.reserve, b.reserve);
    std::swap(a.incoming, b.incoming);
    std::swap(a.training_bill, b.training_bill);
    std::swap(a.counts, b.counts);
    std::swap(a.room_level, b.room_level);
    std::swap(a.gear_stock, b.gear_stock);
    std::swap(a.gear_work, b.gear_work);
    std::swap(a.guard_marks, b.guard_marks);
    std::swap(a.attack_marks, b.attack_marks);
    std::swap(a.springs, b.springs);
    std::swap(a.known, b.known);
    std::swap(a.researchable, b.researchable);
    std::swap(a.research, b.research);
    std::swap(a.forge_work, b.forge_work);
    std::swap(a.rune_free, b.rune_free);
    std::swap(a.rune_final, b.rune_final);
    std::swap(a.rune_next, b.rune_next);
    std::swap(a.portal_timer, b.portal_timer);
    std::swap(a.punch_ready, b.punch_ready);
    std::swap(a.talents, b.talents);
}

// Exchanges the acting master with the record in place: afterwards the record holds what
// save_master would have returned and the game what load_master would have loaded from the
// record, with no list copied or record made.
void exchange_master(Game& game, MasterState& rec) {
    const SideIndex side = rec.side;
    const Side owner = rec.owner.value_or(owner_of_side(rec.side));
    rec.side = game.cur_side;
    rec.owner = game.cur_owner;
    game.cur_side = side;
    game.cur_owner = owner;
    set_current_side(side);
    std::swap(game.map.core, rec.core);
    swap_named_fields(game, rec);
}

// Two records exchanged field by field: lists trade their buffers and nothing is made or reset,
// which a swap through a moved-from temporary would do three times over.
void swap_records(MasterState& a, MasterState& b) {
    std::swap(a.side, b.side);
    std::swap(a.owner, b.owner);
    std::swap(a.core, b.core);
    swap_named_fields(a, b);
}

}  // namespace

void switch_master(Game& game, SideIndex side) {
    if (side == game.cur_side) return;
    auto& list = game.masters;
    size_t at = list.size();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].side == side) {
            at = i;
            break;
        }
    }
    if (at == list.size()) return;
    // The last record takes the taken one's place and the acting master goes to the end.
    if (at + 1 != list.size()) swap_records(list[at], list.back());
    exchange_master(game, list.back());
}

bool has_master(const Game& game, SideIndex side) {
    return side == game.cur_side || waiting_master(game, side) != nullptr;
}

const MasterState* waiting_master(const Game& game, SideIndex side) {
    for (const MasterState& m : game.masters) {
        if (m.side == side) return &m;
    }
    return nullptr;
}

}  // namespace bm
