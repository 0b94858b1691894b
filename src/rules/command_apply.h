// command_apply: carries out one queued command for the side whose master is swapped in.
#pragma once

#include "model/game.h"

namespace bm {

// An act that cannot be carried out changes nothing and at most tells the viewer why.
// Argument bytes that name no entry of their table (room, tower, trap, spell, talent) are
// refused here, before any table is read.
void apply_command(Game& game, const Command& command);

}  // namespace bm
