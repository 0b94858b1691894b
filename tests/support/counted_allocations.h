// counted_allocations: the test program's global operator new counts the allocations each thread
// makes, so that a test can tell that a stretch of play allocates nothing.
#pragma once

#include <cstdint>

namespace bm::test {

// How many times this thread has called operator new so far.
uint64_t allocations_on_this_thread();

}  // namespace bm::test
