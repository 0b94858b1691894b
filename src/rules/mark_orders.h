// mark_orders: sends the acting master's idle creatures to its guard and attack marks.
#pragma once

#include "model/game.h"

namespace bm {

// Once a second: tidy the marks, post guards, share attackers among the attack marks.
void update_mark_orders(Game& game);

}  // namespace bm
