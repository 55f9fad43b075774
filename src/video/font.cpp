#include "video/font.h"

#include "video/blit.h"
#include "video/screen.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>

namespace {

constexpr std::int32_t DEFAULT_ALIGN = SFNT_LEFT | SFNT_TOP;
constexpr std::int32_t DEFAULT_COLOR = 0xFFFFFF;
constexpr unsigned char SPACE = ' ';
// The file's last two bytes: the glyph count, then the code of glyph 0.
constexpr long TRAILER_END_SIZE = 2;

BmpFont *new_record() {
    BmpFont *font = new (std::nothrow) BmpFont{};
    if (!font) {
        std::fprintf(stderr, "ERR: sfnt_load: not enough memory\n");
        std::exit(1);
    }
    return font;
}

// Loads the strip into the record; a font is never handed out half-made. The
// strip is exactly as wide as its glyphs: a wider one would be read for
// nothing, a narrower one draws glyphs cut off or none at all.
void load_strip(BmpFont *font, const char *name, int width) {
    // Optional, so that the record is freed before the program ends on the message.
    font->surf =
        ssur_load_sized(name, SSUR_OPTIONAL, {width, 1, width, SFNT_MAX_HEIGHT}, "sfnt_load");
    if (!font->surf) {
        delete font;
        std::exit(1);
    }
    font->align = DEFAULT_ALIGN;
    font->color = DEFAULT_COLOR;
    font->height = font->surf->h;
}

void mark_present(BmpFont *font) {
    std::fill(std::begin(font->present), std::end(font->present), 0);
    for (int code = font->first; code < font->first + font->count && code < SFNT_CODES; ++code)
        font->present[code] = 1;
}

void fail_load(BmpFont *font, const char *format, const char *name) {
    std::fprintf(stderr, format, SSUR_DATA_DIR, name);
    sfnt_free(font);
    std::exit(1);
}

// Reads count, first and the glyph widths from the end of the font file.
bool read_trailer(BmpFont *font, std::FILE *file) {
    unsigned char tail[TRAILER_END_SIZE] = {};
    bool ok = std::fseek(file, -TRAILER_END_SIZE, SEEK_END) == 0 &&
              std::fread(tail, 1, sizeof tail, file) == sizeof tail;
    if (ok) {
        font->count = tail[0];
        font->first = tail[1];
        const long back = TRAILER_END_SIZE + font->count;
        ok = std::fseek(file, -back, SEEK_END) == 0 &&
             std::fread(font->widths, 1, font->count, file) == font->count;
    }
    std::fclose(file);
    return ok;
}

// The width of the strip the glyph table describes; 0 for a table that fits
// no strip.
int strip_width(const BmpFont *font) {
    if (font->count == 0 || font->first + font->count > SFNT_CODES)
        return 0;
    int total = 0;
    for (int i = 0; i < font->count; ++i)
        total += font->widths[i];
    return total;
}

// Width drawn for one character code: its glyph's, or the space's for a missing
// one (nothing at all when the font has no space either).
int char_width(const BmpFont *font, unsigned char code) {
    if (!font->present[code])
        code = SPACE;
    return font->present[code] ? font->widths[code - font->first] : 0;
}

void replace_missing(const BmpFont *font, char *text) {
    for (char *p = text; *p; ++p)
        if (!font->present[static_cast<unsigned char>(*p)])
            *p = static_cast<char>(SPACE);
}

// The area a text covers, cut to the screen: a start left of or above the
// screen moves to 0 without shortening the text.
void record_last_rect(BmpFont *font, int x0, int y0, int w, int h) {
    font->last_x = std::max(x0, 0);
    font->last_y = std::max(y0, 0);
    font->last_w = w;
    font->last_h = h;
    if (!sdl_screen)
        return;
    if (static_cast<long long>(font->last_x) + w >= sdl_screen->w)
        font->last_w = std::max(sdl_screen->w - font->last_x, 0);
    if (static_cast<long long>(font->last_y) + h >= sdl_screen->h)
        font->last_h = std::max(sdl_screen->h - font->last_y, 0);
}

void set_blending(SDL_Surface *strip, int alpha) {
    // 0 means "no blending" to the callers, not "invisible".
    if (alpha == SFNT_NO_BLEND)
        SDL_SetAlpha(strip, 0, 0);
    else
        SDL_SetAlpha(strip, SDL_SRCALPHA,
                     static_cast<Uint8>(std::clamp(alpha, 1, int{SDL_ALPHA_OPAQUE})));
}

void blit_glyph(const BmpFont *font, SDL_Surface *target, int x0, int y0, int g) {
    ssur_copy(font->surf, font->offsets[g], 0, font->widths[g], font->height, target, x0, y0);
}

// Glyphs wholly outside the target are skipped, so that a far-off position never
// wraps round in the 16-bit rectangle into view.
bool glyph_visible(const SDL_Surface *target, int x0, int y0, int w, int h) {
    return x0 + w > 0 && y0 < target->h && y0 + h > 0;
}

} // namespace

BmpFont *sfnt_load_fixed(const char *name, int first, int count, int width) {
    BmpFont *font = new_record();
    load_strip(font, name, count * width);
    font->first = static_cast<std::uint8_t>(first);
    font->count = static_cast<std::uint8_t>(count);
    for (int i = 0; i < font->count; ++i) {
        font->widths[i] = static_cast<std::uint8_t>(width);
        font->offsets[i] = i * font->widths[i];
    }
    mark_present(font);
    return font;
}

BmpFont *sfnt_load(const char *name) {
    BmpFont *font = new_record();
    // The glyph widths first: they give the strip's width, checked before it is read.
    std::FILE *file = ssur_open(name);
    if (!file)
        fail_load(font, SSUR_NOT_LOADED, name);
    if (!read_trailer(font, file))
        fail_load(font, "ERR: sfnt_load: cannot read the glyph widths of '%sgfx/%s'\n", name);
    const int width = strip_width(font);
    if (width == 0)
        fail_load(font, "ERR: sfnt_load: bad glyph table in '%sgfx/%s'\n", name);
    load_strip(font, name, width);
    font->offsets[0] = 0;
    for (int i = 1; i < font->count; ++i)
        font->offsets[i] = font->offsets[i - 1] + font->widths[i - 1];
    mark_present(font);
    return font;
}

int sfnt_width(const BmpFont *font, const char *text) {
    long long width = 0;
    for (const char *p = text; *p; ++p)
        width += char_width(font, static_cast<unsigned char>(*p));
    return static_cast<int>(std::min<long long>(width, INT_MAX));
}

void sfnt_origin(std::int32_t align, int x, int y, int w, int h, int *x0, int *y0) {
    if (align & SFNT_HCENTER)
        *x0 = x - w / 2;
    else if (align & SFNT_RIGHT)
        *x0 = x - w;
    else
        *x0 = x;
    // Deliberately one pixel above the exact middle (SFNT_VCENTER).
    if (align & SFNT_VCENTER)
        *y0 = y - h / 2 - 1;
    else if (align & SFNT_BOTTOM)
        *y0 = y - h;
    else
        *y0 = y;
}

int sfnt_write(BmpFont *font, SDL_Surface *target, int x, int y, char *text, int alpha) {
    replace_missing(font, text);
    const int w = sfnt_width(font, text);
    const int h = font->height;
    int x0 = 0, y0 = 0;
    sfnt_origin(font->align, x, y, w, h, &x0, &y0);
    record_last_rect(font, x0, y0, w, h);
    set_blending(font->surf, alpha);
    for (const char *p = text; *p && x0 < target->w; ++p) {
        const unsigned char code = static_cast<unsigned char>(*p);
        if (!font->present[code])
            continue; // a space in a font without one
        const int g = code - font->first;
        if (glyph_visible(target, x0, y0, font->widths[g], h))
            blit_glyph(font, target, x0, y0, g);
        x0 += font->widths[g];
    }
    return 0;
}

int sfnt_write_copy(BmpFont *font, SDL_Surface *target, int x, int y, const char *text, int alpha) {
    char copy[SFNT_COPY_SIZE];
    std::snprintf(copy, sizeof copy, "%s", text);
    return sfnt_write(font, target, x, y, copy, alpha);
}

SDL_Rect sfnt_last_rect(const BmpFont *font) {
    return {static_cast<Sint16>(font->last_x), static_cast<Sint16>(font->last_y),
            static_cast<Uint16>(font->last_w), static_cast<Uint16>(font->last_h)};
}

void sfnt_free(BmpFont *font) {
    if (!font)
        return;
    ssur_free(font->surf);
    delete font;
}
