// The card game's pictures and font, single cells and the whole board, and the
// score panel in the two right-hand corners. Every drawn area is restored from
// the background first and queued for the next sdl_refresh.
#pragma once

#include "game/game.h"

#include <cstddef>
#include <cstdint>

// Loads the backdrop, the card frame and back, the shadow, the card pictures
// and the panel font; a missing or misfit picture ends the program.
void game_load(Game *game);

// Frees what game_load loaded; accepts a partly or wholly empty record.
void game_free(Game *game);

// The face argument of the two calls below.
constexpr int GAME_FACE_DOWN = 0;
constexpr int GAME_FACE_UP = 1;

// Redraws cell (col, row): GAME_FACE_UP shows its picture, anything else the back.
void game_draw_card(Game *game, int col, int row, int face);

// Every cell with the same face, then sdl_refresh.
void game_draw_cards(Game *game, int face);

// A newly dealt board: the backdrop (faded in when the dim setting is on), the
// score panel due in full, every card face down.
void game_draw_board(Game *game);

// Play time as minutes and two-digit seconds: "0:07", "1:23", "75:02".
void game_time_text(std::int32_t time_ms, char *buf, std::size_t size);

// The board's backdrop over the whole screen, not queued; the score panel
// with it, so that the next game_draw_score draws both corners.
void game_draw_backdrop(const Game *game);

// Redraws each corner of the score panel (120 x 25 pixels in the screen's two
// right-hand corners) whose texts changed, or that a drawing reached since
// (game_draw_card, game_draw_backdrop, game_load), and queues it. The drawing
// keeps what the corners show itself.
void game_draw_score(Game *game);

// Both corners count as drawn over: the next game_draw_score draws them.
void game_score_stale();
