// heap_policy: how the process's allocator treats freed memory, set once at start.
#include "base/heap_policy.h"

#include <malloc.h>

namespace bm {

void keep_freed_memory() {
#if defined(__GLIBC__)
    // Setting either value also stops glibc from moving its thresholds on its own.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace bm
