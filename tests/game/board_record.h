// A game record with a card table of its own and nothing loaded, as the
// board's and the turn's plain functions see it.
#pragma once

#include "game/board.h"
#include "game/game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct Board {
    Game game{};
    std::vector<std::int32_t> cards; // game.cards points into it: a Board is never copied

    // cols x rows cells of value 0, the board's top-left corner at (x, y).
    Board(int cols, int rows, int x = 0, int y = 0) : cards(cols * rows, 0) {
        game.cols = cols;
        game.rows = rows;
        game.cards = cards.data();
        game.board_x = x;
        game.board_y = y;
        game.pairs_left = cols * rows / 2;
    }
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    // The middle of the card in column col and of the card in row row.
    int x(int col) const { return game.board_x + GAME_CELL * col + GAME_CARD / 2; }
    int y(int row) const { return game.board_y + GAME_CELL * row + GAME_CARD / 2; }
};

// Each value from 0 to pairs - 1 twice, nothing else, and no twins side by side.
inline void expect_sound_deal(const Game &game) {
    const int count = game.cols * game.rows;
    std::vector<int> seen(count / 2, 0);
    for (int i = 0; i < count; ++i) {
        const int value = game.cards[i];
        ASSERT_GE(value, 0);
        ASSERT_LT(value, count / 2);
        ++seen[value];
        EXPECT_EQ(game_twin_nearby(&game, i, value), 0)
            << "twin next to cell " << i << " on " << game.cols << "x" << game.rows;
    }
    for (int times : seen)
        EXPECT_EQ(times, 2);
}
