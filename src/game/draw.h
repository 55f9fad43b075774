// The card game's pictures and font, single cells and the whole board, and the
// score panel in the two right-hand corners. Every drawn area is restored from
// the background first and queued for the next sdl_refresh.
#pragma once

#include "game/game.h"

#include <cstddef>
#include <cstdint>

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

// The score panel's two corners at the screen's right edge, at its top and at
// its bottom.
constexpr int GAME_PANEL_W = 120;
constexpr int GAME_PANEL_H = 25;

// The texts of the panel's upper corner ("Pairs left:") and of its lower one
// ("Tries:", "Time:"), written over what the screen shows there; neither
// restores the corner nor queues it.
void game_write_upper_texts(Game *game);
void game_write_lower_texts(Game *game);

// Redraws each corner of the score panel whose texts changed, or that a
// drawing reached since (game_draw_card, game_score_stale), and queues it.
void game_draw_score(Game *game);

// The screen was drawn over, both corners of the panel included: the next
// game_draw_score draws them.
void game_score_stale(Game *game);
