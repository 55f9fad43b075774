#include "game/turn.h"

#include "common/controls.h"
#include "common/records_file.h"
#include "common/settings.h"
#include "game/board.h"
#include "game/draw.h"
#include "video/fade.h"
#include "video/input.h"
#include "video/queue.h"
#include "video/screen.h"
#include "video/timer.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int RESTART_KEY = SDLK_r;

// The row being filled while a text is wrapped.
struct RowBuilder {
    GameMeasure measure;
    const void *context;
    int max_width;
    GameRows *rows;
    std::array<char, GAME_ROW_SIZE> row{};
    std::size_t length = 0;

    bool full() const { return rows->count >= GAME_WRAP_ROWS; }

    void emit() {
        if (length == 0 || full())
            return;
        rows->text[rows->count++] = row;
        row.fill('\0');
        length = 0;
    }

    // Appends piece (after a space on a started row, if separate) when the
    // row then still fits in its buffer and in max_width.
    bool try_append(const char *piece, std::size_t piece_length, bool separate) {
        const std::size_t gap = separate && length > 0 ? 1 : 0;
        if (length + gap + piece_length >= GAME_ROW_SIZE)
            return false;
        std::array<char, GAME_ROW_SIZE> candidate = row;
        if (gap)
            candidate[length] = ' ';
        std::memcpy(candidate.data() + length + gap, piece, piece_length);
        candidate[length + gap + piece_length] = '\0';
        if (measure(context, candidate.data()) > max_width)
            return false;
        row = candidate;
        length += gap + piece_length;
        return true;
    }

    // A word too wide for a row of its own goes character by character; a row
    // takes at least one character so that the wrapping always moves on.
    void break_word(const char *word, std::size_t word_length) {
        for (std::size_t i = 0; i < word_length && !full(); ++i) {
            if (try_append(word + i, 1, false))
                continue;
            emit();
            if (!try_append(word + i, 1, false)) {
                row[0] = word[i];
                row[1] = '\0';
                length = 1;
            }
        }
    }

    void add_word(const char *word, std::size_t word_length) {
        if (try_append(word, word_length, true))
            return;
        emit();
        if (!try_append(word, word_length, true))
            break_word(word, word_length);
    }
};

int font_measure(const void *context, const char *text) {
    return sfnt_width(static_cast<const BmpFont *>(context), text);
}

void show_win_message(Game *game, const RecWinNews &news) {
    RecWinTexts records;
    rec_win_texts(news, &records);
    GameWinLayout layout;
    game_win_layout(font_measure, game->font, sdl_screen->w, sdl_screen->h, game->font->height,
                    &records, &layout);
    game->font->align = SFNT_HCENTER | SFNT_TOP;
    const int cx = sdl_screen->w >> 1;
    for (int i = 0; i < layout.count; ++i)
        sfnt_write(game->font, sdl_screen, cx, layout.rows[i].y, layout.rows[i].text.data(),
                   SDL_ALPHA_OPAQUE);
    sdl_update_rect(0, 0, 0, 0);
}

void deal_again(Game *game) {
    sdl_fade_out_if_dim(Settings.dim, quit_requested);
    game_deal(game, game->cols, game->rows);
    timer_reset();
}

std::int32_t &card_at(Game *game, int col, int row) {
    return game->cards[col + row * game->cols];
}

struct CursorShown {
    std::int32_t col, row;
    bool shown;
};

CursorShown cursor_of(const Game *game) {
    return {game->cursor_col, game->cursor_row, game->cursor_shown};
}

void draw_cell(Game *game, int col, int row) {
    game_draw_card(game, col, row, game_face_up(game, col, row) ? GAME_FACE_UP : GAME_FACE_DOWN);
}

// Redraws the cells the cursor left or reached since `before`.
void draw_cursor_change(Game *game, const CursorShown &before) {
    const CursorShown now = cursor_of(game);
    if (now.col == before.col && now.row == before.row && now.shown == before.shown)
        return;
    if (before.shown)
        draw_cell(game, before.col, before.row);
    if (now.shown)
        draw_cell(game, now.col, now.row);
}

} // namespace

int game_wrap_text(const char *text, GameMeasure measure, const void *context, int max_width,
                   GameRows *rows) {
    rows->count = 0;
    RowBuilder builder{measure, context, max_width, rows};
    const char *p = text;
    while (*p != '\0' && !builder.full()) {
        const std::size_t word_length = std::strcspn(p, " ");
        if (word_length > 0)
            builder.add_word(p, word_length);
        p += word_length;
        if (*p == ' ')
            ++p;
    }
    builder.emit();
    return rows->count;
}

// The texts were written for one line each, but three are wider than the
// screen in the panel font and would be cut at both edges; wrapped rows keep
// them whole while staying where the player expects them.
void game_win_layout(GameMeasure measure, const void *context, int screen_w, int screen_h,
                     int font_h, const RecWinTexts *records, GameWinLayout *layout) {
    layout->count = 0;
    const int cy = screen_h >> 1;
    int next_y = cy + GAME_WIN_OFFSETS[0];
    const std::size_t record_count = records ? records->count : 0;
    for (std::size_t t = 0; t < GAME_WIN_TEXTS.size() + record_count; ++t) {
        const bool ours = t < GAME_WIN_TEXTS.size();
        GameRows rows;
        game_wrap_text(ours ? GAME_WIN_TEXTS[t] : records->lines[t - GAME_WIN_TEXTS.size()].data(),
                       measure, context, screen_w, &rows);
        const int place = ours ? GAME_WIN_OFFSETS[t] : GAME_WIN_RECORD_OFFSET;
        int y = std::max(next_y, cy + place);
        for (int r = 0; r < rows.count; ++r) {
            GameWinRow &row = layout->rows[layout->count++];
            row.y = y;
            row.text = rows.text[r];
            y += font_h + GAME_ROW_GAP;
        }
        next_y = y;
    }
}

RecWinNews game_record_win(const Game *game) {
    char label[REC_LABEL_SIZE];
    rec_label(game->cols, game->rows, label, sizeof label);
    return rec_won(label, {game->time_ms / 1000, game->tries}, game->revealed);
}

bool game_release(Game *game, int button, int x, int y, int *col, int *row) {
    if (game->state == TURN_TWO_SHOWN) {
        game->state = TURN_RESOLVE;
        return false;
    }
    if (button != SDL_BUTTON_LEFT || !game_cell_at(game, x, y, col, row))
        return false;
    return game_turn_cell(game, *col, *row);
}

bool game_turn_cell(Game *game, int col, int row) {
    if (game->state == TURN_ONE_SHOWN && col == game->first_col && row == game->first_row)
        return false;
    if (game->state == TURN_IDLE) {
        game->state = TURN_ONE_SHOWN;
        game->first_col = col;
        game->first_row = row;
    } else {
        game->state = TURN_TWO_SHOWN;
        game->wait_ms = GAME_PAUSE_MS;
        game->second_col = col;
        game->second_row = row;
    }
    return true;
}

bool game_cursor_command(Game *game, int command, int *col, int *row) {
    if (command < INPUT_CMD_UP || command > INPUT_CMD_CONFIRM)
        return false;
    if (!game->cursor_shown) {
        game->cursor_shown = true;
        return false;
    }
    switch (command) {
    case INPUT_CMD_UP:
        game->cursor_row = std::max(game->cursor_row - 1, 0);
        return false;
    case INPUT_CMD_DOWN:
        game->cursor_row = std::min(game->cursor_row + 1, game->rows - 1);
        return false;
    case INPUT_CMD_LEFT:
        game->cursor_col = std::max(game->cursor_col - 1, 0);
        return false;
    case INPUT_CMD_RIGHT:
        game->cursor_col = std::min(game->cursor_col + 1, game->cols - 1);
        return false;
    default:
        break;
    }
    if (game->state == TURN_TWO_SHOWN) {
        game->state = TURN_RESOLVE;
        return false;
    }
    if (card_at(game, game->cursor_col, game->cursor_row) == CARD_REMOVED)
        return false;
    *col = game->cursor_col;
    *row = game->cursor_row;
    return game_turn_cell(game, *col, *row);
}

bool game_face_up(const Game *game, int col, int row) {
    const bool first = col == game->first_col && row == game->first_row;
    const bool second = col == game->second_col && row == game->second_row;
    switch (game->state) {
    case TURN_ONE_SHOWN:
        return first;
    case TURN_TWO_SHOWN:
    case TURN_RESOLVE:
        return first || second;
    default:
        return false;
    }
}

GameInput game_input(Game *game, const InputControl &control) {
    GameInput input;
    switch (control.kind) {
    case INPUT_RELEASE:
        game->cursor_shown = false;
        input.turned =
            game_release(game, control.button, control.x, control.y, &input.col, &input.row);
        break;
    case INPUT_JOY:
        input.leave = control.command == INPUT_CMD_BACK;
        input.turned = game_cursor_command(game, control.command, &input.col, &input.row);
        break;
    case INPUT_KEY:
        input.restart = control.key == RESTART_KEY;
        input.leave = control.key == SDLK_ESCAPE;
        input.turned = game_cursor_command(game, control.command, &input.col, &input.row);
        break;
    case INPUT_QUIT:
        // Deliberately not dropped like the other events this loop does not
        // use: closing the window or Ctrl-C must end the program during play
        // as well, not only in the menu.
        input.quit = true;
        break;
    default:
        break;
    }
    return input;
}

// The clock stops at its top instead of overflowing.
void game_advance(Game *game, Uint32 ms) {
    const std::int32_t room = INT32_MAX - game->time_ms;
    const std::int32_t elapsed =
        static_cast<std::int32_t>(std::min<Uint32>(ms, static_cast<Uint32>(INT32_MAX)));
    game->time_ms += std::min(elapsed, room);
    if (game->state != TURN_TWO_SHOWN)
        return;
    game->wait_ms -= elapsed;
    if (game->wait_ms <= 0) {
        game->wait_ms = 0;
        game->state = TURN_RESOLVE;
    }
}

bool game_resolve(Game *game) {
    if (game->state != TURN_RESOLVE)
        return false;
    std::int32_t &first = card_at(game, game->first_col, game->first_row);
    std::int32_t &second = card_at(game, game->second_col, game->second_row);
    if (first == second) {
        first = CARD_REMOVED;
        second = CARD_REMOVED;
        if (--game->pairs_left <= 0)
            game->state = TURN_WON;
    }
    ++game->tries;
    if (game->state != TURN_WON)
        game->state = TURN_IDLE;
    return true;
}

void game_run(Game *game) {
    timer_reset();
    while (!quit_requested) {
        GameInput input;
        InputControl control;
        const CursorShown before = cursor_of(game);
        if (input_poll(&control))
            input = game_input(game, control);
        if (input.turned)
            game_draw_card(game, input.col, input.row, GAME_FACE_UP);
        draw_cursor_change(game, before);
        if (input.quit)
            quit_requested = 1;
        game_advance(game, timer_elapsed());
        if (game_resolve(game)) {
            game_draw_card(game, game->first_col, game->first_row, GAME_FACE_DOWN);
            game_draw_card(game, game->second_col, game->second_row, GAME_FACE_DOWN);
        }
        game_draw_score(game);
        sdl_refresh();
        // A cleared board counts even when a restart or a quit comes with it.
        const bool won = game->state == TURN_WON;
        const RecWinNews news = won ? game_record_win(game) : RecWinNews{};
        if (input.restart) {
            deal_again(game);
        } else if (won && !quit_requested) {
            // A quit in the frame that clears the board ends the run at the
            // next frame's top; a message waiting for a key would hold it up.
            show_win_message(game, news);
            if (sdl_wait_key())
                quit_requested = 1;
            deal_again(game);
        }
        timer_delay(TIMER_FRAME_PAUSE_MS);
        if (input.leave)
            break;
    }
    sdl_fade_out_if_dim(Settings.dim, quit_requested);
}

// Every card face up until the phase ends; only the timed setting reads the
// frame timer, and the time shown is not play time.
void game_reveal(Game *game) {
    game_draw_cards(game, GAME_FACE_UP);
    timer_reset();
    GameReveal phase;
    while (!phase.done) {
        const Uint32 ms = Settings.reveal == REVEAL_TIMED ? timer_elapsed() : 0;
        InputControl control;
        const bool got = input_poll(&control);
        game_reveal_pass(&phase, Settings.reveal, ms, got ? &control : nullptr);
        if (phase.quit)
            quit_requested = 1;
        timer_delay(TIMER_FRAME_PAUSE_MS);
    }
    game_draw_cards(game, GAME_FACE_DOWN);
}
