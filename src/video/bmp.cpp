#include "video/bmp.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t FILE_HEADER = 14;
constexpr std::uint32_t CORE_HEADER = 12; // the old OS/2 header: 16-bit sizes
constexpr std::size_t INFO_FIELDS = 40;   // what SDL reads of any other header
constexpr std::size_t MASKS = 12;
constexpr std::uint64_t CORE_ENTRY = 3; // bytes of a palette entry after each header
constexpr std::uint64_t INFO_ENTRY = 4;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t MAX_COLOURS = 256;
constexpr std::array<unsigned, 6> SOUND_BITS{1, 4, 8, 16, 24, 32};

std::uint32_t le16(const std::uint8_t *p) {
    return p[0] | std::uint32_t{p[1]} << 8;
}

std::uint32_t le32(const std::uint8_t *p) {
    return le16(p) | le16(p + 2) << 16;
}

// The fields of a BMP header that decide how SDL reads the file.
struct BmpHeader {
    std::uint32_t offset; // of the pixel rows from the start of the file
    std::uint32_t info_size;
    std::int64_t width, height; // height < 0: rows stored top-down
    unsigned bits;
    std::uint32_t compression, colours;
    std::uint64_t header_end; // where the bytes SDL reads before the palette end
};

bool parse_header(const std::uint8_t *head, std::size_t n, BmpHeader &h) {
    if (n < FILE_HEADER + 4 || head[0] != 'B' || head[1] != 'M')
        return false;
    h.offset = le32(head + 10);
    h.info_size = le32(head + 14);
    const std::uint8_t *info = head + FILE_HEADER;
    if (h.info_size == CORE_HEADER) {
        h.header_end = FILE_HEADER + CORE_HEADER;
        if (n < h.header_end)
            return false;
        h.width = le16(info + 4);
        h.height = le16(info + 6);
        h.bits = le16(info + 10);
        h.compression = BI_RGB;
        h.colours = 0;
        return true;
    }
    h.header_end = FILE_HEADER + INFO_FIELDS;
    // A header of another size is read as 40 bytes by one library and
    // refused by the other.
    if (n < h.header_end || h.info_size < INFO_FIELDS)
        return false;
    h.width = static_cast<std::int32_t>(le32(info + 4));
    h.height = static_cast<std::int32_t>(le32(info + 8));
    h.bits = le16(info + 14);
    h.compression = le32(info + 16);
    h.colours = le32(info + 32);
    return true;
}

// SDL reads colour masks after the header for 16 and 32 bits, unless the
// pixels follow the header at once without compression.
bool reads_masks(const BmpHeader &h) {
    if (h.bits != 16 && h.bits != 32)
        return false;
    return h.compression == BI_BITFIELDS || h.offset != FILE_HEADER + std::uint64_t{h.info_size};
}

bool sound_format(const BmpHeader &h) {
    const bool known_bits =
        std::find(SOUND_BITS.begin(), SOUND_BITS.end(), h.bits) != SOUND_BITS.end();
    const bool compression_read = h.compression == BI_RGB || h.compression == BI_BITFIELDS;
    return known_bits && compression_read && (h.bits > 8 || h.colours <= MAX_COLOURS);
}

// The palette SDL reads for up to 8 bits per pixel: as many entries as the
// header says, or all that the depth can use.
std::uint64_t palette_bytes(const BmpHeader &h) {
    if (h.bits > 8)
        return 0;
    const std::uint64_t entries = h.colours ? h.colours : std::uint64_t{1} << h.bits;
    return entries * (h.info_size == CORE_HEADER ? CORE_ENTRY : INFO_ENTRY);
}

bool sound_size(const BmpHeader &h, std::uint64_t file_size, BmpLayout &layout) {
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    if (h.width < 1 || h.width > SSUR_MAX_SIDE || rows < 1 || rows > SSUR_MAX_SIDE)
        return false;
    const auto row_bytes = static_cast<std::uint64_t>((h.width * h.bits + 31) / 32 * 4);
    layout.width = h.width;
    layout.height = rows;
    layout.palette_at = FILE_HEADER + std::uint64_t{h.info_size};
    layout.palette_bytes = palette_bytes(h);
    layout.pixels_at = h.offset;
    layout.pixel_bytes = row_bytes * static_cast<std::uint64_t>(rows);
    // SDL 1.2 reads the palette straight after the first 40 bytes of the header.
    layout.palette_moved = layout.palette_bytes > 0 && h.info_size > INFO_FIELDS;
    return layout.palette_at + layout.palette_bytes <= file_size &&
           layout.pixels_at + layout.pixel_bytes <= file_size;
}

void put32(std::uint8_t *p, std::uint64_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

bool ssur_bmp_layout(const std::uint8_t *head, std::size_t n, std::uint64_t file_size,
                     BmpLayout &layout) {
    BmpHeader header{};
    if (!parse_header(head, n, header))
        return false;
    if (reads_masks(header))
        header.header_end += MASKS;
    return n >= header.header_end && header.header_end <= file_size && sound_format(header) &&
           sound_size(header, file_size, layout);
}

bool ssur_bmp_sound(const std::uint8_t *head, std::size_t n, std::uint64_t file_size) {
    BmpLayout layout{};
    return ssur_bmp_layout(head, n, file_size, layout);
}

void ssur_bmp_plain_head(const std::uint8_t *head, const BmpLayout &layout,
                         std::uint8_t out[SSUR_BMP_PLAIN_HEAD]) {
    std::copy(head, head + SSUR_BMP_PLAIN_HEAD, out);
    const std::uint64_t pixels_at = SSUR_BMP_PLAIN_HEAD + layout.palette_bytes;
    put32(out + 2, pixels_at + layout.pixel_bytes);
    put32(out + 10, pixels_at);
    put32(out + FILE_HEADER, INFO_FIELDS);
    put32(out + FILE_HEADER + 32, layout.palette_bytes / INFO_ENTRY);
}
