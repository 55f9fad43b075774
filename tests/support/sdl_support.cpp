#include "support/sdl_support.h"

#include "support/test_clock.h"
#include "video/pixel.h"
#include "video/screen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Removes the test's scratch directories when the test process ends; a
// forked child (a death test) leaves them to the parent that made them.
struct TempDirs {
    pid_t owner = getpid();
    std::vector<std::string> paths;
    ~TempDirs() {
        if (getpid() != owner)
            return;
        std::error_code ignored;
        for (const std::string &path : paths)
            std::filesystem::remove_all(path, ignored);
    }
};

TempDirs temp_dirs;

} // namespace

void SdlTest::SetUp() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO), 0) << SDL_GetError();
    sdl_screen = SDL_SetVideoMode(320, 240, 16, 0);
    ASSERT_NE(sdl_screen, nullptr) << SDL_GetError();
    test_clock_install();
}

void SdlTest::TearDown() {
    test_clock_remove();
    SDL_Quit();
    sdl_screen = nullptr;
}

Uint32 pixel_value(SDL_Surface *surface, int x, int y) {
    SDL_LockSurface(surface);
    const int bpp = surface->format->BytesPerPixel;
    const Uint8 *p = static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch + x * bpp;
    const Uint32 value = ssur_pixel_value(p, bpp);
    SDL_UnlockSurface(surface);
    return value;
}

Rgb pixel_rgb(SDL_Surface *surface, int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel_value(surface, x, y), surface->format, &r, &g, &b);
    return {r, g, b};
}

std::string make_temp_dir() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kolumo-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    temp_dirs.paths.push_back(pattern);
    return pattern;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
