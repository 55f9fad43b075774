// The run of the program: start-up, the menu loop with games started from it,
// the orderly shutdown, and the hand-over to the console's launcher.
#pragma once

#include "common/board_sizes.h"
#include "game/game.h"

// The board for a board_size setting; the default size for one out of range.
BoardSize shell_board_size(int setting);

// Back to the windowed mode after a fullscreen game.
void restore_windowed();

// Loads the settings, starts SDL with the window, loads the game's pictures
// and shows the title menu.
void shell_start(Game *game);

// Frames until Quit, a released Escape, SELECT or a quit event.
void shell_menu_loop(Game *game);

// Frees the menus and the game's pictures, saves the settings, stops SDL.
void shell_stop(Game *game);

// Replaces the process with program, started by its path and no arguments
// in the folder dir (a failed change of folder is ignored). Returns only
// when program cannot be started.
void shell_hand_over(const char *dir, const char *program);
