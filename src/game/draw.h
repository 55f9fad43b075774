// The card game's pictures and font, single cells and the whole board, the
// score panel in the two right-hand corners and the win message. Every drawn
// area is restored from the background first and queued for the next
// sdl_refresh. The game's record says what to show; this module alone owns
// what it is shown with.
#pragma once

#include "common/records.h"
#include "game/game.h"
#include "video/font.h"

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

constexpr int GAME_IMAGE_COUNT = 20;

// What the game is drawn with, from game_load to game_free.
struct GamePictures {
    SDL_Surface *back;   // owned (game_free): backdrop, drawn without colour key
    SDL_Surface *button; // owned (game_free): face frame at x 0, card back at x 32
    SDL_Surface *shadow; // owned (game_free): 32 x 32 black, drawn at alpha 128
    std::int32_t shadow_off;
    SDL_Surface **images; // owned (game_free): image_count card pictures and the table
    std::int32_t image_count;
    BmpFont *font; // owned (game_free, sfnt_free): score panel and win message
};

extern GamePictures game_pictures;

// Loads the backdrop, the card frame and back, the shadow, the card pictures
// and the panel font into game_pictures; a missing or misfit picture ends the
// program.
void game_load();

// Frees what game_load loaded; accepts partly or wholly empty pictures.
void game_free();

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
void game_draw_backdrop();

// Redraws each corner of the score panel (120 x 25 pixels in the screen's two
// right-hand corners) whose texts changed, or that a drawing reached since
// (game_draw_card, game_draw_backdrop, game_load), and queues it. The drawing
// keeps what the corners show itself.
void game_draw_score(Game *game);

// Both corners count as drawn over: the next game_draw_score draws them.
void game_score_stale();

// The win message over the board as it stands, with what the records say
// below it (may be null), the whole screen shown.
void game_draw_win_message(const RecWinTexts *records);
