#include "video/bmp.h"

#include "damaged_bmps.h"
#include "support/bmp_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

TEST(SsurBmpSound, TakesTheFormatsSdlConvertsSoundly) {
    const std::array<BmpBytes, 9> sound{
        {{},
         {.width = 9, .height = 3, .bits = 1, .palette_bytes = 8},
         {.width = 3, .bits = 4, .palette_bytes = 64},
         {.width = 5, .height = 2, .bits = 8, .palette_bytes = 1024},
         {.width = 3, .bits = 16},
         {.width = 2, .height = -2, .bits = 32},
         {.width = 16383, .bits = 8},
         {.bits = 8, .colours = 256, .palette_bytes = 1024},
         {.width = 4, .height = 4, .bits = 16, .compression = 3, .palette_bytes = 12}}};
    for (const BmpBytes &bmp : sound) {
        const std::vector<std::uint8_t> bytes = bmp.bytes();
        EXPECT_TRUE(
            ssur_bmp_sound(bytes.data(), std::min(bytes.size(), SSUR_BMP_HEAD), bytes.size()))
            << bmp.width << " x " << bmp.height << " x " << bmp.bits;
    }
}

TEST(SsurBmpSound, RefusesWhatSdlCannotConvertSoundly) {
    for (const DamagedBmp &damaged : DAMAGED_BMPS) {
        const std::vector<std::uint8_t> bytes = damaged.bmp.bytes();
        EXPECT_FALSE(
            ssur_bmp_sound(bytes.data(), std::min(bytes.size(), SSUR_BMP_HEAD), bytes.size()))
            << damaged.what;
    }
}

TEST(SsurBmpSound, RefusesATruncatedHeaderOrAnotherKindOfFile) {
    const std::vector<std::uint8_t> bytes = BmpBytes{.width = 2, .bits = 16}.bytes();
    for (std::size_t n = 0; n < 54; ++n)
        EXPECT_FALSE(ssur_bmp_sound(bytes.data(), n, n)) << n;
    // 16 bits with the pixels not right after the header: SDL reads colour masks.
    const std::vector<std::uint8_t> masked =
        BmpBytes{.width = 2, .bits = 16, .palette_bytes = 12}.bytes();
    EXPECT_FALSE(ssur_bmp_sound(masked.data(), 65, masked.size()));
    EXPECT_TRUE(ssur_bmp_sound(masked.data(), 66, masked.size()));
    std::vector<std::uint8_t> other = bytes;
    other[1] = 'A';
    EXPECT_FALSE(ssur_bmp_sound(other.data(), other.size(), other.size()));
}

} // namespace
