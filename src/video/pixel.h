// Reading one pixel's value straight from a surface's memory, in the size and
// byte order SDL stores it in, so that the value compares equal to what
// SDL_MapRGB gives and SDL_SetColorKey expects on every CPU.
#pragma once

#include <SDL/SDL.h>

// The value of the pixel that starts at `at`, which is 1 to 4 bytes wide.
Uint32 ssur_pixel_value(const void *at, int bytes_per_pixel);
