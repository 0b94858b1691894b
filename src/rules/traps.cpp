// traps: traps and doors springing and being attacked each step.
#include "rules/traps.h"

namespace bm {

// Stand-in until traps land: installed traps lie still.
void update_traps(Game&) {}

}  // namespace bm
