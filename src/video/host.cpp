/*
 * Implements one set of host functions twice, for the browser under Emscripten and for SDL 1.2
 * elsewhere. The browser build writes colour keys into the pixels' alpha, loads pictures from
 * memory and leaves clock, pauses and fullscreen to the page, while the other build mostly passes
 * each call straight to SDL.
 */
#include "video/host.h"

#include <cstdint>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side of these, in packaging/web/pre.js.
EM_JS(double, page_ticks, (), { return Module.kolumoTicks(); });
// The C++ caller stays suspended until the page's promise settles, so the browser can run its own
// work meanwhile.
EM_ASYNC_JS(void, page_pause, (Uint32 ms), { await Module.kolumoPause(ms); });
EM_JS(void, page_fullscreen, (int on), { Module.kolumoFullscreen(on); });

namespace {

// Sets every pixel's alpha from the key: 0 where it matches, opaque elsewhere.
void key_to_alpha(SDL_Surface *surface, bool on, Uint32 key) {
    const SDL_PixelFormat *format = surface->format;
    // Alpha is left out of the comparison and rebuilt for every pixel, so a key can be changed or
    // switched off later: with alpha in the top byte, 0xFF000000 still matches key 0.
    const Uint32 colour = format->Rmask | format->Gmask | format->Bmask;
    SDL_LockSurface(surface);
    auto *row = static_cast<std::uint8_t *>(surface->pixels);
    for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
        auto *pixel = reinterpret_cast<Uint32 *>(row);
        for (int x = 0; x < surface->w; ++x) {
            const bool clear = on && (pixel[x] & colour) == (key & colour);
            pixel[x] = (pixel[x] & colour) | (clear ? 0 : format->Amask);
        }
    }
    SDL_UnlockSurface(surface);
}

} // namespace

void host_set_key(SDL_Surface *surface, bool on, Uint32 key) {
    key_to_alpha(surface, on, key);
}

SDL_Surface *host_read_bmp_file(std::FILE *file) {
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return nullptr;
    const long end = std::ftell(file);
    // Nothing left after the start position counts as failure, so size is at least 1 below.
    if (end <= start || std::fseek(file, start, SEEK_SET) != 0)
        return nullptr;
    const auto size = static_cast<std::size_t>(end - start);
    void *bytes = std::malloc(size);
    SDL_Surface *read = nullptr;
    if (bytes && std::fread(bytes, 1, size, file) == size)
        read = host_read_bmp_bytes(bytes, size);
    std::free(bytes);
    return read;
}

SDL_Surface *host_read_bmp_bytes(const void *bytes, std::size_t size) {
    // Emscripten's streams are numbers, and the first one of all is 0 again
    // once it is freed: there is no null to test for.
    return SDL_LoadBMP_RW(SDL_RWFromMem(const_cast<void *>(bytes), static_cast<int>(size)), 1);
}

// With no filter set, the program's queue stays empty and sdl_event_take gets its events from
// SDL's own.
void host_set_event_filter(HostEventFilter) {}

bool host_alpha_is(const SDL_Surface *, int) {
    return false; // its format keeps no per-surface alpha; setting it is cheap there
}

void host_video_mode(Uint32 flags) {
    page_fullscreen((flags & SDL_FULLSCREEN) ? 1 : 0);
}

Uint32 host_ticks() {
    // Going through 64 bits makes a large count wrap, 4294967297 giving 1, where a direct cast
    // would be undefined.
    return static_cast<Uint32>(static_cast<std::uint64_t>(page_ticks()));
}

void host_delay(Uint32 ms) {
    page_pause(ms);
}

#else

void host_set_key(SDL_Surface *surface, bool on, Uint32 key) {
    SDL_SetColorKey(surface, on ? SDL_SRCCOLORKEY : 0, key);
}

SDL_Surface *host_read_bmp_file(std::FILE *file) {
    // The 0 leaves file open for the caller; the 1 below frees only the stream around it.
    SDL_RWops *stream = SDL_RWFromFP(file, 0);
    return stream ? SDL_LoadBMP_RW(stream, 1) : nullptr;
}

SDL_Surface *host_read_bmp_bytes(const void *bytes, std::size_t size) {
    SDL_RWops *stream = SDL_RWFromMem(const_cast<void *>(bytes), static_cast<int>(size));
    return stream ? SDL_LoadBMP_RW(stream, 1) : nullptr;
}

void host_set_event_filter(HostEventFilter filter) {
    SDL_SetEventFilter(filter);
}

bool host_alpha_is(const SDL_Surface *surface, int opacity) {
    return (surface->flags & SDL_SRCALPHA) && surface->format->alpha == opacity;
}

void host_video_mode(Uint32) {}

Uint32 host_ticks() {
    return SDL_GetTicks();
}

void host_delay(Uint32 ms) {
    SDL_Delay(ms);
}

#endif
