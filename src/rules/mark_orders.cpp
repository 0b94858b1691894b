// mark_orders: sends the acting master's idle creatures to its guard and attack marks.
#include "rules/mark_orders.h"

namespace bm {

// Stand-in until the orders land: only the clock of the passes runs.
void update_mark_orders(Game& game) { game.marks_t -= 0.02f; }

}  // namespace bm
