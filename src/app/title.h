// The title screen: the title picture with its small print, and the program's
// three menus bound to the settings. The menu manager owns all of it afterwards.
#pragma once

#include <cstdint>

constexpr std::int32_t ACT_QUIT = 1;
constexpr std::int32_t ACT_START = 2;

void title_build();
