/* held_memory: loaded into a window check with LD_PRELOAD, it takes memory before the program
 * starts and keeps it to the end, every page written, so that the process's peak memory holds it
 * as a record read whole would. 300 MB, or BM_HELD_MEMORY_BYTES. The start-memory check must fail
 * with it. Built for the tests only. */
#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

/* Kept where the compiler cannot drop it. */
volatile unsigned char* held_memory_block;

static size_t held_bytes(void) {
    const char* asked = getenv("BM_HELD_MEMORY_BYTES");
    if (asked == NULL || *asked == '\0') return (size_t)300 * 1000 * 1000;
    char* end = NULL;
    errno = 0;
    const unsigned long long bytes = strtoull(asked, &end, 10);
    if (errno != 0 || *end != '\0' || bytes == 0 || bytes > ((size_t)1 << 40)) {
        fprintf(stderr, "held_memory: BM_HELD_MEMORY_BYTES is not a byte count: %s\n", asked);
        _exit(2);
    }
    return (size_t)bytes;
}

__attribute__((constructor)) static void hold_memory(void) {
    const size_t bytes = held_bytes();
    void* block = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        fprintf(stderr, "held_memory: could not map %zu bytes\n", bytes);
        _exit(2);
    }
    held_memory_block = (volatile unsigned char*)block;
    /* A page never written is no memory the process holds. */
    const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    for (size_t at = 0; at < bytes; at += (size_t)page) held_memory_block[at] = 1;
}
