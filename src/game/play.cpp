#include "game/play.h"

#include "common/controls.h"
#include "common/records_file.h"
#include "common/settings.h"
#include "game/board.h"
#include "game/draw.h"
#include "game/turn.h"
#include "video/fade.h"
#include "video/input.h"
#include "video/queue.h"
#include "video/screen.h"
#include "video/sound.h"
#include "video/timer.h"

#include <cstdint>

namespace {

void deal_again(Game *game) {
    sdl_fade_out_if_dim(Settings.dim, quit_requested);
    game_deal(game, game->cols, game->rows);
    timer_reset();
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

// What the records make of the board just cleared: judged, and saved at once
// when it beats one.
RecWinNews record_win(const Game *game) {
    char label[REC_LABEL_SIZE];
    rec_label(game->cols, game->rows, label, sizeof label);
    return rec_won(label, {game->time_ms / 1000, game->tries}, game->revealed);
}

// What the player hears of a resolved turn: the board cleared, a pair found,
// or the two cards going back.
int resolved_sound(const Game *game) {
    if (game->state == TURN_WON)
        return SND_CLEARED;
    const bool pair = game->cards[game->first_col + game->first_row * game->cols] == CARD_REMOVED;
    return pair ? SND_PAIR : SND_MISMATCH;
}

} // namespace

int game_deal(Game *game, int cols, int rows) {
    if (!game_deal_cards(game, cols, rows, sdl_screen->w, sdl_screen->h))
        return 0;
    game_draw_board(game);
    game->revealed = Settings.reveal != REVEAL_OFF;
    if (game->revealed)
        game_reveal(game);
    return 1;
}

// Every card face up until the phase ends; only the timed setting reads the
// frame timer, and the time shown is not play time.
void game_reveal(Game *game) {
    game_draw_cards(game, GAME_FACE_UP);
    timer_reset();
    GameReveal phase;
    bool hidden = false;
    while (!phase.done) {
        const std::uint32_t elapsed = Settings.reveal == REVEAL_TIMED ? timer_elapsed() : 0;
        InputControl control;
        const bool got = input_poll(&control);
        const std::uint32_t ms = game_play_ms(&hidden, got ? &control : nullptr, elapsed);
        game_reveal_pass(&phase, Settings.reveal, ms, got ? &control : nullptr);
        if (phase.quit)
            quit_requested = 1;
        snd_idle();
        timer_delay(TIMER_FRAME_PAUSE_MS);
    }
    game_draw_cards(game, GAME_FACE_DOWN);
}

void game_run(Game *game) {
    timer_reset();
    bool hidden = false;
    while (!quit_requested) {
        GameInput input;
        InputControl control;
        const CursorShown before = cursor_of(game);
        const bool got = input_poll(&control);
        if (got)
            input = game_input(game, control);
        if (input.turned) {
            game_draw_card(game, input.col, input.row, GAME_FACE_UP);
            snd_play(SND_TURN);
        }
        draw_cursor_change(game, before);
        if (input.quit)
            quit_requested = 1;
        game_advance(game, game_play_ms(&hidden, got ? &control : nullptr, timer_elapsed()));
        if (game_resolve(game)) {
            game_draw_card(game, game->first_col, game->first_row, GAME_FACE_DOWN);
            game_draw_card(game, game->second_col, game->second_row, GAME_FACE_DOWN);
            snd_play(resolved_sound(game));
        }
        game_draw_score(game);
        sdl_refresh();
        // A cleared board counts even when a restart or a quit comes with it.
        const bool won = game->state == TURN_WON;
        const RecWinNews news = won ? record_win(game) : RecWinNews{};
        if (input.restart) {
            deal_again(game);
        } else if (won && !quit_requested) {
            // A quit in the frame that clears the board ends the run at the
            // next frame's top; a message waiting for a key would hold it up.
            // The cursor leaves first: it would stand in the message's text.
            if (game_cursor_hide(game))
                draw_cell(game, game->cursor_col, game->cursor_row);
            RecWinTexts records;
            rec_win_texts(news, &records);
            game_draw_win_message(&records);
            InputControl ended;
            if (sdl_wait_key(&ended))
                quit_requested = 1;
            // Escape leaves the game here as during play.
            if (ended.kind == INPUT_KEY && ended.command == INPUT_CMD_BACK)
                break;
            deal_again(game);
        }
        snd_idle();
        timer_delay(TIMER_FRAME_PAUSE_MS);
        if (input.leave)
            break;
    }
    sdl_fade_out_if_dim(Settings.dim, quit_requested);
}
