// A probe on the presents, loaded into the game with LD_PRELOAD: it times every
// SDL_RenderPresent (the moment a frame reaches the window) without the game knowing,
// and writes one line per present to the file LA_PRESENT_LOG names when the program
// ends: the present's start and end in microseconds of the monotonic clock, and the CPU time
// the presenting (main) thread had used by its end, so a long frame of the game's own work
// can be told from one lost to a busy machine.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kMaxPresents = 1 << 18 };  // over an hour at 60 a second

static long long g_start[kMaxPresents], g_end[kMaxPresents], g_cpu[kMaxPresents];
static int g_count;

static long long clockUs(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static long long nowUs(void) { return clockUs(CLOCK_MONOTONIC); }

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    long long t0 = nowUs();
    real(renderer);
    if (g_count < kMaxPresents) {
        g_start[g_count] = t0;
        g_end[g_count] = nowUs();
        g_cpu[g_count] = clockUs(CLOCK_THREAD_CPUTIME_ID);
        ++g_count;
    }
}

__attribute__((destructor)) static void writeLog(void) {
    const char* path = getenv("LA_PRESENT_LOG");
    FILE* f = path ? fopen(path, "w") : NULL;
    if (!f) return;
    for (int i = 0; i < g_count; ++i) fprintf(f, "%lld %lld %lld\n", g_start[i], g_end[i], g_cpu[i]);
    fclose(f);
}
