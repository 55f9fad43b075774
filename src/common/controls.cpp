#include "common/controls.h"

std::int32_t quit_requested = 0;
