// Screen and surfaces: opens SDL, sets the video mode, and makes every other
// surface of the program. Surfaces come out in the screen's pixel format with
// black (pixel value 0) as transparent colour key and per-surface alpha off,
// so drawing never converts.
#pragma once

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

// Starts SDL with the given subsystems; ends the program when SDL cannot start.
void sdl_init(Uint32 flags);

// Sets the video mode; a mode SDL cannot set ends the program (status 1),
// since there is no screen left to draw on. Returns 0.
int sdl_setvideomode(int width, int height, int depth, Uint32 flags);

// A new surface in the screen's format; never null (ends the program instead).
SDL_Surface *ssur_create(int width, int height, Uint32 flags);

// Loads kolumo/gfx/<name> converted to the screen's format; never null unless
// SSUR_OPTIONAL is in flags. The caller frees it with SDL_FreeSurface.
SDL_Surface *ssur_load(const char *name, Uint32 flags);

// Room for the path of a picture, as ssur_path forms it.
constexpr std::size_t SSUR_PATH_SIZE = 512;

// Forms the path of picture <name> into buf; false when it does not fit.
bool ssur_path(char *buf, std::size_t size, const char *name);

// Opens kolumo/gfx/<name> for reading in binary; null when its path is too long
// or the file cannot be opened. The caller closes it.
std::FILE *ssur_open(const char *name);
