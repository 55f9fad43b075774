/*
 * Keeps the turn as a state in the Game record: clicks and the card cursor both end in
 * game_turn_cell, which goes from TURN_IDLE over TURN_ONE_SHOWN to TURN_TWO_SHOWN, where the pause
 * runs. Either game_advance, once the pause has run out, or a further release or confirm then sets
 * TURN_RESOLVE. From there game_resolve compares the cards and leads back to TURN_IDLE or on to
 * TURN_WON, so the caller has to call it after applying input and time. The win message is
 * separate: it is wrapped word by word through RowBuilder and stacked into rows without touching
 * the Game record.
 */
#include "game/turn.h"

#include "game/board.h"
#include "video/input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The row being filled while a text is wrapped.
struct RowBuilder {
    GameMeasure measure;
    const void *context;
    int max_width;
    GameRows *rows;
    std::array<char, GAME_ROW_SIZE> row{};
    // Characters in row without the terminator; 0 means nothing is waiting for emit.
    std::size_t length = 0;

    bool full() const { return rows->count >= GAME_WRAP_ROWS; }

    void emit() {
        // An empty row is never stored, and once GAME_WRAP_ROWS rows exist the rest of the text is
        // dropped.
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
        // The >= keeps a byte for the terminator: a row of 64 holds at most 63 characters.
        if (length + gap + piece_length >= GAME_ROW_SIZE)
            return false;
        // Tried on a copy, so a piece that does not fit leaves row and length intact for emit.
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
            // The row is empty here, so a failure means this one character is wider than
            // max_width; it is placed regardless.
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
        // The second try starts on an empty row, so no space is put before the word.
        if (!try_append(word, word_length, true))
            break_word(word, word_length);
    }
};

std::int32_t &card_at(Game *game, int col, int row) {
    return game->cards[col + row * game->cols];
}

} // namespace

int game_wrap_text(const char *text, GameMeasure measure, const void *context, int max_width,
                   GameRows *rows) {
    rows->count = 0;
    RowBuilder builder{measure, context, max_width, rows};
    const char *p = text;
    while (*p != '\0' && !builder.full()) {
        // A run of spaces gives words of length 0, which are skipped: "a  b" wraps as "a b".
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
    // The rows array has room for GAME_WRAP_ROWS rows per text, which holds only while
    // records->count is at most REC_WIN_LINES.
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
        // With screen_h 480 and font_h 16, the first text starts at 190. In one row it ends at 208
        // and the second keeps its place at 210; in two rows it ends at 226 and pushes the second
        // down to there. Record lines share one place, so they stack through next_y alone.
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

bool game_release(Game *game, int button, int x, int y, int *col, int *row) {
    // This release is used up by ending the pause; it turns no card, whatever it points at.
    if (game->state == TURN_TWO_SHOWN) {
        game->state = TURN_RESOLVE;
        return false;
    }
    if (button != INPUT_BUTTON_LEFT || !game_cell_at(game, x, y, col, row))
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
        // Every state but TURN_IDLE lands here, so callers must have dealt with the pause first.
        game->state = TURN_TWO_SHOWN;
        game->wait_ms = GAME_PAUSE_MS;
        game->second_col = col;
        game->second_row = row;
    }
    return true;
}

bool game_cursor_command(Game *game, int command, int *col, int *row) {
    if (!input_moves_or_confirms(command))
        return false;
    // The command that brings the cursor up does nothing else, so a confirm cannot turn a card at
    // a cell the player has not seen marked.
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
    // Checked before the cell, so that a confirm ends the pause even with the cursor on a removed
    // card.
    if (game->state == TURN_TWO_SHOWN) {
        game->state = TURN_RESOLVE;
        return false;
    }
    // game_turn_cell does not look at the card itself, so removed ones must be stopped here.
    if (card_at(game, game->cursor_col, game->cursor_row) == CARD_REMOVED)
        return false;
    *col = game->cursor_col;
    *row = game->cursor_row;
    return game_turn_cell(game, *col, *row);
}

bool game_face_up(const Game *game, int col, int row) {
    const bool first = col == game->first_col && row == game->first_row;
    const bool second = col == game->second_col && row == game->second_row;
    // The cells of earlier turns stay in the record, so the state decides which of the two
    // positions count.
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

std::uint32_t game_play_ms(bool *hidden, const InputControl *control, std::uint32_t ms) {
    // Taken before the control is applied: the frame bringing INPUT_HIDDEN still counts in full,
    // while the one bringing INPUT_SHOWN, say after 5000 ms away, counts 0.
    const bool was_hidden = *hidden;
    if (control && control->kind == INPUT_HIDDEN)
        *hidden = true;
    else if (control && control->kind != INPUT_NONE)
        *hidden = false; // shown again, or played: the window is in use
    return was_hidden ? 0 : ms;
}

bool game_cursor_hide(Game *game) {
    const bool shown = game->cursor_shown;
    game->cursor_shown = false;
    return shown;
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
    case INPUT_KEY:
        input.leave = control.command == INPUT_CMD_BACK;
        input.restart = control.command == INPUT_CMD_RESTART;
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
void game_advance(Game *game, std::uint32_t ms) {
    const std::int32_t room = INT32_MAX - game->time_ms;
    // Capped before the cast, as a larger unsigned value could turn negative and run the clock
    // backwards.
    const std::int32_t elapsed = static_cast<std::int32_t>(
        std::min<std::uint32_t>(ms, static_cast<std::uint32_t>(INT32_MAX)));
    game->time_ms += std::min(elapsed, room);
    if (game->state != TURN_TWO_SHOWN)
        return;
    // The pause loses the whole elapsed time, even when the clock has no room left. At 16 ms a
    // frame, 1000 ms falls to 8 after 62 frames and ends on the 63rd.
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
    // Equal values make a pair. The two cells differ because game_turn_cell refuses the first card
    // again; otherwise a card would match itself.
    if (first == second) {
        first = CARD_REMOVED;
        second = CARD_REMOVED;
        if (--game->pairs_left <= 0)
            game->state = TURN_WON;
    }
    // Hits and misses both count as a try, the winning one included.
    ++game->tries;
    // TURN_WON set above must survive; a miss or an earlier pair opens the next turn.
    if (game->state != TURN_WON)
        game->state = TURN_IDLE;
    return true;
}
