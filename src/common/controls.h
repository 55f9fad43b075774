// The console's controls as SDL reports them, shared by the loops that read them.
#pragma once

#include <cstdint>

// Joystick 0's button that leaves a game or the program.
constexpr std::uint8_t JOY_SELECT = 9;
