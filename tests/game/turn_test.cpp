/*
 * Checks the turn's rules call by call, on plain records with no window opened here. A turn runs
 * from TURN_IDLE through TURN_ONE_SHOWN and TURN_TWO_SHOWN to TURN_RESOLVE, then back to
 * TURN_IDLE, or to TURN_WON once no pairs are left. game_release and game_cursor_command turn
 * cards and can cut the pause short, game_advance counts the pause down, and game_resolve compares
 * the two cards. game_input takes one control and reports what it asked for. Most tests are tables
 * whose cases each start from a fresh board, so no state carries over. The first tests cover the
 * wrapping and placing of the win texts.
 */
#include "game/turn.h"

#include "board_record.h"
#include "common/board_sizes.h"
#include "common/controls.h"
#include "game/board.h"
#include "game_fixture.h"
#include "support/events.h"
#include "support/test_clock.h"
#include "video/timer.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The panel font's measure: 8 pixels a character.
int eight_per_char(const void *, const char *text) {
    return 8 * static_cast<int>(std::strlen(text));
}

// Puts back one space at each row break, so comparing the result with the source text shows that
// wrapping lost, doubled or reordered nothing.
std::string joined(const GameRows &rows) {
    std::string text;
    for (int i = 0; i < rows.count; ++i) {
        if (i > 0)
            text += ' ';
        text += rows.text[i].data();
    }
    return text;
}

} // namespace

TEST(GameWrapText, BreaksAtSpacesIntoRowsThatFit) {
    GameRows rows;
    // At 8 pixels a character, 320 pixels hold 40 characters. The first row has 33, and adding a
    // space and "<SELECT>" would make 42, or 336 pixels, so the break falls before that word.
    ASSERT_EQ(game_wrap_text(GAME_WIN_TEXTS[2], eight_per_char, nullptr, 320, &rows), 2);
    EXPECT_STREQ(rows.text[0].data(), "If you want to change these press");
    EXPECT_STREQ(rows.text[1].data(), "<SELECT> after restart.");
    ASSERT_EQ(game_wrap_text(GAME_WIN_TEXTS[3], eight_per_char, nullptr, 320, &rows), 1);
    EXPECT_STREQ(rows.text[0].data(), GAME_WIN_TEXTS[3]);
    for (const char *text : GAME_WIN_TEXTS) {
        game_wrap_text(text, eight_per_char, nullptr, 320, &rows);
        EXPECT_EQ(joined(rows), text);
        for (int i = 0; i < rows.count; ++i)
            EXPECT_LE(eight_per_char(nullptr, rows.text[i].data()), 320) << rows.text[i].data();
    }
}

TEST(GameWrapText, BreaksAWordWiderThanARowBetweenCharacters) {
    GameRows rows;
    // 24 pixels hold three characters, so "abcdefgh" fits no row whole and is cut into "abc",
    // "def" and "gh". It starts on a row of its own, since "ab" and a space already fill the
    // first.
    ASSERT_EQ(game_wrap_text("ab abcdefgh  c", eight_per_char, nullptr, 24, &rows), 4);
    EXPECT_STREQ(rows.text[0].data(), "ab");
    EXPECT_STREQ(rows.text[1].data(), "abc");
    EXPECT_STREQ(rows.text[2].data(), "def");
    EXPECT_STREQ(rows.text[3].data(), "gh");
    // A row of 4 pixels is narrower than any character. Each row still takes one, which is what
    // lets the wrap move forward and end.
    ASSERT_EQ(game_wrap_text("abc", eight_per_char, nullptr, 4, &rows), 3); // one each at least
    // An empty text gives no rows at all, not one empty row.
    ASSERT_EQ(game_wrap_text("", eight_per_char, nullptr, 320, &rows), 0);
}

TEST(GameWinLayout, KeepsTheTextsInOrderBelowTheirPlacesWithoutOverlap) {
    // The measure ignores the font's height, so the three sizes wrap alike and differ only in how
    // far apart the rows must be. Height 8 needs 10 pixels from row to row, 12 needs 14.
    for (int font_h : {8, 10, 12}) {
        GameWinLayout layout;
        game_win_layout(eight_per_char, nullptr, 320, 240, font_h, nullptr, &layout);
        // Both strings are joined with single spaces, so the comparison ignores where rows break
        // and checks only the words and their order.
        std::string all, expected;
        for (const char *text : GAME_WIN_TEXTS) {
            if (!expected.empty())
                expected += ' ';
            expected += text;
        }
        for (int i = 0; i < layout.count; ++i) {
            if (i > 0)
                all += ' ';
            all += layout.rows[i].text.data();
            EXPECT_LE(eight_per_char(nullptr, layout.rows[i].text.data()), 320);
            if (i > 0) {
                // Neighbouring rows keep at least 2 clear pixels between them, whether they come
                // from one text or from two.
                EXPECT_GE(layout.rows[i].y - layout.rows[i - 1].y, font_h + 2);
            }
        }
        EXPECT_EQ(all, expected);
        EXPECT_EQ(layout.rows[0].y, 70);
        // However far a taller font pushes the rows down, the bottom of the last one must stay on
        // the 240-pixel screen.
        EXPECT_LT(layout.rows[layout.count - 1].y + font_h, 240);
    }
    // In an 8-pixel font every text starts exactly at its own place.
    GameWinLayout layout;
    game_win_layout(eight_per_char, nullptr, 320, 240, 8, nullptr, &layout);
    // Stops the test on a wrong count, because the loop below reads exactly seven rows.
    ASSERT_EQ(layout.count, 7);
    const std::array<int, 7> ys = {70, 80, 90, 100, 110, 120, 130};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(layout.rows[i].y, ys[i]);
}

namespace {

// A 4 x 4 record as the turn's decisions see it: cards 0 to 7 twice, row by
// row, on the board at (84, 44).
struct TurnBoard : Board {
    // A cell's index is col + row * 4, so the twins are 8 indexes apart: same column, two rows
    // down. For example (2, 0) is index 2 and (2, 2) is index 10, and both hold 2.
    TurnBoard() : Board(4, 4, 84, 44) {
        for (std::size_t i = 0; i < cards.size(); ++i)
            cards[i] = static_cast<std::int32_t>(i % 8);
    }
};

} // namespace

TEST(GameRelease, TurnsCardsTwoATurnAndEndsThePauseOnAnyButton) {
    struct Case {
        const char *what;
        std::int32_t state;
        Uint8 button;
        int col, row; // the cell aimed at, or a point off the cards when col < 0
        int dx, dy;   // offset of the point inside the cell's 40 x 40 area
        bool turned;
        std::int32_t state_after;
    };
    // The offsets probe the card's edge inside its 40-pixel cell: 32 still hits and 35 falls in
    // the strip between cards. In the pause any button moves on to TURN_RESOLVE, and a left click
    // on a face-down card turns nothing.
    const std::array<Case, 10> cases{{
        {"first card", TURN_IDLE, SDL_BUTTON_LEFT, 1, 2, 16, 16, true, TURN_ONE_SHOWN},
        {"card's last pixel", TURN_IDLE, SDL_BUTTON_LEFT, 1, 2, 32, 32, true, TURN_ONE_SHOWN},
        {"strip between cards", TURN_IDLE, SDL_BUTTON_LEFT, 1, 2, 35, 5, false, TURN_IDLE},
        {"removed cell", TURN_IDLE, SDL_BUTTON_LEFT, 3, 3, 16, 16, false, TURN_IDLE},
        {"outside the board", TURN_IDLE, SDL_BUTTON_LEFT, -1, 0, 0, 0, false, TURN_IDLE},
        {"right button", TURN_IDLE, SDL_BUTTON_RIGHT, 1, 2, 16, 16, false, TURN_IDLE},
        {"first card again", TURN_ONE_SHOWN, SDL_BUTTON_LEFT, 0, 0, 16, 16, false, TURN_ONE_SHOWN},
        {"second card", TURN_ONE_SHOWN, SDL_BUTTON_LEFT, 1, 2, 16, 16, true, TURN_TWO_SHOWN},
        {"right button in the pause", TURN_TWO_SHOWN, SDL_BUTTON_RIGHT, -1, 0, 0, 0, false,
         TURN_RESOLVE},
        {"third card in the pause", TURN_TWO_SHOWN, SDL_BUTTON_LEFT, 2, 2, 16, 16, false,
         TURN_RESOLVE},
    }};
    for (const Case &c : cases) {
        TurnBoard board;
        // Empties the cell at (3, 3), index 15, for the case that clicks where a card used to be.
        board.cards[3 + 3 * 4] = CARD_REMOVED;
        Game &game = board.game;
        game.state = c.state;
        // The first card is at (0, 0), the cell that "first card again" clicks, so that click must
        // be refused instead of pairing a card with itself.
        game.first_col = game.first_row = 0;
        game.second_col = game.second_row = 3;
        // A leftover value that is not the full pause, so finding 1000 after the second card
        // proves that the release itself started the pause.
        game.wait_ms = 400;
        // The cell (1, 2) with offset 16 gives x = 84 + 40 + 16 = 140 and y = 44 + 80 + 16 = 140.
        // The point (0, 0) lies left of and above the board.
        const int x = c.col < 0 ? 0 : 84 + GAME_CELL * c.col + c.dx;
        const int y = c.col < 0 ? 0 : 44 + GAME_CELL * c.row + c.dy;
        int col = -1, row = -1;
        EXPECT_EQ(game_release(&game, c.button, x, y, &col, &row), c.turned) << c.what;
        EXPECT_EQ(game.state, c.state_after) << c.what;
        if (!c.turned)
            continue;
        EXPECT_EQ(std::make_pair(col, row), std::make_pair(c.col, c.row)) << c.what;
        // The state reached tells which pair of fields must now hold the cell: the first card's
        // after one, the second card's after two.
        if (c.state_after == TURN_ONE_SHOWN) {
            EXPECT_EQ(std::make_pair(game.first_col, game.first_row), std::make_pair(col, row));
        } else {
            EXPECT_EQ(std::make_pair(game.second_col, game.second_row), std::make_pair(col, row));
            EXPECT_EQ(game.wait_ms, 1000);
        }
    }
}

TEST(GameAdvance, ThePauseEndsOnTheMillisecondItsFramesAddUpToOneSecond) {
    struct Case {
        std::int32_t state;
        std::vector<Uint32> frames; // milliseconds of the frames, the second card's included
        std::int32_t state_after;
        std::int32_t wait_ms;
        std::int32_t time_ms;
    };
    // The wait stops at 0 instead of going below it, as 1001 shows. 199 frames of 5 make 995 and
    // leave 5, and the 200th ends the pause. 0xFFFFFFFF would be -1 as a signed number, so it
    // checks that a huge frame still counts as a long time and holds the play clock at INT32_MAX.
    const std::vector<Case> cases{
        {TURN_TWO_SHOWN, {999}, TURN_TWO_SHOWN, 1, 999},
        {TURN_TWO_SHOWN, {999, 1}, TURN_RESOLVE, 0, 1000},
        {TURN_TWO_SHOWN, {1000}, TURN_RESOLVE, 0, 1000},
        {TURN_TWO_SHOWN, {1001}, TURN_RESOLVE, 0, 1001},
        {TURN_TWO_SHOWN, std::vector<Uint32>(199, 5), TURN_TWO_SHOWN, 5, 995},
        {TURN_TWO_SHOWN, std::vector<Uint32>(200, 5), TURN_RESOLVE, 0, 1000},
        {TURN_TWO_SHOWN, {0xFFFFFFFFu}, TURN_RESOLVE, 0, INT32_MAX},
        {TURN_ONE_SHOWN, {2000, 3}, TURN_ONE_SHOWN, 400, 2003},
        {TURN_IDLE, {7}, TURN_IDLE, 400, 7},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        TurnBoard board;
        Game &game = board.game;
        game.state = c.state;
        // Outside the pause the wait starts at 400 and must stay 400, while the play clock runs in
        // every state listed.
        game.wait_ms = c.state == TURN_TWO_SHOWN ? GAME_PAUSE_MS : 400;
        for (Uint32 ms : c.frames)
            game_advance(&game, ms);
        EXPECT_EQ(game.state, c.state_after) << "case " << i;
        EXPECT_EQ(game.wait_ms, c.wait_ms) << "case " << i;
        EXPECT_EQ(game.time_ms, c.time_ms) << "case " << i;
    }
    TurnBoard board; // the play clock stops at its top
    // Three below the top, plus 10, would overflow a signed 32-bit value if it were simply added.
    board.game.time_ms = INT32_MAX - 3;
    game_advance(&board.game, 10);
    EXPECT_EQ(board.game.time_ms, INT32_MAX);
}

TEST(GameResolve, ComparesTheTwoCellsAndCountsTheTry) {
    struct Case {
        std::int32_t state;
        int second_value; // the value in the second cell; the first holds 2
        std::int32_t pairs_left;
        bool resolved;
        std::int32_t state_after;
        std::int32_t pairs_after;
        bool removed;
        std::int32_t tries;
    };
    // A match takes one pair off, and taking the last one wins. A mismatch leaves the pairs alone
    // but still counts as a try. In any state but TURN_RESOLVE the call returns false and changes
    // nothing, so calling it every frame counts a try once.
    const std::array<Case, 5> cases{{
        {TURN_RESOLVE, 2, 3, true, TURN_IDLE, 2, true, 1},
        {TURN_RESOLVE, 2, 1, true, TURN_WON, 0, true, 1},
        {TURN_RESOLVE, 5, 3, true, TURN_IDLE, 3, false, 1},
        {TURN_RESOLVE, 5, 1, true, TURN_IDLE, 1, false, 1},
        {TURN_TWO_SHOWN, 2, 3, false, TURN_TWO_SHOWN, 3, false, 0},
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        TurnBoard board;
        Game &game = board.game;
        game.state = c.state;
        game.pairs_left = c.pairs_left;
        game.first_col = 2, game.first_row = 0;   // holds 2
        game.second_col = 1, game.second_row = 3; // holds 5 unless the case says
        // Index 13 is (1, 3), which holds 13 % 8 = 5. Writing 2 there makes it match the first
        // cell.
        board.cards[1 + 3 * 4] = c.second_value;
        EXPECT_EQ(game_resolve(&game), c.resolved) << "case " << i;
        EXPECT_EQ(game.state, c.state_after) << "case " << i;
        EXPECT_EQ(game.pairs_left, c.pairs_after) << "case " << i;
        EXPECT_EQ(game.tries, c.tries) << "case " << i;
        // The two cells are emptied together or not at all.
        EXPECT_EQ(board.cards[2] == CARD_REMOVED, c.removed) << "case " << i;
        EXPECT_EQ(board.cards[1 + 3 * 4] == CARD_REMOVED, c.removed) << "case " << i;
    }
}

TEST(GameInputOf, SelectLeavesRReleasedRestartsQuitQuitsTheRestIsDropped) {
    struct Case {
        const char *what;
        SDL_Event event;
        bool leave, restart, quit;
    };
    // Restart answers the release of r and not its press, so one tap of the key asks for it once.
    const std::array<Case, 8> cases{{
        {"SELECT", joy_select(), true, false, false},
        {"another joystick button", joy_button(JOY_SELECT - 1), false, false, false},
        {"r released", key_up(SDLK_r), false, true, false},
        {"r pressed", key_down(SDLK_r), false, false, false},
        {"another key released", key_up(SDLK_a), false, false, false},
        {"quit", quit_event(), false, false, true},
        {"motion", motion_to(100, 60), false, false, false},
        {"button pressed", button_down(SDL_BUTTON_LEFT, 100, 60), false, false, false},
    }};
    for (const Case &c : cases) {
        TurnBoard board;
        // The event is first translated by input_of, so each case checks the translation and the
        // rule together.
        const GameInput input = game_input(&board.game, input_of(c.event));
        EXPECT_FALSE(input.turned) << c.what;
        EXPECT_EQ(input.leave, c.leave) << c.what;
        EXPECT_EQ(input.restart, c.restart) << c.what;
        EXPECT_EQ(input.quit, c.quit) << c.what;
        // None of these events may touch the turn: leaving, restarting and quitting are only
        // reported to the caller.
        EXPECT_EQ(board.game.state, TURN_IDLE) << c.what;
    }
    TurnBoard board; // a click reaches the card under it
    const GameInput input =
        game_input(&board.game, input_of(button_up(SDL_BUTTON_LEFT, board.x(2), board.y(1))));
    EXPECT_TRUE(input.turned);
    EXPECT_EQ(std::make_pair(input.col, input.row), std::make_pair(2, 1));
}

TEST(GameCursorCommand, ShowsFirstThenMovesWithinTheBoardAndConfirmsAsAClick) {
    struct Case {
        const char *what;
        bool shown;
        int col, row; // where the cursor stands
        std::int32_t state;
        int command;
        bool shown_after;
        int col_after, row_after;
        bool turned;
        std::int32_t state_after;
    };
    // Short local names keep each row of the table readable.
    constexpr int UP = INPUT_CMD_UP, DOWN = INPUT_CMD_DOWN, LEFT = INPUT_CMD_LEFT,
                  RIGHT = INPUT_CMD_RIGHT, OK = INPUT_CMD_CONFIRM;
    // A hidden cursor spends its first command on appearing, where it stands. That holds in the
    // pause too, so the same confirm that ends the pause with the cursor shown leaves it running
    // when hidden. At an edge the cursor stays put and does not wrap round, and it may stand on
    // removed cells.
    const std::array<Case, 17> cases{{
        {"hidden: a direction only shows it", false, 0, 0, TURN_IDLE, RIGHT, true, 0, 0, false,
         TURN_IDLE},
        {"hidden: confirm only shows it", false, 0, 0, TURN_IDLE, OK, true, 0, 0, false, TURN_IDLE},
        {"hidden in the pause: only shown", false, 0, 0, TURN_TWO_SHOWN, OK, true, 0, 0, false,
         TURN_TWO_SHOWN},
        {"right", true, 1, 1, TURN_IDLE, RIGHT, true, 2, 1, false, TURN_IDLE},
        {"left", true, 1, 1, TURN_IDLE, LEFT, true, 0, 1, false, TURN_IDLE},
        {"up", true, 1, 1, TURN_IDLE, UP, true, 1, 0, false, TURN_IDLE},
        {"down", true, 1, 1, TURN_IDLE, DOWN, true, 1, 2, false, TURN_IDLE},
        {"left edge", true, 0, 2, TURN_IDLE, LEFT, true, 0, 2, false, TURN_IDLE},
        {"right edge", true, 3, 2, TURN_IDLE, RIGHT, true, 3, 2, false, TURN_IDLE},
        {"top edge", true, 2, 0, TURN_IDLE, UP, true, 2, 0, false, TURN_IDLE},
        {"bottom edge", true, 2, 3, TURN_IDLE, DOWN, true, 2, 3, false, TURN_IDLE},
        {"onto a removed cell", true, 0, 0, TURN_IDLE, RIGHT, true, 1, 0, false, TURN_IDLE},
        {"confirm turns the first card", true, 2, 2, TURN_IDLE, OK, true, 2, 2, true,
         TURN_ONE_SHOWN},
        {"confirm turns the second card", true, 3, 3, TURN_ONE_SHOWN, OK, true, 3, 3, true,
         TURN_TWO_SHOWN},
        {"confirm on the first card again", true, 2, 1, TURN_ONE_SHOWN, OK, true, 2, 1, false,
         TURN_ONE_SHOWN},
        {"confirm on a removed cell", true, 1, 0, TURN_IDLE, OK, true, 1, 0, false, TURN_IDLE},
        {"confirm ends the pause", true, 3, 3, TURN_TWO_SHOWN, OK, true, 3, 3, false, TURN_RESOLVE},
    }};
    for (const Case &c : cases) {
        TurnBoard board;
        // Indexes 1 and 9 are (1, 0) and (1, 2), the two cards holding 1, so a whole pair is gone
        // as it would be after a match.
        board.cards[1] = board.cards[9] = CARD_REMOVED;
        Game &game = board.game;
        game.cursor_shown = c.shown;
        game.cursor_col = c.col;
        game.cursor_row = c.row;
        game.state = c.state;
        // Matters to the cases that start in TURN_ONE_SHOWN: confirming on (2, 1) is the first
        // card again and is refused, while (3, 3) is a valid second card.
        game.first_col = 2, game.first_row = 1;
        int col = -1, row = -1;
        EXPECT_EQ(game_cursor_command(&game, c.command, &col, &row), c.turned) << c.what;
        EXPECT_EQ(game.cursor_shown, c.shown_after) << c.what;
        EXPECT_EQ(std::make_pair(game.cursor_col, game.cursor_row),
                  std::make_pair(c.col_after, c.row_after))
            << c.what;
        EXPECT_EQ(game.state, c.state_after) << c.what;
        if (c.turned) {
            // A confirm does not move the cursor, so the card turned is the one in the cell where
            // it stood.
            EXPECT_EQ(std::make_pair(col, row), std::make_pair(c.col, c.row)) << c.what;
        }
    }
}

// On every board the game deals, most of them wider than high, the cursor
// reaches the last column and the last row and stops there.
TEST(GameCursorCommand, ReachesTheLastColumnAndRowOfEveryBoardAndStopsThere) {
    for (const BoardSize &size : board_sizes) {
        Board board(size.cols, size.rows);
        Game &game = board.game;
        // Without this the first command would only show the cursor, and the walk would be one
        // step short.
        game.cursor_shown = true;
        int col = -1, row = -1;
        // From column 0 the last column is cols - 1 steps away, so the final step pushes against
        // the edge and must change nothing. On a wide board this also catches a column limited by
        // the number of rows.
        for (int i = 0; i < size.cols; ++i)
            game_cursor_command(&game, INPUT_CMD_RIGHT, &col, &row);
        for (int i = 0; i < size.rows; ++i)
            game_cursor_command(&game, INPUT_CMD_DOWN, &col, &row);
        EXPECT_EQ(std::make_pair(game.cursor_col, game.cursor_row),
                  std::make_pair(size.cols - 1, size.rows - 1))
            << size.label;
        // The same count of steps back again ends with one push against the left edge, and the
        // next loop does so at the top.
        for (int i = 0; i < size.cols; ++i)
            game_cursor_command(&game, INPUT_CMD_LEFT, &col, &row);
        for (int i = 0; i < size.rows; ++i)
            game_cursor_command(&game, INPUT_CMD_UP, &col, &row);
        EXPECT_EQ(std::make_pair(game.cursor_col, game.cursor_row), std::make_pair(0, 0))
            << size.label;
    }
}

TEST(GameInputOf, KeysAndPadsLeaveMoveAndConfirmAPointerReleaseHidesTheCursor) {
    struct Case {
        const char *what;
        InputControl control;
        bool leave, restart;
        bool shown_after;
    };
    auto key = [](int sym, int command) {
        InputControl c;
        c.kind = INPUT_KEY;
        c.key = sym;
        c.command = command;
        return c;
    };
    auto pad = [](int command) {
        InputControl c;
        c.kind = INPUT_JOY;
        c.command = command;
        return c;
    };
    // The right button turns no card in any state, so this case shows that the release alone hides
    // the cursor.
    InputControl release;
    release.kind = INPUT_RELEASE;
    release.button = SDL_BUTTON_RIGHT;
    const std::array<Case, 7> cases{{
        {"Escape leaves", key(SDLK_ESCAPE, INPUT_CMD_BACK), true, false, false},
        {"r deals anew", key(SDLK_r, INPUT_CMD_RESTART), false, true, false},
        {"an arrow shows the cursor", key(SDLK_UP, INPUT_CMD_UP), false, false, true},
        {"Return shows the cursor", key(SDLK_RETURN, INPUT_CMD_CONFIRM), false, false, true},
        {"a pad's back leaves", pad(INPUT_CMD_BACK), true, false, false},
        {"a pad's direction shows the cursor", pad(INPUT_CMD_LEFT), false, false, true},
        {"a pointer release hides it", release, false, false, false},
    }};
    for (const Case &c : cases) {
        TurnBoard board;
        // Only the release starts with the cursor shown. The others start hidden, so a direction
        // or confirm has to show it, and leaving or restarting has to leave it hidden.
        board.game.cursor_shown = c.control.kind == INPUT_RELEASE;
        const GameInput input = game_input(&board.game, c.control);
        EXPECT_EQ(input.leave, c.leave) << c.what;
        EXPECT_EQ(input.restart, c.restart) << c.what;
        // Return turns nothing here because the cursor was hidden, and that confirm is used up in
        // showing it.
        EXPECT_FALSE(input.turned) << c.what;
        EXPECT_EQ(board.game.cursor_shown, c.shown_after) << c.what;
    }
}
