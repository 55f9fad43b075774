/*
 * Stands in front of the C allocation functions and SDL's two update calls, tallying work before
 * passing it on. The first call that needs the real allocation functions looks them up with dlsym;
 * until they are known, memory comes from a fixed array. Both totals only add up, so a caller
 * measures by subtracting two readings.
 */
#include "counters.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>

namespace {

using MallocFn = void *(*)(std::size_t);
using CallocFn = void *(*)(std::size_t, std::size_t);
using ReallocFn = void *(*)(void *, std::size_t);
using FreeFn = void (*)(void *);

MallocFn real_malloc = nullptr;
CallocFn real_calloc = nullptr;
ReallocFn real_realloc = nullptr;
FreeFn real_free = nullptr;

std::atomic<std::uint64_t> allocations{0};
std::uint64_t pixels = 0;

// dlsym may allocate while the real functions are looked up: from here.
alignas(std::max_align_t) char bootstrap[8192];
std::size_t bootstrap_used = 0;
bool resolving = false;

void *bootstrap_alloc(std::size_t n) {
    // Rounds up so that the next block starts aligned too: with an alignment of 16, a request for
    // 20 takes (20 + 15) & ~15 = 32 bytes.
    const std::size_t size = (n + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (bootstrap_used + size > sizeof bootstrap)
        return nullptr;
    void *p = bootstrap + bootstrap_used;
    bootstrap_used += size;
    return p;
}

bool from_bootstrap(const void *p) {
    return p >= bootstrap && p < bootstrap + sizeof bootstrap;
}

void resolve() {
    // An allocation made inside dlsym comes back through ready(), which without this flag would
    // start the lookup again, without end.
    resolving = true;
    real_malloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
    real_calloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
    real_realloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
    real_free = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
    resolving = false;
}

bool ready() {
    // real_free is the last one resolve() assigns, so once it is set the other three have been
    // looked up too.
    if (!real_free && !resolving)
        resolve();
    return real_free != nullptr;
}

// SDL copies the part of an area that lies on the screen.
void count_pushed(const SDL_Surface *screen, int x, int y, int w, int h) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    // On a screen 320 wide, x = 300 and w = 40 count 20 columns; an area wholly outside adds
    // nothing.
    const int right = std::min(x + w, screen->w), bottom = std::min(y + h, screen->h);
    if (right > left && bottom > top)
        pixels +=
            static_cast<std::uint64_t>(right - left) * static_cast<std::uint64_t>(bottom - top);
}

} // namespace

extern "C" {

void *malloc(std::size_t n) {
    if (!ready())
        return bootstrap_alloc(n);
    allocations.fetch_add(1, std::memory_order_relaxed);
    return real_malloc(n);
}

void *calloc(std::size_t count, std::size_t size) {
    if (!ready())
        return bootstrap_alloc(count * size); // static storage: already zero
    allocations.fetch_add(1, std::memory_order_relaxed);
    return real_calloc(count, size);
}

void *realloc(void *p, std::size_t n) {
    // The real realloc does not know a bootstrap block, so it is moved by hand. Its size is not
    // recorded, hence the copy stops at the end of the array at the latest.
    if (from_bootstrap(p) || !ready()) {
        void *moved = malloc(n);
        if (moved && p)
            std::memcpy(
                moved, p,
                std::min<std::size_t>(n, bootstrap + sizeof bootstrap - static_cast<char *>(p)));
        return moved;
    }
    allocations.fetch_add(1, std::memory_order_relaxed);
    return real_realloc(p, n);
}

void free(void *p) {
    // Bootstrap blocks are not reclaimed, and the real free must not get a pointer its allocator
    // did not hand out.
    if (!p || from_bootstrap(p))
        return;
    if (ready())
        real_free(p);
}

void __real_SDL_UpdateRects(SDL_Surface *screen, int count, SDL_Rect *rects);
void __real_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);

void __wrap_SDL_UpdateRects(SDL_Surface *screen, int count, SDL_Rect *rects) {
    for (int i = 0; i < count; ++i)
        count_pushed(screen, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
    __real_SDL_UpdateRects(screen, count, rects);
}

void __wrap_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    // To SDL 1.2 four zeros mean the whole screen; counted as they stand they would be an empty
    // area.
    if (x == 0 && y == 0 && w == 0 && h == 0)
        count_pushed(screen, 0, 0, screen->w, screen->h);
    else
        count_pushed(screen, x, y, static_cast<int>(w), static_cast<int>(h));
    __real_SDL_UpdateRect(screen, x, y, w, h);
}

} // extern "C"

std::uint64_t bench_allocations() {
    return allocations.load(std::memory_order_relaxed);
}

std::uint64_t bench_pixels_pushed() {
    return pixels;
}
