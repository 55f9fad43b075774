/*
 * Turns an exit with status 1 inside a target's body into an ordinary false return, and prepares
 * the scratch directory the targets work in. fuzz_refusable saves a jump point and arms it; calls
 * of exit arrive at __wrap_exit, which jumps back while armed and otherwise ends the process for
 * real. The directory is made at the first fuzz_dir call and removed at exit.
 */
#include "harness.h"

#include "video/screen.h"

#include <SDL/SDL.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::jmp_buf refusal;
bool refusal_armed = false;

constexpr int REFUSAL_STATUS = 1;

void remove_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(fuzz_dir(), ignored);
}

} // namespace

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (refusal_armed && status == REFUSAL_STATUS) {
        refusal_armed = false;
        std::longjmp(refusal, 1);
    }
    __real_exit(status);
}

bool fuzz_refusable(void (*body)(void *), void *context) {
    if (setjmp(refusal) != 0)
        return false;
    // Armed only around the body: a status 1 exit outside it has no live jump point to return to.
    refusal_armed = true;
    body(context);
    refusal_armed = false;
    return true;
}

const char *fuzz_dir() {
    // Plain characters, not a string object: remove_dir reads them at exit.
    static char dir[] = "/tmp/kolumo-fuzz-XXXXXX";
    // A static initialiser runs once, which matters because mkdtemp overwrites the Xs in dir, and
    // the changed text no longer fits as a template.
    static const bool made = [] {
        if (!mkdtemp(dir))
            std::abort();
        std::atexit(remove_dir);
        return true;
    }();
    (void)made;
    return dir;
}

void fuzz_start_sdl() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const std::string dir = fuzz_dir();
    std::error_code error;
    std::filesystem::create_directories(dir + "/kolumo", error);
    std::filesystem::copy(KOLUMO_SOURCE_DIR "/kolumo/gfx", dir + "/kolumo/gfx",
                          std::filesystem::copy_options::recursive, error);
    if (error || chdir(fuzz_dir()) != 0)
        std::abort();
    sdl_init(SDL_INIT_VIDEO);
    sdl_setvideomode(320, 240, SDL_SCREEN_DEPTH, 0);
}

void fuzz_write(const std::string &path, const std::uint8_t *data, std::size_t size) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size; // data may be null
    if (std::fclose(file) != 0 || !written)
        std::abort();
}

std::string fuzz_read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
