// Screen and surfaces: opens SDL, sets the video mode, and makes every other
// surface of the program. Surfaces come out in the screen's pixel format with
// black (pixel value 0) as transparent colour key and per-surface alpha off,
// so drawing never converts.
#pragma once

#include "video/bmp.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdio>

// ssur_load flag: a missing picture returns null instead of ending the program.
constexpr Uint32 SSUR_OPTIONAL = 0x10000000;

// Every video mode of the program is 16 bits per pixel, the console's own depth.
constexpr int SDL_SCREEN_DEPTH = 16;

// Data directory below the working directory; pictures lie in its gfx folder.
constexpr const char *SSUR_DATA_DIR = "kolumo/";

// The current video surface; owned by SDL, replaced by every mode change.
extern SDL_Surface *sdl_screen;

// Starts SDL with the given subsystems; ends the program when SDL cannot
// start, or when it found no display and fell back to a text-mode driver or
// to one that shows nothing.
void sdl_init(Uint32 flags);

// True when SDL chose a video driver that draws into the terminal, or shows
// nothing, by itself, the player having asked for none (requested: SDL_VIDEODRIVER, maybe null).
// The frame-buffer console and any driver the player names are fine.
bool sdl_no_display(const char *chosen, const char *requested);

// Sets the video mode; a mode SDL cannot set ends the program (status 1),
// since there is no screen left to draw on. Returns 0.
int sdl_setvideomode(int width, int height, int depth, Uint32 flags);

// A new surface in the screen's format; never null (ends the program instead).
SDL_Surface *ssur_create(int width, int height, Uint32 flags);

// The line of a picture that cannot be loaded, formed with SSUR_DATA_DIR and
// the picture's name.
constexpr const char *SSUR_NOT_LOADED =
    "ERR: ssur_load: file '%sgfx/%s' not found or not enough memory\n";

// Loads kolumo/gfx/<name> converted to the screen's format; never null unless
// SSUR_OPTIONAL is in flags. The caller frees it with SDL_FreeSurface.
SDL_Surface *ssur_load(const char *name, Uint32 flags);

// The sizes a picture's role can use, in pixels.
struct SsurSizes {
    int min_w, min_h, max_w, max_h;
};

// Any size SDL converts soundly.
constexpr SsurSizes SSUR_ANY_SIZE{1, 1, SSUR_MAX_SIDE, SSUR_MAX_SIDE};

// ssur_load for a picture of a role: a picture whose header gives a size
// outside sizes is never read; it ends the program (null with SSUR_OPTIONAL)
// with one line of caller's that names it, its size and the limit it misses.
SDL_Surface *ssur_load_sized(const char *name, Uint32 flags, const SsurSizes &sizes,
                             const char *caller);

// Room for the path of a picture, as ssur_path forms it.
constexpr std::size_t SSUR_PATH_SIZE = 512;

// Forms the path of picture <name> into buf; false when it does not fit.
bool ssur_path(char *buf, std::size_t size, const char *name);

// Opens kolumo/gfx/<name> for reading in binary; null when its path is too
// long, or it is not a regular file (never opened then: a FIFO would block),
// or it cannot be opened. The caller closes it.
std::FILE *ssur_open(const char *name);

// Reads kolumo/gfx/<name> as it is, unconverted, checked as ssur_load checks
// a picture; null, without a message, when it cannot be read or its size
// misses sizes. The caller frees it with SDL_FreeSurface.
SDL_Surface *ssur_read(const char *name, const SsurSizes &sizes);

// The largest window icon the program reads.
constexpr int SDL_ICON_MAX_SIDE = 256;

// Gives the window the picture kolumo/gfx/<name> as its icon, its top-left
// pixel's colour transparent; SDL 1.2 takes an icon only before the first
// video mode. A picture that cannot be read leaves the window without an
// icon, with one warning.
void sdl_set_icon(const char *name);

// Frees a surface of the program's, if there is one, and clears the pointer.
void ssur_free(SDL_Surface *&surface);
