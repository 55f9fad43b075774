#include "game/reference.h"

#include "game/draw.h"
#include "video/blit.h"
#include "video/queue.h"
#include "video/screen.h"

#include <cstdio>

namespace {

constexpr int PANEL_W = 120;
constexpr int PANEL_H = 25;
constexpr int PANEL_TEXT_INSET = 1;
constexpr int PAIRS_TOP = 6;
constexpr int TRIES_BOTTOM = 4;
constexpr int TIME_BOTTOM = 12;
constexpr std::size_t TEXT_SIZE = 64;
constexpr std::size_t TIME_SIZE = 32;

void restore(const Game *game, int x, int y, int w, int h) {
    ssur_set_blit(game->back, x, y, w, h, sdl_screen, x, y);
    ssur_blit();
}

void write_text(BmpFont *font, std::int32_t align, int x, int y, const char *format, int value) {
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, format, value);
    font->align = align;
    sfnt_write(font, sdl_screen, x, y, text, SDL_ALPHA_OPAQUE);
}

} // namespace

void game_draw_score_reference(Game *game) {
    const int w = sdl_screen->w;
    const int h = sdl_screen->h;
    restore(game, w - PANEL_W, 0, PANEL_W, PANEL_H);
    restore(game, w - PANEL_W, h - PANEL_H, PANEL_W, PANEL_H);
    const int right = w - PANEL_TEXT_INSET;
    write_text(game->font, SFNT_RIGHT | SFNT_TOP, right, PAIRS_TOP, "Pairs left: %i",
               game->pairs_left);
    write_text(game->font, SFNT_RIGHT | SFNT_BOTTOM, right, h - TRIES_BOTTOM, "Tries: %i",
               game->tries);
    char time[TIME_SIZE];
    game_time_text(game->time_ms, time, sizeof time);
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, "Time: %s", time);
    sfnt_write(game->font, sdl_screen, right, h - TIME_BOTTOM, text, SDL_ALPHA_OPAQUE);
    sdl_add_rect(w - PANEL_W, 0, PANEL_W, PANEL_H);
    sdl_add_rect(w - PANEL_W, h - PANEL_H, PANEL_W, PANEL_H);
}
