#include "game/board.h"

#include "common/settings.h"
#include "game/draw.h"
#include "video/blit.h"
#include "video/fade.h"
#include "video/queue.h"
#include "video/screen.h"
#include "video/timer.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int SHUFFLE_ROUNDS = 20; // swap attempts per card
constexpr int REVEAL_TIMED = 1;    // the reveal setting that ends on its own
constexpr std::int32_t REVEAL_MS = 5000;

// The eight neighbours of a cell, as column and row offsets.
constexpr int NEIGHBOURS[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                  {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

std::int32_t *new_card_table(int count) {
    auto *table = static_cast<std::int32_t *>(std::calloc(count, sizeof(std::int32_t)));
    if (!table) {
        std::fprintf(stderr, "ERR: game_deal: not enough memory\n");
        std::exit(1);
    }
    return table;
}

void draw_background(SDL_Surface *back) {
    const SDL_Rect whole = {0, 0, static_cast<Uint16>(sdl_screen->w),
                            static_cast<Uint16>(sdl_screen->h)};
    src_surf = back;
    src_rect = whole;
    dst_surf = sdl_screen;
    dst_rect = whole;
    ssur_blit();
}

// One pass of the reveal phase; true when it was the last.
bool reveal_pass(std::int32_t &total_ms) {
    bool last = false;
    if (Settings.reveal == REVEAL_TIMED) {
        const Uint32 elapsed = timer_elapsed();
        total_ms = elapsed > static_cast<Uint32>(REVEAL_MS) ? REVEAL_MS + 1
                                                            : total_ms + static_cast<int>(elapsed);
        last = total_ms > REVEAL_MS;
    }
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
        if (event.type == SDL_MOUSEBUTTONUP || event.type == SDL_KEYUP)
            last = true;
        else if (event.type == SDL_QUIT) {
            quit_requested = 1;
            last = true;
        }
    }
    timer_delay(TIMER_FRAME_PAUSE_MS);
    return last;
}

void reveal(Game *game) {
    game_draw_cards(game, 1);
    timer_reset();
    std::int32_t total_ms = 0;
    while (!reveal_pass(total_ms)) {
    }
    game_draw_cards(game, 0);
}

} // namespace

bool game_size_ok(int cols, int rows) {
    // Checked before multiplying, so that no product can overflow.
    if (cols <= 0 || rows <= 0 || rows > GAME_MAX_ROWS || cols > GAME_MAX_CARDS)
        return false;
    const int count = cols * rows;
    return count % 2 == 0 && count <= GAME_MAX_CARDS;
}

void game_lay_pairs(Game *game) {
    const int pairs = game->cols * game->rows / 2;
    for (int i = 0; i < pairs; ++i) {
        game->cards[i] = i;
        game->cards[pairs + i] = i;
    }
}

void game_shuffle(Game *game) {
    const int count = game->cols * game->rows;
    std::int32_t *cards = game->cards;
    for (int attempt = 0; attempt < SHUFFLE_ROUNDS * count; ++attempt) {
        const int a = std::rand() % count;
        const int b = std::rand() % count;
        if (!game_twin_nearby(game, a, cards[b]) && !game_twin_nearby(game, b, cards[a]))
            std::swap(cards[a], cards[b]);
    }
}

void game_board_origin(int screen_w, int screen_h, int cols, int rows, int *x, int *y) {
    // The + shadow strip centres the cards without the last column's and row's shadow.
    *x = (screen_w - GAME_CELL * cols + (GAME_CELL - GAME_CARD)) >> 1;
    *y = (screen_h - GAME_CELL * rows + (GAME_CELL - GAME_CARD)) >> 1;
}

int game_deal(Game *game, int cols, int rows) {
    std::free(game->cards);
    game->cards = nullptr;
    if (!game_size_ok(cols, rows)) {
        std::fprintf(stderr, "new map size (%ix%i) is invalid\n", cols, rows);
        return 0;
    }
    const int count = cols * rows;
    game->cols = cols;
    game->rows = rows;
    game->pairs_left = count / 2;
    game->cards = new_card_table(count);
    game_lay_pairs(game);
    game_shuffle(game);
    int x = 0;
    int y = 0;
    game_board_origin(sdl_screen->w, sdl_screen->h, cols, rows, &x, &y);
    game->board_x = x;
    game->board_y = y;

    draw_background(game->back);
    sdl_fade_in_if_dim(Settings.dim);
    sdl_update_rect(0, 0, 0, 0);
    game_draw_cards(game, 0);
    game->time_ms = 0;
    game->tries = 0;
    game->state = TURN_IDLE;
    if (Settings.reveal != 0)
        reveal(game);
    return 1;
}

int game_twin_nearby(const Game *game, int index, int value) {
    const int row = index / game->cols;
    const int col = index % game->cols;
    for (const auto &offset : NEIGHBOURS) {
        const int c = col + offset[0];
        const int r = row + offset[1];
        if (c >= 0 && c < game->cols && r >= 0 && r < game->rows &&
            game->cards[c + r * game->cols] == value)
            return 1;
    }
    return 0;
}

int game_cell_at(const Game *game, int x, int y, int *col, int *row) {
    const int dx = x - game->board_x;
    const int dy = y - game->board_y;
    if (dx < 0 || dy < 0)
        return 0;
    const int c = dx / GAME_CELL;
    const int r = dy / GAME_CELL;
    // One pixel beyond the card still counts, so that a touch on its edge is not lost.
    if (dx - GAME_CELL * c > GAME_CARD || dy - GAME_CELL * r > GAME_CARD)
        return 0;
    if (c >= game->cols || r >= game->rows || game->cards[c + r * game->cols] == CARD_REMOVED)
        return 0;
    *col = c;
    *row = r;
    return 1;
}
