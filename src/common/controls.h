// The console's controls as SDL reports them, and the program-wide quit flag
// that every loop reading the player's controls honours.
#pragma once

#include <cstdint>

// Joystick 0's button that leaves a game or the program.
constexpr std::uint8_t JOY_SELECT = 9;

// Set to 1 when the player asks to leave the program; never reset.
extern std::int32_t quit_requested;
