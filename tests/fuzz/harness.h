// What the fuzz targets share. The program ends on damaged input with status
// 1 after its message; a target expects that, so the exit is intercepted (the
// targets are linked with -Wl,--wrap=exit) and returns to fuzz_refusable.
// Any other exit, a signal or a sanitizer report is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Runs body(context); false when it ended in the program's exit with status 1.
// The body's own frames are left without unwinding, so it holds no C++ objects
// that need destroying; whatever it loaded stays where the caller can free it.
bool fuzz_refusable(void (*body)(void *), void *context);

// SDL on the dummy video driver with the game's 320 x 240 x 16 window, and a
// scratch working directory holding a copy of the game's pictures in
// kolumo/gfx; both last until the process ends.
void fuzz_start_sdl();

// The scratch directory of fuzz_start_sdl (or a new one when SDL is not
// wanted), without a trailing slash.
const char *fuzz_dir();

// Writes bytes to path, replacing what was there; aborts when it cannot.
void fuzz_write(const std::string &path, const std::uint8_t *data, std::size_t size);

// The whole content of a file; empty when it cannot be read.
std::string fuzz_read(const std::string &path);
