/*
 * Checks the board's rules as plain functions on a record in memory: which sizes are allowed, how
 * pairs are laid and shuffled, where the cards lie on screen, and when the opening reveal ends.
 * The cells form one array, row after row, with cell (col, row) at col + row * cols. Board owns
 * that array and game.cards points into it, so the functions change board.cards in place. A deal
 * takes two steps, laying and then shuffling, and the shuffle draws from std::rand, whose state is
 * shared by the process, so each shuffle test seeds it first.
 */
#include "game/board.h"

#include "board_record.h"
#include "common/board_sizes.h"
#include "common/settings.h"
#include "support/events.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Size {
    int cols, rows;
};

} // namespace

TEST(GameSizeRule, AcceptsEvenBoardsOfAtMostFortyCardsInAtMostFiveRows) {
    const std::array<Size, 4> accepted = {{{8, 5}, {4, 4}, {10, 4}, {2, 1}}};
    // 8x5 and 10x4 both sit on the limit of forty cards; 2x1 is the smallest board with a pair.
    const std::array<Size, 7> refused = {
        {{5, 5}, {9, 5}, {7, 6}, {4, 6}, {0, 4}, {4, 0}, {-2, -2}}};
    // Two of the refused sizes need a test of their own: 4x6 has an even 24 cards but six rows,
    // and -2x-2 multiplies to a harmless-looking 4.
    for (const Size &size : accepted)
        EXPECT_TRUE(game_size_ok(size.cols, size.rows)) << size.cols << "x" << size.rows;
    for (const Size &size : refused)
        EXPECT_FALSE(game_size_ok(size.cols, size.rows)) << size.cols << "x" << size.rows;
    // 0x40000000 * 4 is 2 to the power 32, which does not fit in 32 bits, so the size has to be
    // refused without relying on that product.
    EXPECT_FALSE(game_size_ok(0x40000000, 4)); // a product that would overflow
}

TEST(GameLayPairs, PutsEachValueInBothHalves) {
    Board board(4, 4);
    game_lay_pairs(&board.game);
    // Sixteen cells make eight pairs, so cell i and cell i + 8 hold the same value.
    const std::vector<std::int32_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(board.cards, expected);
}

TEST(GameShuffle, KeepsEveryPairAndNoNeighbouringTwinsOverManySeeds) {
    for (const BoardSize &size : board_sizes)
        for (unsigned seed = 1; seed <= 200; ++seed) {
            std::srand(seed);
            Board board(size.cols, size.rows);
            game_lay_pairs(&board.game);
            // The laid order must already keep twins apart, as it is the shuffle's starting point.
            // Half of a board with four or five rows is at least two rows of cells: on 4x4 the
            // twin of cell 0 is cell 8, two rows below.
            expect_sound_deal(board.game);
            game_shuffle(&board.game);
            expect_sound_deal(board.game);
        }
}

TEST(GameShuffle, MovesCardsAndDrawsTwicePerAttempt) {
    std::srand(7);
    Board board(8, 5);
    game_lay_pairs(&board.game);
    // A copy, because the shuffle reorders board.cards itself.
    const std::vector<std::int32_t> laid = board.cards;
    game_shuffle(&board.game);
    EXPECT_NE(board.cards, laid);
    // Replaying 2 x 20 x 40 draws from the same seed reaches the same next number.
    const int after_shuffle = std::rand();
    std::srand(7);
    // The shuffle uses 1600 numbers on this board, whatever becomes of the single attempts. A
    // change in that count shifts what later std::rand calls return for the same seed.
    for (int i = 0; i < 2 * 20 * 40; ++i)
        std::rand();
    EXPECT_EQ(std::rand(), after_shuffle);
}

TEST(GameShuffle, CannotPartTheTwoCardsOfATwoByOneBoard) {
    std::srand(3);
    Board board(2, 1);
    game_lay_pairs(&board.game);
    // The twins touch in either order, so this also shows that the shuffle ends when no
    // arrangement can part them.
    game_shuffle(&board.game);
    EXPECT_EQ(board.cards, (std::vector<std::int32_t>{0, 0}));
}

TEST(GameTwinNearby, LooksAtTheEightNeighboursOnly) {
    Board board(4, 3);
    board.cards = {1, 0, 0, 2, //
                   0, 0, 0, 0, //
                   3, 0, 0, 4};
    // Assigning the list may move the vector's storage, so the pointer is taken again.
    board.game.cards = board.cards.data();
    // The value asked about need not be the one in the cell: cell 5 is column 1, row 1 and holds
    // 0, yet it is tested for a 1 and finds it in cell 0.
    EXPECT_EQ(game_twin_nearby(&board.game, 5, 1), 1);  // diagonal up-left
    EXPECT_EQ(game_twin_nearby(&board.game, 6, 4), 1);  // diagonal down-right
    EXPECT_EQ(game_twin_nearby(&board.game, 0, 1), 0);  // the cell itself is not tested
    // Cell 4 starts row 1 and the 2 is in cell 3, the end of row 0: adjacent in the array but not
    // on the board.
    EXPECT_EQ(game_twin_nearby(&board.game, 4, 2), 0);  // previous row's right end
    EXPECT_EQ(game_twin_nearby(&board.game, 7, 3), 0);  // next row's left end
    EXPECT_EQ(game_twin_nearby(&board.game, 10, 3), 0); // two columns away
}

TEST(GameBoardOrigin, CentresTheCardsOfEveryPlayedSize) {
    // In the order of board_sizes, which the loop walks by the same index. Columns start 40 pixels
    // apart with no gap after the last, so four span 152 and start at (320 - 152) / 2 = 84.
    const std::array<std::array<int, 2>, 5> origins = {
        {{84, 44}, {64, 44}, {44, 44}, {44, 24}, {4, 24}}};
    for (std::size_t i = 0; i < board_sizes.size(); ++i) {
        int x = -1, y = -1;
        game_board_origin(320, 240, board_sizes[i].cols, board_sizes[i].rows, &x, &y);
        EXPECT_EQ(x, origins[i][0]);
        EXPECT_EQ(y, origins[i][1]);
    }
    int x = 0, y = 0;
    game_board_origin(320, 240, 10, 4, &x, &y); // wider than the screen: rounds down
    EXPECT_EQ(x, -36);
}

TEST(GameCellAt, CountsThirtyThreePixelsOfEachCellAsTheCard) {
    Board board(4, 4);
    board.game.board_x = 84;
    board.game.board_y = 44;
    board.cards[3 + 3 * 4] = CARD_REMOVED;
    struct Point {
        int x, y, found, col, row;
    };
    // With the origin at 84, column 0 takes x from 84 to 116, the gap runs from 117 to 123 and
    // column 1 starts at 124. 83 lies one pixel left of the board and 244 is where a fifth column
    // would start.
    const std::array<Point, 9> points = {{{84, 44, 1, 0, 0},
                                          {116, 76, 1, 0, 0},
                                          {117, 44, 0, 0, 0},
                                          {124, 44, 1, 1, 0},
                                          {83, 44, 0, 0, 0},
                                          {84, 43, 0, 0, 0},
                                          {244, 44, 0, 0, 0},
                                          {204, 164, 0, 0, 0}, // removed cell (3, 3)
                                          {164, 164, 1, 2, 3}}};
    for (const Point &p : points) {
        int col = -1, row = -1;
        EXPECT_EQ(game_cell_at(&board.game, p.x, p.y, &col, &row), p.found) << p.x << "," << p.y;
        if (p.found) {
            EXPECT_EQ(col, p.col);
            EXPECT_EQ(row, p.row);
        }
    }
}

TEST(GameRevealPass, EndsOnAReleaseOrQuitAndTheTimedSettingAfterFiveSeconds) {
    struct Case {
        const char *what;
        std::int32_t setting;
        std::int32_t total_ms; // counted before the pass
        Uint32 ms;
        std::vector<SDL_Event> event; // none or one
        bool done, quit;
        std::int32_t total_after;
    };
    // The timed wait ends only once the total exceeds 5000, and the total stops at 5001, so even
    // the longest pass cannot overflow it. A pass's time is counted even when its event ends the
    // wait: 10 + 5 gives 15.
    const std::vector<Case> cases{
        {"timed, 5000 in all", REVEAL_TIMED, 4995, 5, {}, false, false, 5000},
        {"timed, past 5000", REVEAL_TIMED, 5000, 1, {}, true, false, 5001},
        {"timed, one long pass", REVEAL_TIMED, 0, 0xFFFFFFFFu, {}, true, false, 5001},
        {"timed, a key released", REVEAL_TIMED, 10, 5, {key_up(SDLK_a)}, true, false, 15},
        {"timed, a key pressed", REVEAL_TIMED, 10, 5, {key_down(SDLK_a)}, false, false, 15},
        {"until a key, time does not count", REVEAL_UNTIL_KEY, 0, 9000, {}, false, false, 0},
        {"until a key, a button released", REVEAL_UNTIL_KEY, 0, 0, {button_up(3)}, true, false, 0},
        {"until a key, a key released", REVEAL_UNTIL_KEY, 0, 0, {key_up(SDLK_a)}, true, false, 0},
        {"until a key, quit", REVEAL_UNTIL_KEY, 0, 0, {quit_event()}, true, true, 0},
        {"until a key, a key pressed", REVEAL_UNTIL_KEY, 0, 0, {key_down(SDLK_a)}, false, false, 0},
        {"until a key, a button pressed",
         REVEAL_UNTIL_KEY,
         0,
         0,
         {button_down(1)},
         false,
         false,
         0},
        {"until a key, SELECT", REVEAL_UNTIL_KEY, 0, 0, {joy_select()}, false, false, 0},
        {"until a key, A", REVEAL_UNTIL_KEY, 0, 0, {joy_button(12)}, true, false, 0},
        {"until a key, START", REVEAL_UNTIL_KEY, 0, 0, {joy_button(8)}, true, false, 0},
        {"until a key, the pad's up", REVEAL_UNTIL_KEY, 0, 0, {joy_button(0)}, false, false, 0},
        {"timed, B", REVEAL_TIMED, 10, 5, {joy_button(13)}, true, false, 15},
        {"until a key, motion", REVEAL_UNTIL_KEY, 0, 0, {motion_to(3, 4)}, false, false, 0},
        {"another value waits like until a key", 7, 0, 9000, {}, false, false, 0},
    };
    for (const Case &c : cases) {
        // A fresh phase for each case, so no total or flag carries over.
        GameReveal phase;
        phase.total_ms = c.total_ms;
        const InputControl control = c.event.empty() ? InputControl{} : input_of(c.event[0]);
        game_reveal_pass(&phase, c.setting, c.ms, c.event.empty() ? nullptr : &control);
        EXPECT_EQ(phase.done, c.done) << c.what;
        EXPECT_EQ(phase.quit, c.quit) << c.what;
        EXPECT_EQ(phase.total_ms, c.total_after) << c.what;
    }
}
