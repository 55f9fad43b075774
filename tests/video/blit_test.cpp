#include "video/blit.h"

#include "support/sdl_support.h"
#include "video/screen.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

constexpr Rgb GREEN{0, 255, 0};
constexpr Rgb RED{255, 0, 0};

class BlitTest : public SdlTest {
  protected:
    // The blit variables are program-wide; no test sees another's surfaces.
    void SetUp() override {
        SdlTest::SetUp();
        src_surf = dst_surf = nullptr;
        src_rect = dst_rect = {};
    }

    static void fill(SDL_Surface *surface, int x, int y, int w, int h, Uint32 rgb) {
        dst_surf = surface;
        dst_rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                    static_cast<Uint16>(h)};
        ssur_fill(rgb);
    }
};

TEST_F(BlitTest, FillIgnoresTheTopEightBits) {
    // The colour sits in the low 24 bits, so 0x5A00FF00 has to draw the same green as 0x0000FF00.
    for (const Uint32 high : {0x00000000u, 0xFF000000u, 0x5A000000u}) {
        fill(sdl_screen, 0, 0, 320, 240, 0x000000);
        fill(sdl_screen, 10, 10, 5, 5, high | 0x00FF00);
        EXPECT_EQ(pixel_rgb(sdl_screen, 10, 10), GREEN) << std::hex << high;
        EXPECT_EQ(pixel_rgb(sdl_screen, 14, 14), GREEN);
        EXPECT_EQ(pixel_rgb(sdl_screen, 15, 15), (Rgb{0, 0, 0}));
    }
}

TEST_F(BlitTest, FillLeavesTheDrawnAreaInDstRect) {
    // Only 320 - 300 = 20 columns and 240 - 230 = 10 rows of the 50 x 50 request lie on the
    // screen, and dst_rect is expected to hold that cut size afterwards.
    fill(sdl_screen, 300, 230, 50, 50, 0xFF0000);
    EXPECT_EQ(dst_rect.x, 300);
    EXPECT_EQ(dst_rect.w, 20);
    EXPECT_EQ(dst_rect.h, 10);
}

TEST_F(BlitTest, AlphaBlitBlendsAndSwitchesAlphaOff) {
    SDL_Surface *red = ssur_create(4, 4, 0);
    fill(red, 0, 0, 4, 4, 0xFF0000);
    fill(sdl_screen, 0, 0, 320, 240, 0x00FF00);
    src_surf = red;
    src_rect = {0, 0, 4, 4};
    dst_surf = sdl_screen;
    dst_rect = {20, 20, 0, 0};
    // 0x180 has 128 in its low byte, which is about half opacity.
    ssur_alpha_blit(0x100 | 128); // only the low 8 bits count

    const Rgb blended = pixel_rgb(sdl_screen, 21, 21);
    // Half of 255 is about 128 for both channels; the tolerance of 8 leaves room for the coarse
    // channel steps of a 16-bit screen.
    EXPECT_NEAR(blended.r, 128, 8);
    EXPECT_NEAR(blended.g, 128, 8);
    EXPECT_EQ(red->flags & SDL_SRCALPHA, 0u);

    // The second blit uses the same surface without alpha. Pure red there shows that the blend
    // setting did not stay behind on the source.
    dst_rect = {40, 40, 0, 0};
    ssur_blit();
    EXPECT_EQ(pixel_rgb(sdl_screen, 41, 41), RED);
    SDL_FreeSurface(red);
}

constexpr int ALL_VALUES_SIDE = 256;

// A square of 16-bit pixels (the game's own depth, whatever the screen's is
// on this library) from value(i) for i = 0 .. 65535.
template <typename Value> SDL_Surface *square_of(Value value) {
    // The masks give 5 bits to red, 6 to green and 5 to blue. 256 x 256 pixels are exactly enough
    // for each 16-bit value to appear once in every_value.
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, ALL_VALUES_SIDE, ALL_VALUES_SIDE, 16,
                                                0xF800, 0x07E0, 0x001F, 0);
    for (int y = 0; y < ALL_VALUES_SIDE; ++y)
        for (int x = 0; x < ALL_VALUES_SIDE; ++x)
            static_cast<Uint16 *>(surface->pixels)[y * surface->pitch / 2 + x] =
                static_cast<Uint16>(value(y * ALL_VALUES_SIDE + x));
    return surface;
}

SDL_Surface *every_value() {
    return square_of([](int i) { return i; });
}

SDL_Surface *other_values() {
    // Scatters the destination values so that neighbouring pixels differ widely: i = 1 gives 5062
    // and i = 2 gives 10125. The product is unsigned because it passes the range of a signed
    // 32-bit int for large i; square_of then keeps the low 16 bits.
    return square_of([](int i) { return static_cast<unsigned>(i) * 40503u >> 3; });
}

// SDL's own blend of source onto destination at the opacity.
void sdl_blend(SDL_Surface *source, SDL_Surface *destination, Uint8 opacity) {
    SDL_SetAlpha(source, SDL_SRCALPHA, opacity);
    SDL_BlitSurface(source, nullptr, destination, nullptr);
    // Alpha is switched off again so that the source can go into the next blit unchanged.
    SDL_SetAlpha(source, 0, 0);
}

::testing::AssertionResult same_pixels(const SDL_Surface *a, const SDL_Surface *b) {
    // Compares 512 bytes per row and steps by each surface's own pitch, so padding at the end of a
    // row has no say.
    for (int y = 0; y < ALL_VALUES_SIDE; ++y)
        if (std::memcmp(static_cast<const Uint8 *>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8 *>(b->pixels) + y * b->pitch,
                        ALL_VALUES_SIDE * 2) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

// Every pixel value on a destination of other values, with the colour key and
// without it: the program's blit at full opacity is SDL's own blend there.
TEST_F(BlitTest, FullOpacityIsSdlsOwnBlendAtFullOpacity) {
    SDL_Surface *source = every_value();
    // With the flag set, source pixels of value 0 are skipped; with 0 as the flag the key is off
    // and they are blended too.
    for (const Uint32 key : {Uint32{SDL_SRCCOLORKEY}, Uint32{0}}) {
        SDL_SetColorKey(source, key, 0);
        SDL_Surface *by_sdl = other_values();
        sdl_blend(source, by_sdl, SDL_ALPHA_OPAQUE);
        // Each blend needs a fresh destination, since blending overwrites it.
        SDL_Surface *by_program = other_values();
        ssur_set_blit(source, 0, 0, ALL_VALUES_SIDE, ALL_VALUES_SIDE, by_program, 0, 0);
        ssur_alpha_blit(SDL_ALPHA_OPAQUE);
        EXPECT_TRUE(same_pixels(by_sdl, by_program)) << "colour key " << key;
        EXPECT_EQ(source->flags & SDL_SRCALPHA, 0u);
        SDL_FreeSurface(by_sdl);
        SDL_FreeSurface(by_program);
    }
    SDL_FreeSurface(source);
}

// What lets a fade leave out its frame at opacity 0.
TEST_F(BlitTest, SdlsBlendAtZeroOpacityLeavesTheDestination) {
    SDL_Surface *source = every_value();
    SDL_SetColorKey(source, 0, 0);
    SDL_Surface *blended = other_values();
    sdl_blend(source, blended, SDL_ALPHA_TRANSPARENT);
    SDL_Surface *untouched = other_values();
    EXPECT_TRUE(same_pixels(blended, untouched));
    SDL_FreeSurface(blended);
    SDL_FreeSurface(untouched);
    SDL_FreeSurface(source);
}

// The chosen area of the picture, and nothing else of it, lands at the
// chosen place; what falls off the screen is cut, the rest keeps its place.
TEST_F(BlitTest, SetBlitCopiesTheChosenAreaToTheChosenPlace) {
    SDL_Surface *picture = ssur_create(8, 8, 0);
    fill(picture, 0, 0, 8, 8, 0x0000FF);
    fill(picture, 4, 2, 2, 3, 0xFF0000);
    struct Case {
        int sx, sy, w, h, dx, dy;
    };
    for (const Case c : {Case{4, 2, 2, 3, 50, 60}, Case{3, 1, 4, 4, 100, 200},
                         Case{4, 2, 2, 3, -1, -2}, Case{0, 0, 8, 8, 315, 236}}) {
        fill(sdl_screen, 0, 0, 320, 240, 0x00FF00);
        ssur_set_blit(picture, c.sx, c.sy, c.w, c.h, sdl_screen, c.dx, c.dy);
        ssur_blit();
        int wrong = 0;
        for (int y = std::max(c.dy - 2, 0); y < std::min(c.dy + c.h + 2, 240); ++y)
            for (int x = std::max(c.dx - 2, 0); x < std::min(c.dx + c.w + 2, 320); ++x) {
                const bool inside = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
                const Rgb expected =
                    inside ? pixel_rgb(picture, c.sx + x - c.dx, c.sy + y - c.dy) : GREEN;
                wrong += pixel_rgb(sdl_screen, x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << c.sx << "," << c.sy << " " << c.w << "x" << c.h << " to " << c.dx
                            << "," << c.dy;
    }
    EXPECT_EQ(pixel_rgb(sdl_screen, 319, 239), RED); // the last case's red at (319, 238..239)
    SDL_FreeSurface(picture);
}

} // namespace
