// The title screen: the title picture with its small print, and the program's
// menus: the main menu bound to the settings, the graphics and audio menus,
// and the records screen. The menu manager owns all of it afterwards.
#pragma once

#include <cstdint>

constexpr std::int32_t ACT_QUIT = 1;
constexpr std::int32_t ACT_START = 2;

void title_build();

// Writes the records screen's lines from Records again (after a game).
void title_show_records();
