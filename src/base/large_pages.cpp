// large_pages: asks the system to back a large block of memory with large pages.
#include "base/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace bm {

void back_with_large_pages(const void* data, size_t bytes) {
#if defined(__linux__)
    constexpr uintptr_t large = uintptr_t{2} << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + large - 1) & ~(large - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(large - 1);
    if (to <= from) return;
    void* at = reinterpret_cast<void*>(from);
    // Pages touched from now on come large; MADV_COLLAPSE (Linux 6.1) makes those already touched
    // large at once, instead of whenever the kernel's own scan comes by. Either may be refused.
    madvise(at, to - from, MADV_HUGEPAGE);
#if defined(MADV_COLLAPSE)
    madvise(at, to - from, MADV_COLLAPSE);
#else
    madvise(at, to - from, 25);
#endif
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace bm
