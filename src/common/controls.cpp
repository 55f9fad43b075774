/*
 * Defines the program-wide quit flag, which starts at 0, nothing requested.
 */
#include "common/controls.h"

#include <cstdint>

std::int32_t quit_requested = 0;
