// first_frame_probe: a library loaded into the game (LD_PRELOAD) that measures its start-up the
// same way for any version, so two builds can be compared in one run. At the first shown frame
// and at frame PROBE_FRAMES (default 1) it prints to stderr the wall time since the process
// loaded, the process's and the main thread's CPU time, the GL programs linked so far and the
// peak resident memory, then ends the process at frame PROBE_FRAMES.
//
//   cc -O2 -shared -fPIC -o /tmp/first_frame_probe.so bench/first_frame_probe.c -ldl
//   BRYNDLEMARCH_DATA=$(mktemp -d) PROBE_FRAMES=60 LD_PRELOAD=/tmp/first_frame_probe.so
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bryndlemarch   (one command line)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double loaded_at;
__attribute__((constructor)) static void note_load(void) { loaded_at = seconds(CLOCK_MONOTONIC); }

static long peak_kib(void) {
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    long kib = -1;
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0) kib = atol(line + 6);
    if (status) fclose(status);
    return kib;
}

static int programs_linked;
void glLinkProgram(unsigned int program) {
    static void (*real)(unsigned int);
    if (!real) real = (void (*)(unsigned int))dlsym(RTLD_NEXT, "glLinkProgram");
    ++programs_linked;
    real(program);
}

static int frames;
void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    ++frames;
    const char* wanted = getenv("PROBE_FRAMES");
    const int last = wanted ? atoi(wanted) : 1;
    if (frames == 1 || frames == last)
        fprintf(stderr, "probe: frame %d wall %.3f s cpu %.3f s main thread %.3f s programs %d peak %ld KiB\n", frames,
                seconds(CLOCK_MONOTONIC) - loaded_at, seconds(CLOCK_PROCESS_CPUTIME_ID),
                seconds(CLOCK_THREAD_CPUTIME_ID), programs_linked, peak_kib());
    if (frames >= last) _exit(0);
}
