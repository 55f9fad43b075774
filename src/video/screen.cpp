#include "video/screen.h"

#include "common/regular_file.h"
#include "video/bmp.h"
#include "video/host.h"
#include "video/pixel.h"
#include "video/view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SDL_Surface *sdl_screen = nullptr;

namespace {

constexpr std::size_t DRIVER_NAME_SIZE = 32;
// The drivers SDL falls back to without a display: SDL 1.2's that draw the
// screen as characters into the terminal, and SDL 2's (under the compatibility
// library) that shows nothing at all.
constexpr std::array<const char *, 3> NO_DISPLAY_DRIVERS{"aalib", "caca", "offscreen"};

// Gives a new surface the properties every surface of the program has.
SDL_Surface *with_black_key(SDL_Surface *surface) {
    host_set_key(surface, true, 0);
    SDL_SetAlpha(surface, 0, 0);
    return surface;
}

bool fits(const BmpLayout &layout, const SsurSizes &sizes) {
    return layout.width >= sizes.min_w && layout.height >= sizes.min_h &&
           layout.width <= sizes.max_w && layout.height <= sizes.max_h;
}

bool read_at(std::FILE *file, std::uint64_t at, std::uint8_t *out, std::uint64_t n) {
    return std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(out, 1, n, file) == n;
}

// A picture whose palette SDL 1.2 would look for in the wrong place is read
// from a plain copy in memory, with the palette right after a 40-byte header.
SDL_Surface *read_plain_copy(std::FILE *file, const std::uint8_t *head, const BmpLayout &layout) {
    const std::uint64_t size = SSUR_BMP_PLAIN_HEAD + layout.palette_bytes + layout.pixel_bytes;
    auto *bytes = static_cast<std::uint8_t *>(std::malloc(size));
    if (!bytes)
        return nullptr;
    ssur_bmp_plain_head(head, layout, bytes);
    std::uint8_t *palette = bytes + SSUR_BMP_PLAIN_HEAD;
    SDL_Surface *read = nullptr;
    if (read_at(file, layout.palette_at, palette, layout.palette_bytes) &&
        read_at(file, layout.pixels_at, palette + layout.palette_bytes, layout.pixel_bytes))
        read = host_read_bmp_bytes(bytes, size);
    std::free(bytes);
    return read;
}

// Opens a picture and checks its header, and its size against sizes, before
// SDL reads it from the same open file: SDL 1.2 takes some damaged headers
// and then crashes in the conversion, and a picture larger than its role can
// use is never read at all. wrong_size tells a sound picture of another size.
SDL_Surface *read_bmp(const char *name, const SsurSizes &sizes, BmpLayout &layout,
                      bool &wrong_size) {
    std::FILE *file = ssur_open(name);
    if (!file)
        return nullptr;
    std::uint8_t head[SSUR_BMP_HEAD];
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    struct stat status {};
    const bool sound = fstat(fileno(file), &status) == 0 &&
                       ssur_bmp_layout(head, n, static_cast<std::uint64_t>(status.st_size), layout);
    wrong_size = sound && !fits(layout, sizes);
    SDL_Surface *read = nullptr;
    if (sound && !wrong_size && layout.palette_moved) {
        read = read_plain_copy(file, head, layout);
    } else if (sound && !wrong_size && std::fseek(file, 0, SEEK_SET) == 0) {
        read = host_read_bmp_file(file);
    }
    std::fclose(file);
    return read;
}

SDL_Surface *refuse_size(const char *name, Uint32 flags, const BmpLayout &layout,
                         const SsurSizes &sizes, const char *caller) {
    const bool small = layout.width < sizes.min_w || layout.height < sizes.min_h;
    char path[SSUR_PATH_SIZE];
    ssur_path(path, sizeof path, name); // it fitted: the picture was opened by it
    std::fprintf(stderr, "ERR: %s: picture '%s' is %lld x %lld, %s %i x %i\n", caller, path,
                 static_cast<long long>(layout.width), static_cast<long long>(layout.height),
                 small ? "smaller than" : "larger than", small ? sizes.min_w : sizes.max_w,
                 small ? sizes.min_h : sizes.max_h);
    if (flags & SSUR_OPTIONAL)
        return nullptr;
    std::exit(1);
}

} // namespace

void sdl_init(Uint32 flags) {
    sdl_screen = nullptr;
    if (SDL_Init(flags) < 0) {
        std::fprintf(stderr, "ERR: sdl_init: %s", SDL_GetError());
        std::exit(1);
    }
    SDL_EnableUNICODE(1);
    std::atexit(sdl_quit);
    char driver[DRIVER_NAME_SIZE] = "";
    if ((flags & SDL_INIT_VIDEO) && SDL_VideoDriverName(driver, sizeof driver) &&
        sdl_no_display(driver, std::getenv("SDL_VIDEODRIVER"))) {
        std::fprintf(stderr, "ERR: sdl_init: no display found (only SDL's driver %s)\n", driver);
        std::exit(1);
    }
}

bool sdl_no_display(const char *chosen, const char *requested) {
    if (requested && requested[0])
        return false;
    return std::find_if(NO_DISPLAY_DRIVERS.begin(), NO_DISPLAY_DRIVERS.end(),
                        [&](const char *name) { return std::strcmp(name, chosen) == 0; }) !=
           NO_DISPLAY_DRIVERS.end();
}

int sdl_setvideomode(int width, int height, int depth, Uint32 flags) {
    // The window may be larger than the screen every picture is drawn into.
    SdlModePlan plan = sdl_mode_plan(sdl_scaling(), width, height, (flags & SDL_FULLSCREEN) != 0);
    // A larger mode that SDL refuses leaves the screen's own size, as without scaling.
    const SdlModePlan unscaled{width, height, 1};
    if (sdl_plan_scales(plan, width, height) &&
        SDL_VideoModeOK(plan.width, plan.height, depth, flags) == 0)
        plan = unscaled;
    const int offered = SDL_VideoModeOK(plan.width, plan.height, depth, flags);
    if (offered == 0)
        std::fprintf(stderr,
                     "ERR: SDL_VideoModeOK says mode %ix%ix%i is invalid...\n"
                     "trying to emulate with 16 bits depth\n",
                     plan.width, plan.height, depth);
    const int chosen = offered != 0 ? offered : SDL_SCREEN_DEPTH;
    bool set = sdl_view_set_mode(plan, width, height, chosen, flags);
    if (!set && sdl_plan_scales(plan, width, height))
        set = sdl_view_set_mode(unscaled, width, height, chosen, flags);
    if (!set) {
        // Every caller draws into sdl_screen right after, so there is no going on.
        std::fprintf(stderr, "ERR: sdl_setvideomode: %s", SDL_GetError());
        std::exit(1);
    }
    host_video_mode(flags);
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
    return ssur_load_sized(name, flags, SSUR_ANY_SIZE, "ssur_load");
}

SDL_Surface *ssur_load_sized(const char *name, Uint32 flags, const SsurSizes &sizes,
                             const char *caller) {
    BmpLayout layout{};
    bool wrong_size = false;
    SDL_Surface *read = read_bmp(name, sizes, layout, wrong_size);
    if (wrong_size)
        return refuse_size(name, flags, layout, sizes, caller);
    const SDL_Surface *screen = SDL_GetVideoSurface();
    SDL_Surface *converted = nullptr;
    if (read && screen)
        // SSUR_OPTIONAL is ours; SDL would take that bit for one of its own flags.
        converted = SDL_ConvertSurface(read, screen->format, flags & ~SSUR_OPTIONAL);
    SDL_FreeSurface(read);
    if (converted)
        return with_black_key(converted);
    // Printed in full even when the name is too long for a path.
    std::fprintf(stderr, SSUR_NOT_LOADED, SSUR_DATA_DIR, name);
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
    struct stat status {};
    const int fd = file_open_regular(path, O_RDONLY, &status);
    if (fd < 0)
        return nullptr;
    std::FILE *file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

SDL_Surface *ssur_read(const char *name, const SsurSizes &sizes) {
    BmpLayout layout{};
    bool wrong_size = false;
    return read_bmp(name, sizes, layout, wrong_size);
}

void sdl_set_icon(const char *name) {
    SDL_Surface *icon = ssur_read(name, {1, 1, SDL_ICON_MAX_SIDE, SDL_ICON_MAX_SIDE});
    if (!icon) {
        std::fprintf(stderr, "the window has no icon: '%sgfx/%s' cannot be read\n", SSUR_DATA_DIR,
                     name);
        return;
    }
    if (SDL_LockSurface(icon) == 0) {
        const Uint32 key =
            ssur_pixel_value(static_cast<const Uint8 *>(icon->pixels), icon->format->BytesPerPixel);
        SDL_UnlockSurface(icon);
        host_set_key(icon, true, key);
    }
    // SDL keeps a copy of its own.
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

void ssur_free(SDL_Surface *&surface) {
    if (surface)
        SDL_FreeSurface(surface);
    surface = nullptr;
}
