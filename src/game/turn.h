// The turn loop: two cards per turn, a second's pause, pairs removed, tries
// and time counted, the win message and a new board of the same size.
#pragma once

#include "game/game.h"

// Plays frame by frame until SELECT is pressed or quit_requested is set.
void game_run(Game *game);
