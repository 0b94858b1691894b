// alloc_count: the benchmark program's global operator new and delete, counting every
// allocation. Only this program replaces them; the game and the tests keep the library's.
#include "alloc_count.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};

// The watched thread's first allocation: its call stack, taken with the C library's allocator
// only, so that taking it counts nothing and calls nothing here again.
constexpr int stack_room = 64;
thread_local bool watching = false;
thread_local int stack_depth = 0;
thread_local void* stack[stack_room];

// The first look at a call stack loads the unwinder; done at the start, never inside a timed step.
const bool unwinder_loaded = [] {
    void* frames[4];
    return backtrace(frames, 4) >= 0;
}();

void count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (watching && stack_depth == 0) {
        watching = false;
        stack_depth = backtrace(stack, stack_room);
    }
}

void* allocate(std::size_t size) noexcept {
    count();
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) noexcept {
    count();
    const std::size_t a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    return std::aligned_alloc(a, rounded);
}

void* allocate_or_throw(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}

void* allocate_aligned_or_throw(std::size_t size, std::align_val_t alignment) {
    if (void* p = allocate_aligned(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

uint64_t bench::allocation_count() { return allocations.load(std::memory_order_relaxed); }

void bench::watch_allocations(bool on) { watching = on && stack_depth == 0; }

void bench::forget_watched_allocation() {
    watching = false;
    stack_depth = 0;
}

std::span<void* const> bench::watched_allocation_stack() {
    return {stack, static_cast<size_t>(stack_depth)};
}

void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate_aligned_or_throw(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate_aligned_or_throw(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, a);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
