// alloc_count: how many allocations the benchmark program has made so far; its own global
// operator new counts them, so a benchmark can report the allocations of a simulation step.
#pragma once

#include <cstdint>

namespace bench {

uint64_t allocation_count();

}  // namespace bench
