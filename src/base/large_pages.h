// large_pages: asks the system to back a large block of memory with large pages, so that a walk
// through it does not miss the processor's cache of page translations every few records.
#pragma once

#include <cstddef>

namespace bm {

// Backs the whole 2 MiB pages inside [data, data + bytes) with large pages now, moving what they
// hold. Only a hint: where the system gives none, nothing changes, and the bytes are the same.
void back_with_large_pages(const void* data, size_t bytes);

}  // namespace bm
