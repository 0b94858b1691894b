// heap_policy: how the process's allocator treats freed memory, set once at start.
#pragma once

namespace bm {

// Keeps freed heap memory in the process for reuse instead of handing it back to the system. A
// chunk rebuild or an autosave allocates and frees a few MB each time; returned memory must be
// faulted in again page by page on the next use, which costs more than the work itself on a
// virtual machine. Blocks of 32 MiB and more are still mapped apart and returned when freed.
void keep_freed_memory();

}  // namespace bm
