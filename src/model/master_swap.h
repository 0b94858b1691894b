// master_swap: moving a master's economy in and out of the Game, and switching the acting master.
#pragma once

#include "model/game.h"
#include "model/master_state.h"

namespace bm {

// Makes the record's master the acting one: its fields replace the acting-master fields of the
// game, cur_side/cur_owner and the thread's acting side follow. The record is consumed.
void load_master(Game& game, MasterState record);

// The acting master as a record. Lists that load_master replaces anyway are moved out (hand,
// incoming, marks, known, researchable); room_level and gear_stock are copied. Always paired
// with a load_master.
MasterState save_master(Game& game);

// Makes the master of `side` the acting one: the first record of that side leaves `masters`
// (the last record takes its place), the acting master is saved to the end of the list, and
// the taken record is loaded. Nothing happens for the acting side or a side without a record.
void switch_master(Game& game, SideIndex side);

// Whether `side` is acting or has a waiting record.
bool has_master(const Game& game, SideIndex side);

// The waiting record of `side`, if any.
const MasterState* waiting_master(const Game& game, SideIndex side);

}  // namespace bm
