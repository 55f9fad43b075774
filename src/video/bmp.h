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
    // A header larger than the 40 bytes SDL 1.2 reads lies before the palette:
    // that library would take the palette from the wrong place.
    bool palette_moved;
};

// True when SDL's BMP reader makes a surface it can convert soundly out of a
// file of file_size bytes that begins with the n bytes at head (n is at most
// SSUR_BMP_HEAD): a complete header, 1, 4, 8, 16, 24 or 32 bits per pixel,
// uncompressed, at most 256 colours, both sides from 1 to SSUR_MAX_SIDE and
// all pixel rows and the whole palette inside the file.
bool ssur_bmp_sound(const std::uint8_t *head, std::size_t n, std::uint64_t file_size);

// ssur_bmp_sound that also gives the layout of a sound file.
bool ssur_bmp_layout(const std::uint8_t *head, std::size_t n, std::uint64_t file_size,
                     BmpLayout &layout);

// The header of a plain copy of the picture: a 40-byte info header, the
// palette right after it and then the pixel rows. head holds at least these
// 54 bytes of the original file.
constexpr std::size_t SSUR_BMP_PLAIN_HEAD = 54;
void ssur_bmp_plain_head(const std::uint8_t *head, const BmpLayout &layout,
                         std::uint8_t out[SSUR_BMP_PLAIN_HEAD]);
