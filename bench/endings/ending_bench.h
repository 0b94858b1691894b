// ending_bench: how long each of the game's endings takes, and its peak memory with every record
// too large to read, each beside the target the game holds to; run by `bm_smoke ending-bench`.
#pragma once

// Runs the ending checks (`rounds` times each, every run in a process of its own) and prints each
// ending's slowest and median time beside its target of one second, and the start-up's peak
// memory beside its limit (start_memory_limit_mb), each line ending in "holds" or "MISSED". 1 when a check failed.
int run_ending_bench(int rounds);
