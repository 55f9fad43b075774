/*
 * Deals a board into the caller's Game and answers questions about it afterwards. game_deal_cards
 * checks the size, allocates the table, lays the pairs and shuffles them, so the two steps that
 * fill the table rely on cols, rows and cards being set before them. game_cell_at later maps a
 * screen point back through the origin that the deal stored, while game_reveal_pass touches only
 * its own phase record.
 */
#include "game/board.h"

#include "common/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int SHUFFLE_ROUNDS = 20; // swap attempts per card

// The eight neighbours of a cell, as column and row offsets.
constexpr int NEIGHBOURS[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                  {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Ends the program when memory runs out, so callers use the result without a null check; std::free
// releases it.
std::int32_t *new_card_table(int count) {
    auto *table = static_cast<std::int32_t *>(std::calloc(count, sizeof(std::int32_t)));
    if (!table) {
        std::fprintf(stderr, "ERR: game_deal: not enough memory\n");
        std::exit(1);
    }
    return table;
}

} // namespace

bool game_size_ok(int cols, int rows) {
    // Checked before multiplying, so that no product can overflow.
    if (cols <= 0 || rows <= 0 || rows > GAME_MAX_ROWS || cols > GAME_MAX_CARDS)
        return false;
    const int count = cols * rows;
    // An odd count would leave a card without a twin: 8 x 5 = 40 passes, 5 x 5 = 25 does not.
    return count % 2 == 0 && count <= GAME_MAX_CARDS;
}

// A full board of 40 cards gets values 0 to 19, which the drawing uses as indexes into its 20
// pictures.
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
        // Both tests read the table before the swap, so two neighbouring cells never trade places:
        // each finds the other's value beside it. Refused attempts count too, which keeps the loop
        // finite.
        if (!game_twin_nearby(game, a, cards[b]) && !game_twin_nearby(game, b, cards[a]))
            std::swap(cards[a], cards[b]);
    }
}

void game_board_origin(int screen_w, int screen_h, int cols, int rows, int *x, int *y) {
    // The + shadow strip centres the cards without the last column's and row's shadow.
    *x = (screen_w - GAME_CELL * cols + (GAME_CELL - GAME_CARD)) >> 1;
    *y = (screen_h - GAME_CELL * rows + (GAME_CELL - GAME_CARD)) >> 1;
}

int game_deal_cards(Game *game, int cols, int rows, int screen_w, int screen_h) {
    std::free(game->cards);
    // After a refused size the table stays null while cols and rows keep their old values.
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
    game_board_origin(screen_w, screen_h, cols, rows, &x, &y);
    game->board_x = x;
    game->board_y = y;
    game->time_ms = 0;
    game->tries = 0;
    game->state = TURN_IDLE;
    game->cursor_col = 0;
    game->cursor_row = 0;
    game->cursor_shown = false;
    game->revealed = false;
    return 1;
}

void game_reveal_pass(GameReveal *phase, std::int32_t setting, std::uint32_t ms,
                      const InputControl *control) {
    if (setting == REVEAL_TIMED) {
        // A long pass counts as just past the end, so that the sum cannot overflow.
        phase->total_ms = ms > static_cast<std::uint32_t>(GAME_REVEAL_MS)
                              ? GAME_REVEAL_MS + 1
                              : phase->total_ms + static_cast<std::int32_t>(ms);
        // This assigns done, so the control has to be judged after it, or a key press before the
        // time is up would be lost.
        phase->done = phase->total_ms > GAME_REVEAL_MS;
    }
    if (!control)
        return;
    if (control->kind == INPUT_RELEASE || control->kind == INPUT_KEY ||
        (control->kind == INPUT_JOY && control->command == INPUT_CMD_CONFIRM))
        phase->done = true;
    else if (control->kind == INPUT_QUIT)
        phase->done = phase->quit = true;
}

int game_twin_nearby(const Game *game, int index, int value) {
    const int row = index / game->cols;
    const int col = index % game->cols;
    for (const auto &offset : NEIGHBOURS) {
        const int c = col + offset[0];
        const int r = row + offset[1];
        // Column and row are tested apart because entries 7 and 8 of an 8-column board adjoin in
        // the table but not on screen.
        if (c >= 0 && c < game->cols && r >= 0 && r < game->rows &&
            game->cards[c + r * game->cols] == value)
            return 1;
    }
    return 0;
}

int game_cell_at(const Game *game, int x, int y, int *col, int *row) {
    const int dx = x - game->board_x;
    const int dy = y - game->board_y;
    // Division truncates toward zero, so without this test dx = -5 would land in column 0.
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
