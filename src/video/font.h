// Bitmap fonts: a horizontal strip of glyphs in character-code order, drawn
// glyph by glyph with SDL's clipping blit onto any surface. Glyph positions are
// computed at load, so drawing allocates nothing.
#pragma once

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

constexpr std::int32_t SFNT_LEFT = 0x02;
constexpr std::int32_t SFNT_HCENTER = 0x04; // wins over SFNT_RIGHT
constexpr std::int32_t SFNT_RIGHT = 0x08;
constexpr std::int32_t SFNT_TOP = 0x10;
// Vertical centring, which wins over SFNT_BOTTOM, puts the glyphs' top row one
// pixel above the exact middle (y - h / 2 - 1): a text's rectangle of h rows
// from y - h / 2 misses that row, so fonts centred this way keep it blank (the
// menu fonts do), and restoring the rectangle erases all of the text.
constexpr std::int32_t SFNT_VCENTER = 0x20;
constexpr std::int32_t SFNT_BOTTOM = 0x40;

// One table entry per 8-bit character code.
constexpr int SFNT_CODES = 256;

// Every font picture of the game is a fixed-width strip of the codes 32 to 127.
constexpr int SFNT_STRIP_FIRST = 32;
constexpr int SFNT_STRIP_COUNT = 96;

// The tallest strip a font may have: the menu's rows and the score panel's
// lines leave no room for more.
constexpr int SFNT_MAX_HEIGHT = 16;

// Glyph width of "stan_font.bmp", the small print and the score panel.
constexpr int SFNT_SMALL_WIDTH = 8;

// sfnt_write's alpha for "blending off": the glyphs are copied opaque.
constexpr int SFNT_NO_BLEND = 0;

struct BmpFont {
    SDL_Surface *surf;  // owned: the glyph strip from ssur_load, freed by sfnt_free
    std::int32_t align; // SFNT_ flags for the next sfnt_write; callers set it
    std::int32_t color; // 0xFFFFFF; glyphs are drawn in the strip's own colours
    std::int32_t height;
    std::uint8_t widths[SFNT_CODES];
    std::int32_t offsets[SFNT_CODES];
    std::uint8_t present[SFNT_CODES]; // by character code: 1 where the font has a glyph
    std::uint8_t first;               // character code of glyph 0
    std::uint8_t count;
    std::int32_t last_x, last_y, last_w, last_h; // area of the latest sfnt_write
};

// Loads a fixed-width strip, exactly count x width pixels wide and at most
// SFNT_MAX_HEIGHT high; never returns without a font.
BmpFont *sfnt_load_fixed(const char *name, int first, int count, int width);

// Loads a proportional strip whose glyph widths trail the BMP data; the strip
// is exactly as wide as they add up to, and at most SFNT_MAX_HEIGHT high.
// Library code the game does not use (its fonts are fixed strips); kept and
// tested.
BmpFont *sfnt_load(const char *name);

// Width in pixels of text in font; characters the font lacks count as spaces.
int sfnt_width(const BmpFont *font, const char *text);

// Where a text of w x h starts for the given alignment at (x, y).
void sfnt_origin(std::int32_t align, int x, int y, int w, int h, int *x0, int *y0);

// Draws text at (x, y) as font->align says. Characters the font lacks are
// replaced by spaces in text itself. alpha is an opacity (SDL_ALPHA_OPAQUE and
// SFNT_NO_BLEND both draw opaque). Returns 0.
int sfnt_write(BmpFont *font, SDL_Surface *target, int x, int y, char *text, int alpha);

// The longest text sfnt_write_copy writes whole, with its terminator.
constexpr std::size_t SFNT_COPY_SIZE = 256;

// sfnt_write on a copy of text, for a text that must stay as it is.
int sfnt_write_copy(BmpFont *font, SDL_Surface *target, int x, int y, const char *text, int alpha);

SDL_Rect sfnt_last_rect(const BmpFont *font);

void sfnt_free(BmpFont *font);
