// Menu fonts built by hand for the tests: codes 32 to 127 at one glyph width,
// each glyph a solid block of one colour except the space, which stays black
// (transparent), so that a drawn label shows as coloured blocks.
#pragma once

#include "video/font.h"
#include "video/screen.h"

#include <SDL/SDL.h>

constexpr int TEST_GLYPH_W = 4;
constexpr int TEST_GLYPH_H = 12;
constexpr int TEST_FIRST = SFNT_STRIP_FIRST;
constexpr int TEST_COUNT = SFNT_STRIP_COUNT;

// A font without a strip measures like the real thing and draws nothing.
inline BmpFont *make_test_font(SDL_Surface *strip = nullptr) {
    auto *font = new BmpFont{};
    font->surf = strip;
    font->align = SFNT_LEFT | SFNT_TOP;
    font->color = 0xFFFFFF;
    font->height = TEST_GLYPH_H;
    font->first = TEST_FIRST;
    font->count = TEST_COUNT;
    for (int i = 0; i < TEST_COUNT; ++i) {
        font->widths[i] = TEST_GLYPH_W;
        font->offsets[i] = i * TEST_GLYPH_W;
        font->present[TEST_FIRST + i] = 1;
    }
    return font;
}

// Needs the video mode: the strip is made in the screen's format.
inline BmpFont *make_block_font(Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface *strip = ssur_create(TEST_COUNT * TEST_GLYPH_W, TEST_GLYPH_H, 0);
    SDL_Rect glyphs{TEST_GLYPH_W, 0, (TEST_COUNT - 1) * TEST_GLYPH_W, TEST_GLYPH_H};
    SDL_FillRect(strip, &glyphs, SDL_MapRGB(strip->format, r, g, b));
    return make_test_font(strip);
}
