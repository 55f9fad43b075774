// Damaged BMP files, shared by the tests of the header check and of the loader.
#pragma once

#include "support/bmp_bytes.h"

#include <array>
#include <cstdint>

// Pictures SDL 1.2 would take and then crash on or read beyond, or refuse
// only after reading garbage; the first three are 66 bytes, as found.
struct DamagedBmp {
    const char *what;
    BmpBytes bmp;
    const char *fault; // the loader's words for it, after the file's name
};

constexpr const char *UNSUPPORTED =
    "is a kind of BMP picture that is not read (depth, colour masks or header)";
constexpr const char *BAD_SIZE = "gives a width or height no picture can have";
constexpr const char *CUT_SHORT = "is cut short";

inline const std::array<DamagedBmp, 19> DAMAGED_BMPS{{
    {"bit count 2049", {.bits = 2049, .cut = 66}, UNSUPPORTED},
    {"bit count 4097", {.bits = 4097, .cut = 66}, UNSUPPORTED},
    {"bit count 24577", {.bits = 24577, .cut = 66}, UNSUPPORTED},
    {"bit count 0", {.bits = 0}, UNSUPPORTED},
    {"bit count 2", {.width = 16, .bits = 2}, UNSUPPORTED},
    {"bit count 15", {.bits = 15}, UNSUPPORTED},
    {"width 0", {.width = 0}, BAD_SIZE},
    {"height 0", {.height = 0}, BAD_SIZE},
    {"width -1", {.width = -1}, BAD_SIZE},
    {"height of the lowest int", {.height = INT32_MIN}, BAD_SIZE},
    {"wider than SDL's rows hold", {.width = 16384, .bits = 8}, BAD_SIZE},
    {"taller than the widest picture", {.height = 16384, .bits = 8}, BAD_SIZE},
    {"taller than the widest picture, stored top-down", {.height = -16384, .bits = 8}, BAD_SIZE},
    {"more colours than a palette holds",
     {.bits = 8, .colours = 257, .palette_bytes = 1028},
     UNSUPPORTED},
    {"compressed",
     {.bits = 8, .compression = 1, .palette_bytes = 1024},
     "is compressed; only uncompressed pictures are read"},
    {"pixel rows cut short", {.width = 4, .height = 4, .cut = 54 + 47}, CUT_SHORT},
    {"palette past the end of the file",
     {.width = 4, .bits = 8, .colours = 200, .palette_bytes = 16},
     CUT_SHORT},
    {"a whole palette in 16 bytes", {.bits = 8, .palette_bytes = 16}, CUT_SHORT},
    {"an info header of 16 bytes", {.info_size = 16}, UNSUPPORTED},
}};
