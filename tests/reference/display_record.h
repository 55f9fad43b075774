// What the display shows: a copy of the screen's pixels, in the screen's own
// bytes (16 or 32 bits a pixel), as the program last pushed them (SDL_UpdateRect, SDL_UpdateRects;
// a new video mode shows black), kept by wrapping SDL's calls (-Wl,--wrap), with the pixels pushed
// and the time of the last push on the timer's clock.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>
#include <vector>

struct DisplayRecord {
    bool on = false;
    int w = 0, h = 0, bpp = 0;       // bpp: bytes per pixel
    std::vector<std::uint8_t> shown; // w x h pixels of bpp bytes
    std::uint64_t pixels_pushed = 0;
    Uint32 last_push_ms = 0;
};

extern DisplayRecord display_record;

void display_record_start();
void display_record_stop();

// The screen's pixels as one row after another, without the rows' padding.
std::vector<std::uint8_t> screen_pixels();
