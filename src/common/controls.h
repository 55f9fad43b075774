// The program-wide quit flag that every loop reading the player's controls
// honours.
#pragma once

#include <cstdint>

// Set to 1 when the player asks to leave the program; never reset.
extern std::int32_t quit_requested;
