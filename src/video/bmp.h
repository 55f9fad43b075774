// The header check of BMP files: pure parsing, done before SDL reads a
// picture, since SDL 1.2 takes some damaged headers and then crashes.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of a BMP file that ssur_bmp_sound reads: file header, info header
// and colour masks.
constexpr std::size_t SSUR_BMP_HEAD = 66;

// SDL keeps a surface's row length in 16 bits: 16383 pixels of 4 bytes fit.
constexpr std::int64_t SSUR_MAX_SIDE = 16383;

// True when SDL's BMP reader makes a surface it can convert soundly out of a
// file of file_size bytes that begins with the n bytes at head (n is at most
// SSUR_BMP_HEAD): a complete header, 1, 4, 8, 16, 24 or 32 bits per pixel,
// uncompressed, at most 256 colours, both sides from 1 to SSUR_MAX_SIDE and
// all pixel rows inside the file.
bool ssur_bmp_sound(const std::uint8_t *head, std::size_t n, std::uint64_t file_size);
