// alloc_count: how many allocations the benchmark program has made so far; its own global
// operator new counts them, so a benchmark can report the allocations of a simulation step, and
// the call stack of the first one it watches for, so that it can say where it came from.
#pragma once

#include <cstdint>
#include <span>

namespace bench {

uint64_t allocation_count();

// While watching, the first allocation this thread makes keeps its call stack, until forgotten.
void watch_allocations(bool on);
void forget_watched_allocation();
// The call stack of the allocation kept, innermost first; empty when none was kept.
std::span<void* const> watched_allocation_stack();

}  // namespace bench
