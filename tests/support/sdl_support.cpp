#include "support/sdl_support.h"

#include "support/test_clock.h"
#include "video/event_queue.h"
#include "video/pixel.h"
#include "video/screen.h"
#include "video/view.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// Whether a line of a process's memory maps (/proc/PID/maps) maps the file
// itself: the same device and inode, whatever the path it was found by.
bool maps_file(const std::string &maps, const struct stat &file) {
    std::istringstream lines(maps);
    for (std::string line; std::getline(lines, line);) {
        unsigned dev_major = 0, dev_minor = 0;
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), "%*x-%*x %*s %*x %x:%x %lu", &dev_major, &dev_minor,
                        &inode) == 3 &&
            dev_major == major(file.st_dev) && dev_minor == minor(file.st_dev) &&
            inode == file.st_ino)
            return true;
    }
    return false;
}

// With KOLUMO_SDL_LIBRARY naming a library file, the tests are to run on that
// SDL: the test program fails unless the file is mapped into it. The tests
// press the console's buttons, so under the compatibility library the pads
// keep the console's numbering, not that of SDL 2's game controllers, which
// the program asks for unless the player chose.
class SdlLibraryCheck : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "0", 1);
        const char *expected = std::getenv("KOLUMO_SDL_LIBRARY");
        if (!expected || !*expected)
            return;
        struct stat file = {};
        ASSERT_EQ(stat(expected, &file), 0) << expected << " cannot be found";
        ASSERT_TRUE(maps_file(read_file("/proc/self/maps"), file))
            << "the tests do not run on " << expected;
    }
};

} // namespace

// Named for the linker, which takes it into every test program (see
// tests/CMakeLists.txt), also those that use nothing else of this file.
extern "C" {
extern const ::testing::Environment *const kolumo_sdl_library_check;
const ::testing::Environment *const kolumo_sdl_library_check =
    ::testing::AddGlobalTestEnvironment(new SdlLibraryCheck);
}

void SdlTest::SetUp() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    sdl_screen = SDL_SetVideoMode(320, 240, 16, 0);
    ASSERT_NE(sdl_screen, nullptr) << SDL_GetError();
    // What setting the mode queued (the compatibility library over SDL 2 queues
    // window events) goes, so that a test's events are the first to come.
    for (SDL_Event event; SDL_PollEvent(&event);) {
    }
    sdl_events_start(); // as sdl_init does: the program's queue, empty
    test_clock_install();
}

void SdlTest::TearDown() {
    test_clock_remove();
    sdl_quit();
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
