// What the benchmark counts besides time: every heap allocation of the
// process (malloc, calloc and realloc, operator new included, interposed
// before the C library's) and the pixels sent to the display.
#pragma once

#include <cstdint>

std::uint64_t bench_allocations();
std::uint64_t bench_pixels_pushed();
