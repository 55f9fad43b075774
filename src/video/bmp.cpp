#include "video/bmp.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t FILE_HEADER = 14;
constexpr std::uint32_t CORE_HEADER = 12; // the old OS/2 header: 16-bit sizes
constexpr std::uint32_t OS2_HEADER = 64;  // OS/2 2.x
constexpr std::size_t INFO_FIELDS = 40;   // what SDL reads of any other header
constexpr std::size_t MASKS = 12;
constexpr std::uint64_t CORE_ENTRY = 3; // bytes of a palette entry after each header
constexpr std::uint64_t INFO_ENTRY = 4;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_PNG = 5; // the last compression of the format's own: RLE8, RLE4, ...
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

// Colour masks a 16- or 32-bit picture may give: red, green, blue.
struct Masks {
    std::uint32_t r, g, b;
    bool operator==(const Masks &) const = default;
};
constexpr Masks MASKS_555{0x7C00, 0x03E0, 0x001F};
constexpr Masks MASKS_565{0xF800, 0x07E0, 0x001F};
constexpr Masks MASKS_888{0xFF0000, 0x00FF00, 0x0000FF};

int parse_header(const std::uint8_t *head, std::size_t n, BmpHeader &h) {
    if (n >= 2 && (head[0] != 'B' || head[1] != 'M'))
        return SSUR_BMP_NOT_BMP;
    if (n < FILE_HEADER + 4)
        return SSUR_BMP_CUT_SHORT;
    h.offset = le32(head + 10);
    h.info_size = le32(head + 14);
    const std::uint8_t *info = head + FILE_HEADER;
    if (h.info_size == CORE_HEADER) {
        h.header_end = FILE_HEADER + CORE_HEADER;
        if (n < h.header_end)
            return SSUR_BMP_CUT_SHORT;
        h.width = le16(info + 4);
        h.height = le16(info + 6);
        h.bits = le16(info + 10);
        h.compression = BI_RGB;
        h.colours = 0;
        return SSUR_BMP_SOUND;
    }
    // A header of another size is read as 40 bytes by one library and
    // refused by the other.
    if (h.info_size < INFO_FIELDS)
        return SSUR_BMP_UNSUPPORTED;
    h.header_end = FILE_HEADER + INFO_FIELDS;
    if (n < h.header_end)
        return SSUR_BMP_CUT_SHORT;
    h.width = static_cast<std::int32_t>(le32(info + 4));
    h.height = static_cast<std::int32_t>(le32(info + 8));
    h.bits = le16(info + 14);
    h.compression = le32(info + 16);
    h.colours = le32(info + 32);
    return SSUR_BMP_SOUND;
}

// The colour masks of a 16- or 32-bit picture: its own after BI_BITFIELDS,
// which both libraries read right after the first 40 bytes of the header
// (inside a larger one), or the defaults, whatever bytes follow the header.
// False when the masks are not in the n bytes of head.
bool masks_of(const BmpHeader &h, const std::uint8_t *head, std::size_t n, Masks &masks) {
    if (h.compression != BI_BITFIELDS) {
        masks = h.bits == 16 ? MASKS_555 : MASKS_888;
        return true;
    }
    const std::size_t at = FILE_HEADER + INFO_FIELDS;
    if (n < at + MASKS)
        return false;
    masks = {le32(head + at), le32(head + at + 4), le32(head + at + 8)};
    return true;
}

bool known_masks(unsigned bits, const Masks &masks) {
    if (bits == 16)
        return masks == MASKS_555 || masks == MASKS_565;
    return masks == MASKS_888;
}

// RLE and the rest: one library reads some of them, the other none.
bool compressed(std::uint32_t compression) {
    return compression != BI_RGB && compression != BI_BITFIELDS && compression <= BI_PNG;
}

int check_format(const BmpHeader &h, const std::uint8_t *head, std::size_t n) {
    if (compressed(h.compression))
        return SSUR_BMP_COMPRESSED;
    const bool known_bits =
        std::find(SOUND_BITS.begin(), SOUND_BITS.end(), h.bits) != SOUND_BITS.end();
    const bool masked = h.bits == 16 || h.bits == 32;
    // The old OS/2 header knows no such depths; in the 64-byte OS/2 2.x
    // header compression 3 is no colour masks, and SDL 2 reads none there.
    if (!known_bits || (masked && h.info_size == CORE_HEADER) ||
        (h.compression == BI_BITFIELDS && h.info_size == OS2_HEADER) ||
        (h.compression == BI_BITFIELDS && !masked) ||
        (h.compression != BI_RGB && h.compression != BI_BITFIELDS) ||
        (h.bits <= 8 && h.colours > MAX_COLOURS))
        return SSUR_BMP_UNSUPPORTED;
    Masks masks{};
    if (masked && !masks_of(h, head, n, masks))
        return SSUR_BMP_CUT_SHORT;
    return !masked || known_masks(h.bits, masks) ? SSUR_BMP_SOUND : SSUR_BMP_UNSUPPORTED;
}

// The palette SDL reads for up to 8 bits per pixel: as many entries as the
// header says, or all that the depth can use.
std::uint64_t palette_bytes(const BmpHeader &h) {
    if (h.bits > 8)
        return 0;
    const std::uint64_t entries = h.colours ? h.colours : std::uint64_t{1} << h.bits;
    return entries * (h.info_size == CORE_HEADER ? CORE_ENTRY : INFO_ENTRY);
}

// Unless the pixels of a plain picture of more than 8 bits follow its header
// at once, SDL 1.2 takes the bytes after the header for colour masks (16 and
// 32 bits), or leaves its masks unset (24 bits, wrong on a big-endian CPU).
bool masks_misread(const BmpHeader &h) {
    return h.bits > 8 && h.compression == BI_RGB &&
           h.offset != FILE_HEADER + std::uint64_t{h.info_size};
}

int check_size(const BmpHeader &h, std::uint64_t file_size, BmpLayout &layout) {
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    if (h.width < 1 || h.width > SSUR_MAX_SIDE || rows < 1 || rows > SSUR_MAX_SIDE)
        return SSUR_BMP_BAD_SIZE;
    const auto row_bytes = static_cast<std::uint64_t>((h.width * h.bits + 31) / 32 * 4);
    layout.width = h.width;
    layout.height = rows;
    layout.palette_at = FILE_HEADER + std::uint64_t{h.info_size};
    layout.palette_bytes = palette_bytes(h);
    layout.pixels_at = h.offset;
    layout.pixel_bytes = row_bytes * static_cast<std::uint64_t>(rows);
    // SDL 1.2 reads the palette straight after the first 40 bytes of the header.
    layout.palette_moved =
        (layout.palette_bytes > 0 && h.info_size > INFO_FIELDS) || masks_misread(h);
    return layout.palette_at + layout.palette_bytes <= file_size &&
                   layout.pixels_at + layout.pixel_bytes <= file_size
               ? SSUR_BMP_SOUND
               : SSUR_BMP_CUT_SHORT;
}

void put32(std::uint8_t *p, std::uint64_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

int ssur_bmp_check(const std::uint8_t *head, std::size_t n, std::uint64_t file_size,
                   BmpLayout &layout) {
    BmpHeader header{};
    int fault = parse_header(head, n, header);
    if (fault == SSUR_BMP_SOUND && header.header_end > file_size)
        fault = SSUR_BMP_CUT_SHORT;
    if (fault == SSUR_BMP_SOUND)
        fault = check_format(header, head, n);
    return fault == SSUR_BMP_SOUND ? check_size(header, file_size, layout) : fault;
}

bool ssur_bmp_layout(const std::uint8_t *head, std::size_t n, std::uint64_t file_size,
                     BmpLayout &layout) {
    return ssur_bmp_check(head, n, file_size, layout) == SSUR_BMP_SOUND;
}

bool ssur_bmp_sound(const std::uint8_t *head, std::size_t n, std::uint64_t file_size) {
    BmpLayout layout{};
    return ssur_bmp_layout(head, n, file_size, layout);
}

const char *ssur_bmp_fault(int fault) {
    switch (fault) {
    case SSUR_BMP_NOT_BMP:
        return "is not a BMP picture";
    case SSUR_BMP_CUT_SHORT:
        return "is cut short";
    case SSUR_BMP_COMPRESSED:
        return "is compressed; only uncompressed pictures are read";
    case SSUR_BMP_UNSUPPORTED:
        return "is a kind of BMP picture that is not read (depth, colour masks or header)";
    case SSUR_BMP_BAD_SIZE:
        return "gives a width or height no picture can have";
    default:
        return "is a sound picture";
    }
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
