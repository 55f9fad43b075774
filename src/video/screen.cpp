#include "video/screen.h"

#include "video/bmp.h"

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
