// The turn's rules: two cards per turn, a second's pause, pairs removed,
// tries and time counted, the card cursor's moves, and the win message laid
// out. Each decision takes the record and plain values or controls and says
// what the loop (game/play.h) has to draw or do.
#pragma once

#include "common/records.h"
#include "game/game.h"
#include "video/input.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The win message's four texts in the order shown, and where each would begin
// below the screen's middle.
constexpr std::array<const char *, 4> GAME_WIN_TEXTS = {
    "Congratulations! You have resolved this puzzle!",
    "It now will restart with the same settings.",
    "If you want to change these press <SELECT> after restart.", "(Press any key to continue...)"};
constexpr std::array<int, 4> GAME_WIN_OFFSETS = {-50, -30, -10, 10};
// What the records say follows, set apart below the last of the four.
constexpr int GAME_WIN_RECORD_OFFSET = 30;

constexpr int GAME_WRAP_ROWS = 4; // rows one text may take
constexpr std::size_t GAME_ROW_SIZE = 64;
constexpr int GAME_ROW_GAP = 2; // pixels between wrapped rows

// Width in pixels of a text as some font would draw it.
using GameMeasure = int (*)(const void *context, const char *text);

struct GameRows {
    std::array<std::array<char, GAME_ROW_SIZE>, GAME_WRAP_ROWS> text;
    int count;
};

// Breaks text at spaces into rows no wider than max_width (a word wider than
// that on its own is broken between characters). Returns the row count.
int game_wrap_text(const char *text, GameMeasure measure, const void *context, int max_width,
                   GameRows *rows);

struct GameWinRow {
    int y; // top edge; rows are centred on the screen's middle column
    std::array<char, GAME_ROW_SIZE> text;
};

struct GameWinLayout {
    std::array<GameWinRow, (GAME_WIN_TEXTS.size() + REC_WIN_LINES) * GAME_WRAP_ROWS> rows;
    int count;
};

// The win message's rows on a screen of screen_w x screen_h in a font of
// font_h pixels, the records' lines (may be null) after the four texts: each
// row font_h + GAME_ROW_GAP below the previous one, and no text higher than
// its own place below the middle.
void game_win_layout(GameMeasure measure, const void *context, int screen_w, int screen_h,
                     int font_h, const RecWinTexts *records, GameWinLayout *layout);

constexpr std::int32_t GAME_PAUSE_MS = 1000; // how long two turned cards stay shown

// What one control asks of the turn loop.
struct GameInput {
    bool turned = false; // a card was turned: draw cell (col, row) face up
    int col = 0;
    int row = 0;
    bool leave = false;   // back (SELECT, Back, Escape): to the menu after this frame
    bool restart = false; // restart ('r'): a new board at once
    bool quit = false;    // the platform's quit event
};

// A release of mouse button `button` at (x, y): with two cards shown any
// release ends the pause; otherwise a left click (INPUT_BUTTON_LEFT) turns
// the card under the point (the first card again, and points off the cards, are ignored).
// True when a card was turned, its cell in col and row.
bool game_release(Game *game, int button, int x, int y, int *col, int *row);

// A left click on cell (col, row), which holds a card, outside the pause of
// two shown cards: turns it unless it is the first card again. True when it
// turned.
bool game_turn_cell(Game *game, int col, int row);

// A direction or confirm for the card cursor: while hidden it is only shown;
// then a direction moves it one cell, stopping at the board's edges, and
// confirm acts as a left click on its cell (ending the pause of two shown
// cards, doing nothing on a removed cell). True when a card was turned, its
// cell in col and row.
bool game_cursor_command(Game *game, int command, int *col, int *row);

// Whether cell (col, row) is shown face up in the turn's current state.
bool game_face_up(const Game *game, int col, int row);

// What one control asks of the turn loop, with a click or the cursor's move
// or confirm applied to the record (a pointer release also hides the cursor).
GameInput game_input(Game *game, const InputControl &control);

// The frame's milliseconds: added to the play time, which stops at its top,
// and taken from the pause while two cards are shown; its end is TURN_RESOLVE.
void game_advance(Game *game, std::uint32_t ms);

// The milliseconds of a frame that count as play, given the frame's control
// (null for none): all of them, but none while the window is minimised or
// hidden (from INPUT_HIDDEN to INPUT_SHOWN or the player's next control),
// and none of the frame that ends that, which spans the time away. hidden
// is the loop's own record of it.
std::uint32_t game_play_ms(bool *hidden, const InputControl *control, std::uint32_t ms);

// Takes the card cursor off the board, before text is drawn over it; true
// when it was shown, so that its cell is to be redrawn.
bool game_cursor_hide(Game *game);

// In TURN_RESOLVE: compares the two cells, removes a found pair, counts the
// try and goes to TURN_IDLE, or to TURN_WON with the last pair. True when it
// resolved, so that both cells are to be redrawn face down.
bool game_resolve(Game *game);
