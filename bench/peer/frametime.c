// Frame times of any SDL program, preloaded (LD_PRELOAD), so our host and the LÖVE program
// are timed the same way: a frame is the time from one buffer swap to the next, less what
// the drawing thread slept in between, so a loop that paces itself to 60 Hz is timed by its
// work. The swap interval is forced to 0 (vsync off) whatever the program asks for.
//
// FRAMETIME_OUT=FILE: one line per frame, in milliseconds, written when the program exits.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static double* frames;
static size_t count, capacity;
static double lastSwap, slept;
static long drawingThread;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int onDrawingThread(void) { return drawingThread && syscall(SYS_gettid) == drawingThread; }

static void* real(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "frametime: no %s to wrap\n", name);
        abort();
    }
    return f;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*swap)(void*);
    if (!swap) swap = (void (*)(void*))real("SDL_GL_SwapWindow");
    swap(window);
    const double t = now();
    if (!drawingThread) {
        drawingThread = syscall(SYS_gettid);
    } else {
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 4096;
            frames = realloc(frames, capacity * sizeof *frames);
            if (!frames) abort();
        }
        frames[count++] = t - lastSwap - slept;
    }
    lastSwap = t;
    slept = 0;
}

int SDL_GL_SetSwapInterval(int interval) {
    static int (*set)(int);
    if (!set) set = (int (*)(int))real("SDL_GL_SetSwapInterval");
    (void)interval;
    return set(0);
}

int nanosleep(const struct timespec* request, struct timespec* remaining) {
    static int (*call)(const struct timespec*, struct timespec*);
    if (!call) call = (int (*)(const struct timespec*, struct timespec*))real("nanosleep");
    if (!onDrawingThread()) return call(request, remaining);
    const double t = now();
    const int result = call(request, remaining);
    const int error = errno;
    slept += now() - t;
    errno = error;
    return result;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request, struct timespec* remaining) {
    static int (*call)(clockid_t, int, const struct timespec*, struct timespec*);
    if (!call) call = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))real("clock_nanosleep");
    if (!onDrawingThread()) return call(clock, flags, request, remaining);
    const double t = now();
    const int result = call(clock, flags, request, remaining);
    slept += now() - t;
    return result;
}

int usleep(useconds_t microseconds) {
    const struct timespec request = {microseconds / 1000000, (long)(microseconds % 1000000) * 1000};
    return nanosleep(&request, NULL);
}

__attribute__((destructor)) static void writeFrames(void) {
    const char* path = getenv("FRAMETIME_OUT");
    if (!path || !*path || count == 0) return;
    FILE* out = fopen(path, "w");
    if (!out) {
        fprintf(stderr, "frametime: cannot write %s\n", path);
        return;
    }
    for (size_t i = 0; i < count; ++i) fprintf(out, "%.4f\n", frames[i]);
    fclose(out);
}
