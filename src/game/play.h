// The card game's frame loops: a board dealt onto the screen with its reveal
// phase, and the turn loop that plays it. They poll the input, hand each
// control to the rules (game/board.h, game/turn.h), draw what those decided
// (game/draw.h) and pause; nothing here decides a rule.
#pragma once

#include "game/game.h"

// Deals, draws and, if set, reveals a new board; 1 when done, 0 when the size is refused.
int game_deal(Game *game, int cols, int rows);

// The reveal phase of a new board: every card shown face up until the reveal
// setting's end (game_reveal_pass), then all face down.
void game_reveal(Game *game);

// Plays frame by frame until the player leaves or quit_requested is set.
void game_run(Game *game);
