// The card game's state record: the board, the current turn and the counters
// shown in the score panel. It holds plain values only; the pictures that
// show it belong to the drawing (game/draw.h).
#pragma once

#include <cstdint>

constexpr std::int32_t CARD_REMOVED = -1; // a cell whose pair has been found

constexpr std::int32_t TURN_IDLE = 0;
constexpr std::int32_t TURN_ONE_SHOWN = 1;
constexpr std::int32_t TURN_TWO_SHOWN = 2;
constexpr std::int32_t TURN_RESOLVE = 3; // compared in the frame it is entered
constexpr std::int32_t TURN_WON = 4;

constexpr int GAME_CELL = 40; // cells lie on a 40-pixel grid
constexpr int GAME_CARD = 32; // a card covers 32 x 32 of its cell
constexpr int GAME_MAX_CARDS = 40;
constexpr int GAME_MAX_ROWS = 5;

struct Game {
    std::int32_t cols;
    std::int32_t rows;
    // owned: released by the next game_deal, the last board's by the shell at
    // shutdown (shell_stop); cell (c, r) is entry c + r * cols
    std::int32_t *cards;
    std::int32_t board_x;
    std::int32_t board_y;
    std::int32_t state;
    std::int32_t wait_ms;
    std::int32_t first_col, first_row;
    std::int32_t second_col, second_row;
    // The card cursor: its cell, and whether it is shown (hidden after every
    // deal and by the pointer; the first direction or confirm shows it).
    std::int32_t cursor_col, cursor_row;
    bool cursor_shown;
    std::int32_t pairs_left;
    std::int32_t time_ms;
    std::int32_t tries;
    bool revealed; // the board was shown at its deal: its win sets no record
};
