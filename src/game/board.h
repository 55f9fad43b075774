// The board's rules: the size rule, the pairs laid out and shuffled so that
// no card lies next to its twin, the board centred, when the reveal phase
// ends, and which card lies under a screen point. Plain values and controls
// in, plain values out: nothing here draws, polls or waits (game/play.h does).
#pragma once

#include "game/game.h"
#include "video/input.h"

#include <cstdint>

// 1 when a board of cols x rows may be dealt.
bool game_size_ok(int cols, int rows);

// Puts value i into entries i and pairs + i of the card table.
void game_lay_pairs(Game *game);

// 20 x count swap attempts with two rand() draws each; never brings twins together.
void game_shuffle(Game *game);

// Top-left corner of a centred board of cols x rows on a screen of w x h.
void game_board_origin(int screen_w, int screen_h, int cols, int rows, int *x, int *y);

// A new board of cols x rows, shuffled and centred on a screen of screen_w x
// screen_h, with its counters and turn reset; nothing is drawn. 1 when done,
// 0 when the size is refused (the old board is released either way).
int game_deal_cards(Game *game, int cols, int rows, int screen_w, int screen_h);

constexpr std::int32_t GAME_REVEAL_MS = 5000; // the timed reveal ends after more than this

// Where the reveal phase stands: the milliseconds counted, whether it has
// ended, and whether it ended on the platform's quit event.
struct GameReveal {
    std::int32_t total_ms = 0;
    bool done = false;
    bool quit = false;
};

// One pass of the reveal phase for the reveal setting, with the pass's
// milliseconds and the control it took (null for none): the timed setting
// ends after more than GAME_REVEAL_MS; a key or mouse-button release, a
// confirm button or a quit ends every setting; other controls are dropped.
void game_reveal_pass(GameReveal *phase, std::int32_t setting, std::uint32_t ms,
                      const InputControl *control);

// 1 when one of the up to eight cells around entry index holds value.
int game_twin_nearby(const Game *game, int index, int value);

// 1 when (x, y) lies on a card still on the board; its cell goes to col, row.
int game_cell_at(const Game *game, int x, int y, int *col, int *row);
