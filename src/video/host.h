// What the video layer does differently on its two hosts: SDL 1.2 on a
// console or desktop, and Emscripten's SDL 1.2 on a web page's canvas, whose
// surfaces are all 32-bit RGBA, which blends by every pixel's alpha and has
// neither colour keys nor reading from a C stream. Nothing else in the
// program asks which host it runs on.
#pragma once

#include "video/input.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdio>

// Switches a surface's transparent colour on (pixels of value key are skipped
// when it is blitted) or off. On the page the key becomes the pixels' alpha,
// so it holds for what the surface holds now: a caller that keys a surface
// does so after drawing into it, as the program does.
void host_set_key(SDL_Surface *surface, bool on, Uint32 key);

// A key's code in SDL 1.2's numbering, which the program's is: SDL's own on
// a console or desktop; Emscripten's SDL numbers the keys without a
// character as SDL 2 does, and those the program knows are put back.
constexpr int host_key_code(int sym) {
#ifdef __EMSCRIPTEN__
    switch (sym) {
    case SDLK_UP:
        return INPUT_KEY_UP;
    case SDLK_DOWN:
        return INPUT_KEY_DOWN;
    case SDLK_RIGHT:
        return INPUT_KEY_RIGHT;
    case SDLK_LEFT:
        return INPUT_KEY_LEFT;
    default:
        return sym >= 0 && sym < INPUT_KEY_COUNT ? sym : 0; // SDLK_UNKNOWN for the rest
    }
#else
    return sym;
#endif
}

// Every code host_key_code gives is below it.
#ifdef __EMSCRIPTEN__
constexpr int HOST_KEY_LAST = INPUT_KEY_COUNT;
#else
constexpr int HOST_KEY_LAST = SDLK_LAST;
#endif

// Reads a BMP from an open file, from where it stands to its end, or from
// bytes in memory; null when it is no picture SDL can read. The file is
// neither closed nor kept; the bytes are not kept.
SDL_Surface *host_read_bmp_file(std::FILE *file);
SDL_Surface *host_read_bmp_bytes(const void *bytes, std::size_t size);

// Has SDL hand each event to filter as it comes (0: the program keeps it).
// The page's SDL has no filters: its events stay in its own queue.
using HostEventFilter = int (*)(const SDL_Event *);
void host_set_event_filter(HostEventFilter filter);

// Whether blits from surface already blend at that opacity (SDL_SRCALPHA
// set with that alpha); false where the host cannot tell.
bool host_alpha_is(const SDL_Surface *surface, int opacity);

// What the host adds to a video mode just set: on the page, the browser's
// fullscreen for SDL_FULLSCREEN and back to the page without it.
void host_video_mode(Uint32 flags);

// The clock of the program's loops: SDL's ticks and delay; on the page a
// clock that stands still while the page is hidden, whose pauses last until
// it is shown again. A browser's timers cost several times a console's, so
// on the page a pause after frames that changed nothing on the screen, with
// no input waiting, lasts until input comes or a few frames have passed.
Uint32 host_ticks();
void host_delay(Uint32 ms);
