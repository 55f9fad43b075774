/*
 * Keeps a copy of what the program has pushed to the display. It relies on the linker's --wrap
 * option: calls to the three SDL functions arrive at the __wrap_ versions, which update the record
 * and pass the call on to SDL through the __real_ names. The record is the global display_record,
 * sized when recording starts and again at each mode change while it is on. screen_pixels reads
 * the surface itself in the same packed layout, so the two can be compared byte for byte.
 */
#include "display_record.h"

#include "video/timer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
void __real_SDL_UpdateRects(SDL_Surface *screen, int count, SDL_Rect *rects);
void __real_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
SDL_Surface *__real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
}

DisplayRecord display_record;

namespace {

// The video surface, or null where there is none: after SDL_Quit the
// compatibility library over SDL 2 still gives one, without a pixel format.
SDL_Surface *video_surface() {
    SDL_Surface *screen = SDL_GetVideoSurface();
    return screen && screen->format ? screen : nullptr;
}

void reset_to(SDL_Surface *screen) {
    display_record.w = screen ? screen->w : 0;
    display_record.h = screen ? screen->h : 0;
    display_record.bpp = screen ? screen->format->BytesPerPixel : 0;
    display_record.shown.assign(
        static_cast<std::size_t>(display_record.w) * display_record.h * display_record.bpp, 0);
}

// SDL copies the part of an area that lies on the screen.
void push(SDL_Surface *screen, int x, int y, int w, int h) {
    const int bpp = screen->format->BytesPerPixel;
    // A screen of another size or depth would be copied past the end of shown or to the wrong
    // place in it.
    if (!display_record.on || screen->w != display_record.w || screen->h != display_record.h ||
        bpp != display_record.bpp)
        return;
    // An area at x -5 with width 20 keeps columns 0 to 14.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, screen->w), bottom = std::min(y + h, screen->h);
    if (right <= left || bottom <= top)
        return;
    SDL_LockSurface(screen);
    for (int row = top; row < bottom; ++row) {
        // Rows of the surface are pitch bytes apart, which may be more than width times bpp, while
        // shown holds them without padding.
        const auto *line = static_cast<const std::uint8_t *>(screen->pixels) + row * screen->pitch;
        std::memcpy(&display_record.shown[(static_cast<std::size_t>(row) * screen->w + left) * bpp],
                    line + left * bpp, static_cast<std::size_t>(right - left) * bpp);
    }
    SDL_UnlockSurface(screen);
    display_record.pixels_pushed += static_cast<std::uint64_t>(right - left) * (bottom - top);
    display_record.last_push_ms = timer_now();
}

} // namespace

extern "C" void __wrap_SDL_UpdateRects(SDL_Surface *screen, int count, SDL_Rect *rects) {
    for (int i = 0; i < count; ++i)
        push(screen, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
    __real_SDL_UpdateRects(screen, count, rects);
}

extern "C" void __wrap_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    // In SDL 1.2 four zeros ask for the whole screen.
    if (x == 0 && y == 0 && w == 0 && h == 0)
        push(screen, 0, 0, screen->w, screen->h);
    else
        push(screen, x, y, static_cast<int>(w), static_cast<int>(h));
    __real_SDL_UpdateRect(screen, x, y, w, h);
}

extern "C" SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    // The real call comes first because the record takes its size from the surface it returns,
    // which may be null.
    SDL_Surface *screen = __real_SDL_SetVideoMode(width, height, bpp, flags);
    if (display_record.on)
        reset_to(screen);
    return screen;
}

void display_record_start() {
    display_record = DisplayRecord{};
    display_record.on = true;
    reset_to(video_surface());
}

void display_record_stop() {
    // Only the flag changes, so the recorded pixels and counters can still be read.
    display_record.on = false;
}

std::vector<std::uint8_t> screen_pixels() {
    SDL_Surface *screen = video_surface();
    std::vector<std::uint8_t> pixels;
    if (!screen)
        return pixels;
    const std::size_t row_bytes =
        static_cast<std::size_t>(screen->w) * screen->format->BytesPerPixel;
    pixels.resize(row_bytes * screen->h);
    SDL_LockSurface(screen);
    for (int row = 0; row < screen->h; ++row)
        std::memcpy(&pixels[row * row_bytes],
                    static_cast<const std::uint8_t *>(screen->pixels) + row * screen->pitch,
                    row_bytes);
    SDL_UnlockSurface(screen);
    return pixels;
}
