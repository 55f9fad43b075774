// A null front end: the board's and the turn's rules built and linked with
// no SDL at all (no header, no library), dealing a board and playing it to
// the end from plain controls, by pointer and by cursor.
#include "game/board.h"
#include "game/turn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;

struct Dealt {
    Game game{};
    Dealt(int cols, int rows) {
        EXPECT_EQ(game_deal_cards(&game, cols, rows, SCREEN_W, SCREEN_H), 1);
    }
    ~Dealt() { std::free(game.cards); }
    Dealt(const Dealt &) = delete;
    Dealt &operator=(const Dealt &) = delete;
};

// The cells of value's two cards, first and second.
std::pair<int, int> twins(const Game &game, int value) {
    int first = -1;
    for (int i = 0; i < game.cols * game.rows; ++i)
        if (game.cards[i] == value) {
            if (first >= 0)
                return {first, i};
            first = i;
        }
    return {-1, -1};
}

InputControl click(const Game &game, int index) {
    InputControl control;
    control.kind = INPUT_RELEASE;
    control.button = INPUT_BUTTON_LEFT;
    control.x = game.board_x + GAME_CELL * (index % game.cols) + GAME_CARD / 2;
    control.y = game.board_y + GAME_CELL * (index / game.cols) + GAME_CARD / 2;
    return control;
}

InputControl pad(int command) {
    InputControl control;
    control.kind = INPUT_JOY;
    control.command = command;
    return control;
}

// One frame of the loop without its drawing: the control, the pause's
// milliseconds, the comparison.
void frame(Game *game, const InputControl &control, std::uint32_t ms) {
    game_input(game, control);
    game_advance(game, ms);
    game_resolve(game);
}

} // namespace

TEST(RulesAlone, APointerClearsAFiveByFourBoardPairByPair) {
    Dealt dealt(5, 4);
    Game &game = dealt.game;
    for (int value = 0; value < 10; ++value) {
        const auto [a, b] = twins(game, value);
        frame(&game, click(game, a), 5);
        frame(&game, click(game, b), 5);
        EXPECT_EQ(game.state, TURN_TWO_SHOWN) << value;
        frame(&game, InputControl{}, GAME_PAUSE_MS);
    }
    EXPECT_EQ(game.state, TURN_WON);
    EXPECT_EQ(game.pairs_left, 0);
    EXPECT_EQ(game.tries, 10);
}

// The cursor walks to each card of a pair and confirms it, over the whole
// width and height of a board that is wider than it is high.
TEST(RulesAlone, TheCursorReachesEveryCellOfAnEightByFiveBoard) {
    Dealt dealt(8, 5);
    Game &game = dealt.game;
    frame(&game, pad(INPUT_CMD_CONFIRM), 5); // shows the cursor at (0, 0)
    // At most a board's width or height of steps each way, so that a cursor
    // stopped short of the edge fails here instead of stepping for ever.
    auto step = [&](int command, int times) {
        for (int i = 0; i < times; ++i)
            frame(&game, pad(command), 5);
    };
    auto go_to = [&](int index) {
        const int col = index % game.cols, row = index / game.cols;
        step(col < game.cursor_col ? INPUT_CMD_LEFT : INPUT_CMD_RIGHT,
             std::abs(col - game.cursor_col));
        step(row < game.cursor_row ? INPUT_CMD_UP : INPUT_CMD_DOWN,
             std::abs(row - game.cursor_row));
        EXPECT_EQ(std::make_pair(game.cursor_col, game.cursor_row), std::make_pair(col, row));
        frame(&game, pad(INPUT_CMD_CONFIRM), 5);
    };
    for (int value = 0; value < 20 && game.state != TURN_WON; ++value) {
        const auto [a, b] = twins(game, value);
        go_to(a);
        go_to(b);
        frame(&game, InputControl{}, GAME_PAUSE_MS);
    }
    EXPECT_EQ(game.state, TURN_WON);
    EXPECT_EQ(game.tries, 20);
}
