#include "video/screen.h"

#include "common/regular_file.h"
#include "video/bmp.h"
#include "video/event_queue.h"
#include "video/host.h"
#include "video/libsettings.h"
#include "video/pixel.h"
#include "video/view.h"

#include <algorithm>
#include <array>
#include <cerrno>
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

// The classic library's drivers that show a picture on this system, in its
// own order of trying them. Its text-mode drivers come after these, and
// taking one of them would already switch the terminal to another screen
// (and without TERM, end the process in the terminal library): they are
// never tried, so that the line saying there is no display stays visible.
constexpr std::array<const char *, 11> CLASSIC_DISPLAY_DRIVERS{
    "x11", "dga", "nanox", "wscons", "fbcon", "directfb", "ps2gs", "ps3", "ggi", "vgl", "svgalib"};
constexpr const char *VIDEO_DRIVER_VARIABLE = "SDL_VIDEODRIVER";

[[noreturn]] void no_display(const char *driver) {
    // The screen the driver may have taken is given back before the line.
    SDL_Quit();
    if (driver)
        std::fprintf(stderr, "ERR: sdl_init: no display found (only SDL's driver %s)\n", driver);
    else
        std::fprintf(stderr, "ERR: sdl_init: no display found\n");
    std::exit(1);
}

// Starts the classic library's video on the first driver with a display,
// each asked for by name as the player would.
bool start_classic_video() {
    for (const char *driver : CLASSIC_DISPLAY_DRIVERS) {
        if (setenv(VIDEO_DRIVER_VARIABLE, driver, 1) != 0)
            return false;
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        unsetenv(VIDEO_DRIVER_VARIABLE);
        if (started)
            return true;
    }
    return false;
}

// SDL_Init, with the classic library kept off its text-mode drivers unless
// the player names a driver. False when SDL cannot start at all.
bool start_sdl(Uint32 flags) {
    const SDL_version *linked = SDL_Linked_Version();
    const bool classic = !lib_is_compat(linked->major, linked->minor, linked->patch);
    if (!(flags & SDL_INIT_VIDEO) || !classic || std::getenv(VIDEO_DRIVER_VARIABLE))
        return SDL_Init(flags) >= 0;
    if (SDL_Init(flags & ~SDL_INIT_VIDEO) < 0)
        return false;
    if (!start_classic_video())
        no_display(nullptr);
    return true;
}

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

// A picture that SDL 1.2 would read wrong from its file (its palette looked
// for in the wrong place, or bytes before its pixels taken for colour masks)
// is read from a plain copy in memory: a 40-byte header, the palette right
// after it, and the pixels right after that.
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

// Why a picture was not read, for its line: the file's own fault, or one of
// its header (bmp), or neither when SDL failed to read or convert it.
struct PictureFault {
    int error = 0;   // errno of the open; ENOENT: not found
    mode_t kind = 0; // of what is there instead of a regular file
    bool dangling = false;
    int bmp = SSUR_BMP_SOUND;
};

std::FILE *open_picture(const char *name, PictureFault &fault) {
    char path[SSUR_PATH_SIZE];
    if (!ssur_path(path, sizeof path, name)) {
        fault.error = ENAMETOOLONG;
        return nullptr;
    }
    struct stat status = {};
    const int fd = file_open_regular(path, O_RDONLY, &status);
    if (fd == FILE_NOT_REGULAR)
        fault.kind = status.st_mode;
    else if (fd < 0)
        fault.error = errno;
    fault.dangling = fault.error == ENOENT && lstat(path, &status) == 0;
    std::FILE *file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !file) {
        fault.error = errno;
        close(fd);
    }
    return file;
}

// Opens a picture and checks its header, and its size against sizes, before
// SDL reads it from the same open file: SDL 1.2 takes some damaged headers
// and then crashes in the conversion, the two libraries read some kinds
// differently, and a picture larger than its role can use is never read at
// all. wrong_size tells a sound picture of another size.
SDL_Surface *read_bmp(const char *name, const SsurSizes &sizes, BmpLayout &layout, bool &wrong_size,
                      PictureFault &fault) {
    std::FILE *file = open_picture(name, fault);
    if (!file)
        return nullptr;
    std::uint8_t head[SSUR_BMP_HEAD];
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    struct stat status = {};
    fault.bmp = fstat(fileno(file), &status) == 0
                    ? ssur_bmp_check(head, n, static_cast<std::uint64_t>(status.st_size), layout)
                    : SSUR_BMP_CUT_SHORT;
    const bool sound = fault.bmp == SSUR_BMP_SOUND;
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

// The line of a picture that was not loaded: what is wrong with it, or the
// loader's own line where the file is missing or memory ran out.
void say_not_loaded(const char *name, const PictureFault &fault) {
    const char *why = nullptr;
    char detail[96] = "";
    if (fault.dangling)
        why = "is a link that leads nowhere";
    else if (fault.kind) {
        std::snprintf(detail, sizeof detail, "is %s, not a regular file", file_kind(fault.kind));
        why = detail;
    } else if (fault.error && fault.error != ENOENT && fault.error != ENAMETOOLONG) {
        std::snprintf(detail, sizeof detail, "cannot be read: %s", std::strerror(fault.error));
        why = detail;
    } else if (fault.bmp != SSUR_BMP_SOUND)
        why = ssur_bmp_fault(fault.bmp);
    if (why)
        std::fprintf(stderr, "ERR: ssur_load: file '%sgfx/%s' %s\n", SSUR_DATA_DIR, name, why);
    else // printed in full even when the name is too long for a path
        std::fprintf(stderr, SSUR_NOT_LOADED, SSUR_DATA_DIR, name);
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
    if (!start_sdl(flags)) {
        std::fprintf(stderr, "ERR: sdl_init: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_EnableUNICODE(1);
    std::atexit(sdl_quit);
    sdl_events_start();
    if (!(flags & SDL_INIT_VIDEO))
        return;
    char driver[DRIVER_NAME_SIZE] = "";
    if (SDL_VideoDriverName(driver, sizeof driver) &&
        sdl_no_display(driver, std::getenv(VIDEO_DRIVER_VARIABLE)))
        no_display(driver);
    if (!SDL_GetVideoInfo()) {
        std::fprintf(stderr, "ERR: sdl_init: SDL gives no video information\n");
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
        std::fprintf(stderr, "ERR: sdl_setvideomode: %s\n", SDL_GetError());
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
    PictureFault fault;
    SDL_Surface *read = read_bmp(name, sizes, layout, wrong_size, fault);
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
    say_not_loaded(name, fault);
    if (flags & SSUR_OPTIONAL)
        return nullptr;
    std::exit(1);
}

bool ssur_path(char *buf, std::size_t size, const char *name) {
    const int length = std::snprintf(buf, size, "%sgfx/%s", SSUR_DATA_DIR, name);
    return length >= 0 && static_cast<std::size_t>(length) < size;
}

std::FILE *ssur_open(const char *name) {
    PictureFault fault;
    return open_picture(name, fault);
}

SDL_Surface *ssur_read(const char *name, const SsurSizes &sizes) {
    BmpLayout layout{};
    bool wrong_size = false;
    PictureFault fault;
    return read_bmp(name, sizes, layout, wrong_size, fault);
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
