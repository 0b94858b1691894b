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

// save_master for a swap: the room levels and gear move out with the record instead of being
// copied, as the incoming master's replace them at once.
MasterState take_master(Game& game) {
    std::vector<uint8_t> levels = std::exchange(game.room_level, {});
    std::vector<uint16_t> gear = std::exchange(game.gear_stock, {});
    MasterState rec = save_master(game);
    rec.room_level = std::move(levels);
    rec.gear_stock = std::move(gear);
    return rec;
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
    MasterState taken = std::move(list[at]);
    if (at + 1 != list.size()) list[at] = std::move(list.back());
    list.pop_back();
    list.push_back(take_master(game));
    load_master(game, std::move(taken));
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
