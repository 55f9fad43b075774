#include "video/pixel.h"

#include "support/sdl_support.h"

#include <array>
#include <cstring>

namespace {

// Writes value at `at` the way the CPU stores an integer of `bytes` bytes; a
// 3-byte pixel as SDL stores it, highest byte first on a big-endian CPU.
void store(Uint8 *at, int bytes, Uint32 value) {
    const Uint8 u8 = static_cast<Uint8>(value);
    const Uint16 u16 = static_cast<Uint16>(value);
    switch (bytes) {
    case 1:
        std::memcpy(at, &u8, 1);
        break;
    case 2:
        std::memcpy(at, &u16, 2);
        break;
    case 3: {
        const std::array<Uint8, 3> low_first{static_cast<Uint8>(value),
                                             static_cast<Uint8>(value >> 8),
                                             static_cast<Uint8>(value >> 16)};
        for (int i = 0; i < 3; ++i)
            at[i] = SDL_BYTEORDER == SDL_BIG_ENDIAN ? low_first[2 - i] : low_first[i];
        break;
    }
    default:
        std::memcpy(at, &value, 4);
        break;
    }
}

struct Case {
    int bytes;
    Uint32 value;
};

// Magenta in 565 is the colour key of the card pictures; the other values
// fill every byte of their size, so that a byte read from the wrong end shows.
constexpr std::array<Case, 6> CASES = {
    {{1, 0xA5}, {2, 0xF81F}, {2, 0x00FF}, {3, 0x12ABCD}, {4, 0xFF00F81F}, {4, 0x000000FF}}};

TEST(SsurPixelValue, ReadsThePixelInItsOwnSizeAndByteOrder) {
    for (const Case &c : CASES) {
        // Neighbours of all ones, and an odd address, as a surface row may have.
        std::array<Uint8, 8> buffer{};
        buffer.fill(0xFF);
        store(buffer.data() + 1, c.bytes, c.value);
        EXPECT_EQ(ssur_pixel_value(buffer.data() + 1, c.bytes), c.value)
            << c.bytes << " bytes, 0x" << std::hex << c.value;
    }
}

using SsurPixelSurfaceTest = SdlTest;

// A surface of each depth filled by SDL itself reads back as the value SDL mapped.
TEST_F(SsurPixelSurfaceTest, ReadsWhatSdlWrote) {
    for (const int depth : {8, 16, 24, 32}) {
        SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, depth, 0, 0, 0, 0);
        ASSERT_NE(surface, nullptr) << depth;
        const Uint32 magenta = SDL_MapRGB(surface->format, 255, 0, 255);
        SDL_FillRect(surface, nullptr, magenta);
        SDL_LockSurface(surface);
        const Uint8 *second_row = static_cast<const Uint8 *>(surface->pixels) + surface->pitch;
        EXPECT_EQ(ssur_pixel_value(surface->pixels, surface->format->BytesPerPixel), magenta)
            << depth;
        EXPECT_EQ(ssur_pixel_value(second_row + 2 * surface->format->BytesPerPixel,
                                   surface->format->BytesPerPixel),
                  magenta)
            << depth;
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }
}

} // namespace
