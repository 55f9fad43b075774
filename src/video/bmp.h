// The header check of BMP files: pure parsing, done before SDL reads a
// picture, since SDL 1.2 takes some damaged headers and then crashes.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of a BMP file that ssur_bmp_sound reads: file header, info header
// and colour masks.
constexpr std::size_t SSUR_BMP_HEAD = 66;

// SDL keeps a surface's row length in 16 bits: 16383 pixels of 4 bytes fit.
constexpr int SSUR_MAX_SIDE = 16383;

// Where the parts of a BMP file lie, as its header says.
struct BmpLayout {
    std::int64_t width, height;              // height in rows, however they are stored
    std::uint64_t palette_at, palette_bytes; // palette_bytes 0: no palette
    std::uint64_t pixels_at, pixel_bytes;
    // SDL 1.2 would read the picture wrong from the file as it stands: a
    // header larger than the 40 bytes it reads lies before the palette, or
    // bytes between a 16-, 24- or 32-bit picture's header and its pixels
    // change the colour masks it takes. Such a picture is read from a plain
    // copy.
    bool palette_moved;
};

// What the header check found.
constexpr int SSUR_BMP_SOUND = 0;
constexpr int SSUR_BMP_NOT_BMP = 1;     // not a BMP file at all
constexpr int SSUR_BMP_CUT_SHORT = 2;   // the file ends before its header, palette or pixels do
constexpr int SSUR_BMP_COMPRESSED = 3;  // run-length or other compression
constexpr int SSUR_BMP_UNSUPPORTED = 4; // another depth, other colour masks, a foreign header
constexpr int SSUR_BMP_BAD_SIZE = 5;    // a width or height no surface can have

// Checks a file of file_size bytes that begins with the n bytes at head (n is
// at most SSUR_BMP_HEAD) and gives its layout when it is sound. Sound are the
// kinds both SDL 1.2 libraries read with the colours the header gives:
// uncompressed palette pictures of 1, 4 and 8 bits with at most 256 colours,
// 24 bits, 16 bits as 5-5-5 (plain, or in colour masks) or 5-6-5 (colour
// masks), and 32 bits as 8-8-8; both sides from 1 to SSUR_MAX_SIDE, and the
// whole palette and all pixel rows inside the file.
int ssur_bmp_check(const std::uint8_t *head, std::size_t n, std::uint64_t file_size,
                   BmpLayout &layout);

// Whether ssur_bmp_check finds the file sound.
bool ssur_bmp_sound(const std::uint8_t *head, std::size_t n, std::uint64_t file_size);

// ssur_bmp_sound that also gives the layout of a sound file.
bool ssur_bmp_layout(const std::uint8_t *head, std::size_t n, std::uint64_t file_size,
                     BmpLayout &layout);

// What a fault of ssur_bmp_check is, in words that follow the file's name.
const char *ssur_bmp_fault(int fault);

// The header of a plain copy of the picture: a 40-byte info header, the
// palette right after it and then the pixel rows. head holds at least these
// 54 bytes of the original file.
constexpr std::size_t SSUR_BMP_PLAIN_HEAD = 54;
void ssur_bmp_plain_head(const std::uint8_t *head, const BmpLayout &layout,
                         std::uint8_t out[SSUR_BMP_PLAIN_HEAD]);
