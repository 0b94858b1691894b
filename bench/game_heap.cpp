// game_heap: the benchmarks run with the game's heap policy, so that what they time is what a
// player's frame costs.
#include "base/heap_policy.h"

namespace {

const bool heap_policy_set = [] {
    bm::keep_freed_memory();
    return true;
}();

}  // namespace
