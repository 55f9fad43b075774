// Both font loaders on any strip and trailer, then every character code
// measured and drawn, onto the screen and onto a picture of its own, at every
// alignment and at the screen's edges. The first four bytes choose the loader
// and the fixed loader's first code, glyph count and glyph width; the rest is
// the font file.
#include "harness.h"

#include "video/font.h"
#include "video/screen.h"

#include <SDL/SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::size_t PARAMS = 4;
const char *const FONT_NAME = "fuzz_font.bmp";

struct FontInput {
    std::uint8_t mode, first, count, width;
    BmpFont *font;
};

void load(void *context) {
    auto *input = static_cast<FontInput *>(context);
    if (input->mode & 1) {
        input->font = sfnt_load(FONT_NAME);
        return;
    }
    // The loader's own range: 1 to 255 glyphs of 1 to 255 pixels, within codes 0 to 255.
    const int count = 1 + input->count % 255;
    const int first = input->first % (257 - count);
    input->font = sfnt_load_fixed(FONT_NAME, first, count, 1 + input->width % 255);
}

void draw_every_code(BmpFont *font, SDL_Surface *target) {
    constexpr std::array<std::int32_t, 4> aligns{SFNT_LEFT | SFNT_TOP, SFNT_HCENTER | SFNT_VCENTER,
                                                 SFNT_RIGHT | SFNT_BOTTOM, 0};
    constexpr std::array<std::array<int, 2>, 4> points{{{0, 0}, {160, 120}, {319, 239}, {-5, 300}}};
    char all[256];
    for (int code = 1; code < 256; ++code) {
        char text[2] = {static_cast<char>(code), 0};
        sfnt_width(font, text);
        font->align = aligns[code % aligns.size()];
        const auto &point = points[code % points.size()];
        sfnt_write(font, target, point[0], point[1], text, code % 3 == 0 ? 0 : code);
        sfnt_last_rect(font);
        all[code - 1] = static_cast<char>(code);
    }
    all[255] = 0;
    sfnt_width(font, all);
    for (std::int32_t align : aligns) {
        font->align = align;
        sfnt_write(font, target, 160, 120, all, 255);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_sdl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < PARAMS)
        return 0;
    fuzz_write(std::string("kolumo/gfx/") + FONT_NAME, data + PARAMS, size - PARAMS);
    FontInput input{data[0], data[1], data[2], data[3], nullptr};
    if (!fuzz_refusable(load, &input))
        return 0;
    draw_every_code(input.font, sdl_screen);
    SDL_Surface *picture = ssur_create(64, 16, 0);
    draw_every_code(input.font, picture);
    SDL_FreeSurface(picture);
    sfnt_free(input.font);
    return 0;
}
