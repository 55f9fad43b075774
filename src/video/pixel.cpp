#include "video/pixel.h"

#include <cstring>

namespace {

// A 3-byte pixel is stored lowest byte first on a little-endian CPU and highest
// byte first on a big-endian one.
Uint32 three_byte_value(const Uint8 *bytes) {
    if (SDL_BYTEORDER == SDL_BIG_ENDIAN)
        return (Uint32{bytes[0]} << 16) | (Uint32{bytes[1]} << 8) | bytes[2];
    return bytes[0] | (Uint32{bytes[1]} << 8) | (Uint32{bytes[2]} << 16);
}

// Reads a pixel of the CPU's own integer type; memcpy, as a surface's rows
// need not be aligned for it.
template <typename T> Uint32 native_value(const void *at) {
    T value{};
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

Uint32 ssur_pixel_value(const void *at, int bytes_per_pixel) {
    switch (bytes_per_pixel) {
    case 1:
        return native_value<Uint8>(at);
    case 2:
        return native_value<Uint16>(at);
    case 3:
        return three_byte_value(static_cast<const Uint8 *>(at));
    default:
        return native_value<Uint32>(at);
    }
}
