// call_site: names the game's functions on a call stack, read from the program's own symbol
// table, so that a benchmark can say in words where an allocation came from.
#pragma once

#include <span>
#include <string>

namespace bench {

// The innermost function of the game on `stack` (innermost frame first) with up to three of its
// callers, and the library call that allocated, e.g. "bm::mark_tunnel, called by
// bm::rival_ai_step, by bm::update_master (in std::vector::_M_realloc_insert)". Names carry no
// parameters or template arguments; "?" stands for a frame no symbol names.
std::string describe_call_site(std::span<void* const> stack);

}  // namespace bench
