/*
 * Checks how a board is sized, laid out, shuffled, placed on the screen and hit by a pointer, then
 * whole deals and the reveal phase within them. The plain functions run on a Board, which owns its
 * card table and has no pictures loaded; the tests built on GameTest deal real boards and compare
 * screen pixels. The reveal phase is tested twice: pass by pass with given milliseconds, then as
 * part of a deal under the test clock, where scripted events decide when it ends.
 */
#include "game/board.h"

#include "board_record.h"
#include "common/settings.h"
#include "game_fixture.h"
#include "support/events.h"
#include "support/test_clock.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Size {
    int cols, rows;
};

constexpr std::array<Size, 5> PLAYED_SIZES = {{{4, 4}, {5, 4}, {6, 4}, {6, 5}, {8, 5}}};

// Each value from 0 to pairs - 1 twice, nothing else, and no twins side by side.
void expect_sound_deal(const Game &game) {
    const int count = game.cols * game.rows;
    std::vector<int> seen(count / 2, 0);
    for (int i = 0; i < count; ++i) {
        const int value = game.cards[i];
        // These two must be ASSERTs: value indexes seen right after them, and a failed EXPECT
        // would carry on with an index outside the vector.
        ASSERT_GE(value, 0);
        ASSERT_LT(value, count / 2);
        ++seen[value];
        EXPECT_EQ(game_twin_nearby(&game, i, value), 0)
            << "twin next to cell " << i << " on " << game.cols << "x" << game.rows;
    }
    for (int times : seen)
        EXPECT_EQ(times, 2);
}

} // namespace

TEST(GameSizeRule, AcceptsEvenBoardsOfAtMostFortyCardsInAtMostFiveRows) {
    const std::array<Size, 4> accepted = {{{8, 5}, {4, 4}, {10, 4}, {2, 1}}};
    // 5 x 5 and 9 x 5 have an odd count, 7 x 6 has 42 cards, and 4 x 6 has only 24 but a sixth
    // row. -2 x -2 multiplies to a plausible 4, so the product alone cannot decide.
    const std::array<Size, 7> refused = {
        {{5, 5}, {9, 5}, {7, 6}, {4, 6}, {0, 4}, {4, 0}, {-2, -2}}};
    for (const Size &size : accepted)
        EXPECT_TRUE(game_size_ok(size.cols, size.rows)) << size.cols << "x" << size.rows;
    for (const Size &size : refused)
        EXPECT_FALSE(game_size_ok(size.cols, size.rows)) << size.cols << "x" << size.rows;
    EXPECT_FALSE(game_size_ok(0x40000000, 4)); // a product that would overflow
}

TEST(GameLayPairs, PutsEachValueInBothHalves) {
    Board board(4, 4);
    game_lay_pairs(&board.game);
    const std::vector<std::int32_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(board.cards, expected);
}

TEST(GameShuffle, KeepsEveryPairAndNoNeighbouringTwinsOverManySeeds) {
    for (const Size &size : PLAYED_SIZES)
        for (unsigned seed = 1; seed <= 200; ++seed) {
            std::srand(seed);
            Board board(size.cols, size.rows);
            game_lay_pairs(&board.game);
            // The laid board passes even before the shuffle, because twins lie half the board
            // apart: on 6 x 5 that is 15 cells, so a twin is at least two rows further down. The
            // shuffle starts from a sound board and has to keep it so.
            expect_sound_deal(board.game);
            game_shuffle(&board.game);
            expect_sound_deal(board.game);
        }
}

TEST(GameShuffle, MovesCardsAndDrawsTwicePerAttempt) {
    std::srand(7);
    Board board(8, 5);
    game_lay_pairs(&board.game);
    const std::vector<std::int32_t> laid = board.cards;
    game_shuffle(&board.game);
    EXPECT_NE(board.cards, laid);
    // Replaying 2 x 20 x 40 draws from the same seed reaches the same next number.
    const int after_shuffle = std::rand();
    // 1600 draws are 800 attempts at two each; one draw more or less in the shuffle would shift
    // the next number and fail the comparison.
    std::srand(7);
    for (int i = 0; i < 2 * 20 * 40; ++i)
        std::rand();
    EXPECT_EQ(std::rand(), after_shuffle);
}

// Both cells hold 0 and are neighbours whichever way round they lie, so the rule against
// neighbouring twins cannot be met. The shuffle must still return and leave the pair intact.
TEST(GameShuffle, CannotPartTheTwoCardsOfATwoByOneBoard) {
    std::srand(3);
    Board board(2, 1);
    game_lay_pairs(&board.game);
    game_shuffle(&board.game);
    EXPECT_EQ(board.cards, (std::vector<std::int32_t>{0, 0}));
}

TEST(GameTwinNearby, LooksAtTheEightNeighboursOnly) {
    Board board(4, 3);
    board.cards = {1, 0, 0, 2, //
                   0, 0, 0, 0, //
                   3, 0, 0, 4};
    // Assigning to the vector may move its storage, so the pointer in the game record is taken
    // again.
    board.game.cards = board.cards.data();
    // Cells are numbered row by row, four to a row: cell 5 is column 1 of row 1, and its up-left
    // neighbour is cell 0 with value 1. Cells 4 and 7 test the row ends: cells 3 and 8 come next
    // to them in the table but lie at the other side of the board.
    EXPECT_EQ(game_twin_nearby(&board.game, 5, 1), 1);  // diagonal up-left
    EXPECT_EQ(game_twin_nearby(&board.game, 6, 4), 1);  // diagonal down-right
    EXPECT_EQ(game_twin_nearby(&board.game, 0, 1), 0);  // the cell itself is not tested
    EXPECT_EQ(game_twin_nearby(&board.game, 4, 2), 0);  // previous row's right end
    EXPECT_EQ(game_twin_nearby(&board.game, 7, 3), 0);  // next row's left end
    EXPECT_EQ(game_twin_nearby(&board.game, 10, 3), 0); // two columns away
}

TEST(GameBoardOrigin, CentresTheCardsOfEveryPlayedSize) {
    // Four columns 40 pixels apart with a last card 32 wide span 3 x 40 + 32 = 152, which leaves
    // (320 - 152) / 2 = 84 on the left. Five rows span 192 and leave (240 - 192) / 2 = 24 above.
    const std::array<std::array<int, 2>, 5> origins = {
        {{84, 44}, {64, 44}, {44, 44}, {44, 24}, {4, 24}}};
    for (std::size_t i = 0; i < PLAYED_SIZES.size(); ++i) {
        int x = -1, y = -1;
        game_board_origin(320, 240, PLAYED_SIZES[i].cols, PLAYED_SIZES[i].rows, &x, &y);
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
    // With the board at (84, 44), x 116 is offset 32 and still on the card, 117 is in the gap, and
    // 124 starts the next cell. 244 is 84 + 4 x 40, the first pixel past the last column.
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
        // col and row are compared only for a hit; what a miss leaves in them is not checked.
        if (p.found) {
            EXPECT_EQ(col, p.col);
            EXPECT_EQ(row, p.row);
        }
    }
}

using GameDealTest = GameTest;

TEST_F(GameDealTest, DealsSoundBoardsOfEveryPlayedSize) {
    std::srand(11);
    for (const Size &size : PLAYED_SIZES)
        for (int round = 0; round < 3; ++round) {
            // Values as a played game would leave them, so the zeros and TURN_IDLE expected below
            // can only come from the deal.
            game.time_ms = 500;
            game.tries = 4;
            game.state = TURN_ONE_SHOWN;
            ASSERT_EQ(game_deal(&game, size.cols, size.rows), 1);
            EXPECT_EQ(game.pairs_left, size.cols * size.rows / 2);
            EXPECT_EQ(game.time_ms, 0);
            EXPECT_EQ(game.tries, 0);
            EXPECT_EQ(game.state, TURN_IDLE);
            expect_sound_deal(game);
        }
}

TEST_F(GameDealTest, DrawsTheBackdropAndEveryCardFaceDown) {
    ASSERT_EQ(game_deal(&game, 6, 5), 1);
    EXPECT_EQ(game.board_x, 44);
    EXPECT_EQ(game.board_y, 24);
    for (int col = 0; col < game.cols; ++col)
        for (int row = 0; row < game.rows; ++row)
            EXPECT_TRUE(shows_back(col, row)) << col << "," << row;
    EXPECT_EQ(pixel_value(sdl_screen, 2, 120), pixel_value(game.back, 2, 120));
    EXPECT_EQ(sdl_rect_count, 0); // the cards were shown
}

TEST_F(GameDealTest, RefusesBadSizesWithTheMessageAndReleasesTheOldTable) {
    const std::array<Size, 7> refused = {
        {{5, 5}, {9, 5}, {7, 6}, {4, 6}, {0, 4}, {4, 0}, {-2, -2}}};
    for (const Size &size : refused) {
        // A good deal comes first each time, so there is a table to release and a column count of
        // 4 to keep.
        ASSERT_EQ(game_deal(&game, 4, 4), 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(game_deal(&game, size.cols, size.rows), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "new map size (" + std::to_string(size.cols) + "x" + std::to_string(size.rows) +
                      ") is invalid\n");
        EXPECT_EQ(game.cards, nullptr);
        EXPECT_EQ(game.cols, 4); // the rest of the record is kept
    }
}

TEST_F(GameDealTest, WithDimOnFadesInAndEndsOnTheBoard) {
    Settings.dim = 1;
    std::vector<Uint32> backdrop_frames; // a pixel between the cards, at each fade frame
    test_clock.on_pause = [&] { backdrop_frames.push_back(pixel_value(sdl_screen, 2, 120)); };
    ASSERT_EQ(game_deal(&game, 4, 4), 1);
    EXPECT_EQ(test_clock.pauses, std::vector<Uint32>(9, SDL_FADE_PAUSE_MS));
    ASSERT_EQ(backdrop_frames.size(), 9u);
    EXPECT_EQ(backdrop_frames.front(), 0u); // from black
    EXPECT_NE(backdrop_frames.back(), 0u);
    EXPECT_EQ(pixel_value(sdl_screen, 2, 120), pixel_value(game.back, 2, 120));
    EXPECT_TRUE(shows_back(0, 0));
    EXPECT_TRUE(shows_back(3, 3));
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
    // The limit must be passed, not just reached: 4995 + 5 = 5000 goes on, 5000 + 1 ends. A very
    // long pass stops at 5001 instead of adding 0xFFFFFFFF, which a signed 32-bit total could not
    // hold. Time counts even in the pass that a release ends: 10 + 5 = 15.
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
        GameReveal phase;
        phase.total_ms = c.total_ms;
        // The pass gets a pointer to control, so it has to outlive the call; without an event the
        // pass gets null instead.
        const InputControl control = c.event.empty() ? InputControl{} : input_of(c.event[0]);
        game_reveal_pass(&phase, c.setting, c.ms, c.event.empty() ? nullptr : &control);
        EXPECT_EQ(phase.done, c.done) << c.what;
        EXPECT_EQ(phase.quit, c.quit) << c.what;
        EXPECT_EQ(phase.total_ms, c.total_after) << c.what;
    }
}

// Reveal phase: every card face up until it ends, then all face down again.
using GameRevealTest = GameTest;

TEST_F(GameRevealTest, EndsOnTheFirstReleaseOrQuitOrAfterFiveSeconds) {
    struct Case {
        const char *what;
        std::int32_t setting;
        std::vector<TimedEvent> script; // ends with a quit, so no run goes on for ever
        Uint32 ends_at;                 // the clock when the board is face down again
        std::int32_t quit;
    };
    const Uint32 end = 9000; // the script's last event
    // Times move on by the 5 ms pause of a pass: a release at 300 is read there, and the pause
    // after it gives 305. The timed passes run 1 ms later, so they read the same release at 301
    // and end at 306.
    const std::vector<Case> cases{
        {"until a key: presses and SELECT go by, a button release ends it",
         REVEAL_UNTIL_KEY,
         {{100, key_down(SDLK_a)},
          {150, joy_select()},
          {200, button_down(1)},
          {300, button_up(1)},
          {end, quit_event()}},
         305,
         0},
        {"until a key: a key release ends it",
         REVEAL_UNTIL_KEY,
         {{300, key_up(SDLK_SPACE)}, {end, quit_event()}},
         305,
         0},
        {"until a key: a quit event ends it and asks to quit",
         REVEAL_UNTIL_KEY,
         {{300, quit_event()}},
         305,
         1},
        {"until a key: time alone does not end it",
         REVEAL_UNTIL_KEY,
         {{end, key_up(SDLK_SPACE)}, {end + 100, quit_event()}},
         end + 5,
         0},
        {"timed: a key release before the time ends it",
         REVEAL_TIMED,
         {{300, key_up(SDLK_SPACE)}, {end, quit_event()}},
         306, // the timed setting's first pass pauses 1 ms more
         0},
        {"timed: presses do not, the time does",
         REVEAL_TIMED,
         {{100, key_down(SDLK_a)}, {200, button_down(1)}, {end, quit_event()}},
         5006, // the pass whose milliseconds add up to more than 5000, then its pause
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier quit case may have left this at 1, which would spoil the comparison below.
        quit_requested = 0;
        Settings.reveal = c.setting;
        test_clock_install();
        bool face_up_meanwhile = true;
        // Counts the looks taken, so that a board which stayed face up can be told from one that
        // was never looked at.
        int looked = 0;
        test_clock.on_pause = [&] {
            // Three looks, 50 ms apart, while the phase still runs.
            if (looked == 3 || test_clock.now < 50u * (looked + 1) ||
                test_clock.now + 10 >= c.ends_at)
                return;
            ++looked;
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    face_up_meanwhile = face_up_meanwhile && shows_face(col, row);
        };
        test_clock_feed(c.script, end + 1000);
        ASSERT_EQ(game_deal(&game, 4, 4), 1);
        // The hook refers to locals of this loop pass and must be gone before they are.
        test_clock.on_pause = nullptr;
        EXPECT_EQ(test_clock.now, c.ends_at);
        EXPECT_EQ(quit_requested, c.quit);
        EXPECT_GT(looked, 0);
        EXPECT_TRUE(face_up_meanwhile);
        EXPECT_TRUE(shows_back(0, 0));
        EXPECT_TRUE(shows_back(2, 3));
        SDL_Event event;
        // Events the phase did not read, such as a closing quit, must not reach the next case.
        while (SDL_PollEvent(&event)) {
        }
    }
}
