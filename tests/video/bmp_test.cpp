/*
 * Builds BMP files in memory from BmpBytes, with chosen header fields, palette bytes and cuts, and
 * hands them to the program's header code. ssur_bmp_sound answers yes or no, ssur_bmp_check names
 * the fault, and ssur_bmp_layout fills a BmpLayout with the places of palette and pixel rows, from
 * which ssur_bmp_plain_head writes a plain header. The three readers take the start of the file,
 * the number of bytes given there and the size of the whole file, so a picture can be judged from
 * its head alone.
 */
#include "video/bmp.h"

#include "damaged_bmps.h"
#include "support/bmp_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Colour masks as a BI_BITFIELDS picture gives them after its header.
const std::vector<std::uint8_t> MASKS_565{0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
// Three little-endian 32-bit masks, 0x0F00, 0x00F0 and 0x000F. They take twelve bytes like the
// 5-6-5 set, so a check can tell the two apart only by their values.
const std::vector<std::uint8_t> MASKS_444{0x00, 0x0F, 0, 0, 0xF0, 0, 0, 0, 0x0F, 0, 0, 0};

TEST(SsurBmpSound, TakesTheFormatsSdlConvertsSoundly) {
    // Where colours is not given, the palette has to be whole: 2 entries of 4 bytes for 1 bit, 16
    // for 4 bits, 256 for 8 bits. With .colours = 4 an 8-bit picture needs only 16 bytes. A
    // negative height is a picture stored top-down and is as good as a positive one.
    const std::array<BmpBytes, 14> sound{
        {{},
         {.width = 9, .height = 3, .bits = 1, .palette_bytes = 8},
         {.width = 3, .bits = 4, .palette_bytes = 64},
         {.width = 5, .height = 2, .bits = 8, .palette_bytes = 1024},
         {.width = 3, .bits = 16},
         {.width = 2, .height = -2, .bits = 32},
         {.width = 16383, .bits = 8}, // the largest side, in width and in height
         {.height = 16383, .bits = 8},
         {.height = -16383, .bits = 8},
         {.bits = 8, .colours = 256, .palette_bytes = 1024},
         {.width = 4, .height = 4, .bits = 16, .compression = 3, .palette = MASKS_565},
         {.bits = 8, .colours = 4, .palette_bytes = 16},
         {.bits = 8, .palette_bytes = 1024, .info_size = 108},
         {.bits = 24, .info_size = 124}}};
    for (const BmpBytes &bmp : sound) {
        const std::vector<std::uint8_t> bytes = bmp.bytes();
        // The head is capped at the file's own length, because a small picture may have fewer than
        // SSUR_BMP_HEAD bytes and the check must not be told of bytes beyond the vector.
        EXPECT_TRUE(
            ssur_bmp_sound(bytes.data(), std::min(bytes.size(), SSUR_BMP_HEAD), bytes.size()))
            << bmp.width << " x " << bmp.height << " x " << bmp.bits;
    }
}

// Only the refusal counts here; the words in damaged.fault are not compared.
TEST(SsurBmpSound, RefusesWhatSdlCannotConvertSoundly) {
    for (const DamagedBmp &damaged : DAMAGED_BMPS) {
        const std::vector<std::uint8_t> bytes = damaged.bmp.bytes();
        EXPECT_FALSE(
            ssur_bmp_sound(bytes.data(), std::min(bytes.size(), SSUR_BMP_HEAD), bytes.size()))
            << damaged.what;
    }
}

// A file header of 14 bytes and an info header of 40 make 54, so each length from 0 to 53 must be
// refused. The length is passed as the file's size too, as for a file that really ends there.
TEST(SsurBmpSound, RefusesATruncatedHeaderOrAnotherKindOfFile) {
    const std::vector<std::uint8_t> bytes = BmpBytes{.width = 2, .bits = 16}.bytes();
    for (std::size_t n = 0; n < 54; ++n)
        EXPECT_FALSE(ssur_bmp_sound(bytes.data(), n, n)) << n;
    // Colour masks after the header are read only from a file that has them.
    const std::vector<std::uint8_t> masked =
        BmpBytes{.width = 2, .bits = 16, .compression = 3, .palette = MASKS_565}.bytes();
    // The twelve mask bytes end at 54 + 12 = 66. The file's size is the whole one in both calls,
    // so the single missing byte of the head decides.
    EXPECT_FALSE(ssur_bmp_sound(masked.data(), 65, masked.size()));
    EXPECT_TRUE(ssur_bmp_sound(masked.data(), 66, masked.size()));
    std::vector<std::uint8_t> other = bytes;
    // The mark becomes "BA" instead of "BM" while the rest stays a sound picture, so nothing else
    // can cause the refusal.
    other[1] = 'A';
    EXPECT_FALSE(ssur_bmp_sound(other.data(), other.size(), other.size()));
}

std::uint32_t le32(const std::uint8_t *p) {
    // The top byte is made unsigned before its shift, since as an int a value of 0x80 or more
    // would reach the sign bit. The caller must have four bytes at p.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

TEST(SsurBmpCheck, NamesTheFaultOfAPictureNeitherLibraryReadsAlike) {
    struct Case {
        const char *what;
        BmpBytes bmp;
        int fault;
    };
    // Compression 1 and 2 count as compressed, while 3 only announces colour masks and is refused
    // for the masks' values, the depth or the header they come with.
    const std::array<Case, 8> cases{{
        {"RLE8", {.bits = 8, .compression = 1, .palette_bytes = 1024}, SSUR_BMP_COMPRESSED},
        {"RLE4", {.bits = 4, .compression = 2, .palette_bytes = 64}, SSUR_BMP_COMPRESSED},
        {"4-4-4 colour masks",
         {.bits = 16, .compression = 3, .palette = MASKS_444},
         SSUR_BMP_UNSUPPORTED},
        {"5-6-5 masks on 32 bits",
         {.bits = 32, .compression = 3, .palette = MASKS_565},
         SSUR_BMP_UNSUPPORTED},
        {"colour masks on 24 bits",
         {.bits = 24, .compression = 3, .palette = MASKS_565},
         SSUR_BMP_UNSUPPORTED},
        {"16 bits in an OS/2 header", {.bits = 16, .info_size = 12}, SSUR_BMP_UNSUPPORTED},
        {"width 0", {.width = 0}, SSUR_BMP_BAD_SIZE},
        {"cut in its header", {.cut = 30}, SSUR_BMP_CUT_SHORT},
    }};
    for (const Case &c : cases) {
        const std::vector<std::uint8_t> bytes = c.bmp.bytes();
        BmpLayout layout{};
        EXPECT_EQ(ssur_bmp_check(bytes.data(), std::min(bytes.size(), SSUR_BMP_HEAD), bytes.size(),
                                 layout),
                  c.fault)
            << c.what;
    }
    // Masks inside a larger header: read by both libraries from a version 4
    // header, by one alone from OS/2's 64-byte one.
    for (const auto &[info, sound] : {std::pair{108u, true}, std::pair{64u, false}}) {
        std::vector<std::uint8_t> bytes =
            BmpBytes{.bits = 16, .compression = 3, .info_size = info}.bytes();
        // Offset 54 is where a 40-byte info header would end. In the larger ones the masks still
        // lie inside the header, which ends at 14 + 108 = 122 or 14 + 64 = 78, so the copy
        // overwrites no pixels.
        std::copy(MASKS_565.begin(), MASKS_565.end(), bytes.begin() + 54);
        BmpLayout layout{};
        EXPECT_EQ(ssur_bmp_check(bytes.data(), SSUR_BMP_HEAD, bytes.size(), layout),
                  sound ? SSUR_BMP_SOUND : SSUR_BMP_UNSUPPORTED)
            << info;
    }
    const std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o'};
    BmpLayout layout{};
    // Five bytes are too few for a header, yet the answer is "not a BMP": a wrong mark is reported
    // before the missing length. With no bytes there is no mark to judge, so the file counts as
    // cut short.
    EXPECT_EQ(ssur_bmp_check(text.data(), text.size(), text.size(), layout), SSUR_BMP_NOT_BMP);
    EXPECT_EQ(ssur_bmp_check(text.data(), 0, 0, layout), SSUR_BMP_CUT_SHORT) << "an empty file";
}

TEST(SsurBmpLayout, APlainPictureOfMoreThan8BitsWithBytesBeforeItsPixelsIsReadFromACopy) {
    for (std::uint16_t bits : {16, 24, 32}) {
        for (std::size_t gap : {0u, 12u}) {
            const std::vector<std::uint8_t> bytes =
                BmpBytes{.bits = bits, .palette_bytes = gap}.bytes();
            BmpLayout layout{};
            ASSERT_TRUE(ssur_bmp_layout(bytes.data(), 54, bytes.size(), layout)) << bits;
            // The 12 extra bytes are no palette at these depths, so palette_bytes stays 0, but
            // they push the pixels from 54 to 66 and that alone sets palette_moved.
            EXPECT_EQ(layout.palette_moved, gap > 0) << bits << " bits, a gap of " << gap;
            EXPECT_EQ(layout.palette_bytes, 0u);
            EXPECT_EQ(layout.pixels_at, 54 + gap);
        }
    }
}

TEST(SsurBmpLayout, FindsThePaletteAfterAHeaderOfAnySize) {
    for (std::uint32_t info : {40u, 56u, 64u, 108u, 124u}) {
        const std::vector<std::uint8_t> bytes = BmpBytes{.width = 3,
                                                         .height = -2,
                                                         .bits = 8,
                                                         .colours = 4,
                                                         .palette_bytes = 16,
                                                         .info_size = info}
                                                    .bytes();
        BmpLayout layout{};
        ASSERT_TRUE(ssur_bmp_layout(bytes.data(), SSUR_BMP_HEAD, bytes.size(), layout)) << info;
        EXPECT_EQ(layout.width, 3);
        EXPECT_EQ(layout.height, 2);
        // With an info header of 108 bytes the palette is at 122 and the pixels at 138. A row of 3
        // pixels is padded to 4 bytes, so two rows take 8.
        EXPECT_EQ(layout.palette_at, 14 + info);
        EXPECT_EQ(layout.palette_bytes, 16u);
        EXPECT_EQ(layout.pixels_at, 14 + info + 16);
        EXPECT_EQ(layout.pixel_bytes, 8u);
        EXPECT_EQ(layout.palette_moved, info > 40) << info;
    }
    // A large header alone does not set palette_moved; without a palette there is nothing to move.
    const std::vector<std::uint8_t> rgb = BmpBytes{.info_size = 124}.bytes();
    BmpLayout layout{};
    ASSERT_TRUE(ssur_bmp_layout(rgb.data(), SSUR_BMP_HEAD, rgb.size(), layout));
    EXPECT_EQ(layout.palette_bytes, 0u);
    EXPECT_FALSE(layout.palette_moved);
}

TEST(SsurBmpPlainHead, PutsThePaletteRightAfterA40ByteHeader) {
    const std::vector<std::uint8_t> bytes =
        BmpBytes{.width = 3, .height = 2, .bits = 4, .palette_bytes = 64, .info_size = 124}.bytes();
    BmpLayout layout{};
    ASSERT_TRUE(ssur_bmp_layout(bytes.data(), SSUR_BMP_HEAD, bytes.size(), layout));
    std::uint8_t plain[SSUR_BMP_PLAIN_HEAD];
    ssur_bmp_plain_head(bytes.data(), layout, plain);
    EXPECT_EQ(plain[0], 'B');
    // A row of 3 pixels at 4 bits needs 2 bytes and is padded to 4, so two rows take 8 and the
    // plain file has 126 bytes. The longer source header must not show in any of these numbers.
    EXPECT_EQ(le32(plain + 2), 54u + 64 + 8); // the file's size
    EXPECT_EQ(le32(plain + 10), 54u + 64);    // where the pixel rows begin
    EXPECT_EQ(le32(plain + 14), 40u);
    EXPECT_EQ(le32(plain + 18), 3u);
    EXPECT_EQ(le32(plain + 22), 2u);
    EXPECT_EQ(le32(plain + 46), 16u); // the palette's entries, said outright
    std::vector<std::uint8_t> copy(plain, plain + SSUR_BMP_PLAIN_HEAD);
    // Zeros stand in for palette and pixel rows: the check goes by the header and the file's size,
    // so the new header must be sound in a file of just this length.
    copy.resize(54 + 64 + 8, 0);
    EXPECT_TRUE(ssur_bmp_sound(copy.data(), SSUR_BMP_HEAD, copy.size()));
}

} // namespace
