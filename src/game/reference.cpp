/*
 * Draws both score corners anew on every call, without comparing what they already show, and
 * queues them for the next refresh.
 */
#include "game/reference.h"

#include "game/draw.h"
#include "video/blit.h"
#include "video/queue.h"
#include "video/screen.h"

namespace {

void restore(const Game *game, int x, int y, int w, int h) {
    ssur_set_blit(game->back, x, y, w, h, sdl_screen, x, y);
    ssur_blit();
}

} // namespace

void game_draw_score_reference(Game *game) {
    const int x = sdl_screen->w - GAME_PANEL_W;
    const int lower_y = sdl_screen->h - GAME_PANEL_H;
    // The backdrop goes first, or new digits would be written over the old ones.
    restore(game, x, 0, GAME_PANEL_W, GAME_PANEL_H);
    restore(game, x, lower_y, GAME_PANEL_W, GAME_PANEL_H);
    game_write_upper_texts(game);
    game_write_lower_texts(game);
    sdl_add_rect(x, 0, GAME_PANEL_W, GAME_PANEL_H);
    sdl_add_rect(x, lower_y, GAME_PANEL_W, GAME_PANEL_H);
}
