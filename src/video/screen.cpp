#include "video/screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

SDL_Surface *sdl_screen = nullptr;

namespace {

// Gives a new surface the properties every surface of the program has.
SDL_Surface *with_black_key(SDL_Surface *surface) {
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY, 0);
    SDL_SetAlpha(surface, 0, 0);
    return surface;
}

constexpr std::size_t FILE_HEADER = 14;
constexpr std::uint32_t CORE_HEADER = 12; // the old OS/2 header: 16-bit sizes
constexpr std::size_t INFO_FIELDS = 40;   // what SDL reads of any other header
constexpr std::size_t MASKS = 12;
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
    if (n < h.header_end)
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

bool sound_size(const BmpHeader &h, std::uint64_t file_size) {
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    if (h.width < 1 || h.width > SSUR_MAX_SIDE || rows < 1 || rows > SSUR_MAX_SIDE)
        return false;
    const auto row_bytes = static_cast<std::uint64_t>((h.width * h.bits + 31) / 32 * 4);
    return std::uint64_t{h.offset} + row_bytes * static_cast<std::uint64_t>(rows) <= file_size;
}

// Opens a picture and checks its header before SDL reads it from the same open
// file: SDL 1.2 takes some damaged headers and then crashes in the conversion.
SDL_Surface *read_bmp(const char *name) {
    std::FILE *file = ssur_open(name);
    if (!file)
        return nullptr;
    std::uint8_t head[SSUR_BMP_HEAD];
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    struct stat status {};
    const bool sound = fstat(fileno(file), &status) == 0 &&
                       ssur_bmp_sound(head, n, static_cast<std::uint64_t>(status.st_size)) &&
                       std::fseek(file, 0, SEEK_SET) == 0;
    SDL_RWops *stream = sound ? SDL_RWFromFP(file, 1) : nullptr;
    if (!stream) {
        std::fclose(file);
        return nullptr;
    }
    return SDL_LoadBMP_RW(stream, 1);
}

} // namespace

void sdl_init(Uint32 flags) {
    sdl_screen = nullptr;
    if (SDL_Init(flags) < 0) {
        std::fprintf(stderr, "ERR: sdl_init: %s", SDL_GetError());
        std::exit(1);
    }
    SDL_EnableUNICODE(1);
    std::atexit(SDL_Quit);
}

int sdl_setvideomode(int width, int height, int depth, Uint32 flags) {
    const int offered = SDL_VideoModeOK(width, height, depth, flags);
    if (offered == 0)
        std::fprintf(stderr,
                     "ERR: SDL_VideoModeOK says mode %ix%ix%i is invalid...\n"
                     "trying to emulate with 16 bits depth\n",
                     width, height, depth);
    sdl_screen = SDL_SetVideoMode(width, height, offered != 0 ? offered : SDL_SCREEN_DEPTH, flags);
    if (!sdl_screen) {
        // Every caller draws into sdl_screen right after, so there is no going on.
        std::fprintf(stderr, "ERR: sdl_setvideomode: %s", SDL_GetError());
        std::exit(1);
    }
    return 0;
}

SDL_Surface *ssur_create(int width, int height, Uint32 flags) {
    const SDL_Surface *screen = SDL_GetVideoSurface();
    SDL_Surface *surface = nullptr;
    if (screen) {
        const SDL_PixelFormat *format = screen->format;
        surface = SDL_CreateRGBSurface(flags, width, height, format->BitsPerPixel, format->Rmask,
                                       format->Gmask, format->Bmask, format->Amask);
    }
    if (!surface) {
        std::fprintf(stderr, "ERR: ssur_create: not enough memory to create surface...\n");
        std::exit(1);
    }
    return with_black_key(surface);
}

SDL_Surface *ssur_load(const char *name, Uint32 flags) {
    SDL_Surface *read = read_bmp(name);
    const SDL_Surface *screen = SDL_GetVideoSurface();
    SDL_Surface *converted = nullptr;
    if (read && screen)
        // SSUR_OPTIONAL is ours; SDL would take that bit for one of its own flags.
        converted = SDL_ConvertSurface(read, screen->format, flags & ~SSUR_OPTIONAL);
    SDL_FreeSurface(read);
    if (converted)
        return with_black_key(converted);
    // Printed in full even when the name is too long for a path.
    std::fprintf(stderr, "ERR: ssur_load: file '%sgfx/%s' not found or not enough memory\n",
                 SSUR_DATA_DIR, name);
    if (flags & SSUR_OPTIONAL)
        return nullptr;
    std::exit(1);
}

bool ssur_path(char *buf, std::size_t size, const char *name) {
    const int length = std::snprintf(buf, size, "%sgfx/%s", SSUR_DATA_DIR, name);
    return length >= 0 && static_cast<std::size_t>(length) < size;
}

std::FILE *ssur_open(const char *name) {
    char path[SSUR_PATH_SIZE];
    if (!ssur_path(path, sizeof path, name))
        return nullptr;
    return std::fopen(path, "rb");
}

bool ssur_bmp_sound(const std::uint8_t *head, std::size_t n, std::uint64_t file_size) {
    BmpHeader header{};
    if (!parse_header(head, n, header))
        return false;
    if (reads_masks(header))
        header.header_end += MASKS;
    return n >= header.header_end && header.header_end <= file_size && sound_format(header) &&
           sound_size(header, file_size);
}
