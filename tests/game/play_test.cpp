// The card game's frame loops on the test clock: a board dealt onto the
// screen with its reveal phase, and the turn loop played from scripted
// events, read back from the screen as the player sees it.
#include "game/play.h"

#include "board_record.h"
#include "common/board_sizes.h"
#include "common/controls.h"
#include "common/records_file.h"
#include "common/settings.h"
#include "game/board.h"
#include "game/draw.h"
#include "game/turn.h"
#include "game_fixture.h"
#include "support/events.h"
#include "support/test_clock.h"
#include "video/timer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Size {
    int cols, rows;
};

} // namespace

using GameDealTest = GameTest;

TEST_F(GameDealTest, DealsSoundBoardsOfEveryPlayedSize) {
    std::srand(11);
    for (const BoardSize &size : board_sizes)
        for (int round = 0; round < 3; ++round) {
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
    EXPECT_EQ(pixel_value(sdl_screen, 2, 120), pixel_value(game_pictures.back, 2, 120));
    EXPECT_EQ(sdl_rect_count, 0); // the cards were shown
}

TEST_F(GameDealTest, RefusesBadSizesWithTheMessageAndReleasesTheOldTable) {
    const std::array<Size, 7> refused = {
        {{5, 5}, {9, 5}, {7, 6}, {4, 6}, {0, 4}, {4, 0}, {-2, -2}}};
    for (const Size &size : refused) {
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
    EXPECT_EQ(pixel_value(sdl_screen, 2, 120), pixel_value(game_pictures.back, 2, 120));
    EXPECT_TRUE(shows_back(0, 0));
    EXPECT_TRUE(shows_back(3, 3));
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
        {"timed: minimised for 3 s, it runs 3 s longer",
         REVEAL_TIMED,
         {{100, window_active(0)}, {3100, window_active(1)}, {end, quit_event()}},
         8006, // exactly the 3 s away later
         0},
        {"timed: a loss of the keyboard's focus alone does not stop it",
         REVEAL_TIMED,
         {{100, window_active(0, SDL_APPINPUTFOCUS)}, {end, quit_event()}},
         5006,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        quit_requested = 0;
        Settings.reveal = c.setting;
        test_clock_install();
        bool face_up_meanwhile = true;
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
        test_clock.on_pause = nullptr;
        EXPECT_EQ(test_clock.now, c.ends_at);
        EXPECT_EQ(quit_requested, c.quit);
        EXPECT_GT(looked, 0);
        EXPECT_TRUE(face_up_meanwhile);
        EXPECT_TRUE(shows_back(0, 0));
        EXPECT_TRUE(shows_back(2, 3));
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
}

// A 4 x 4 board dealt face down, played by game_run on the test clock.
class GameTurnTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        std::srand(5);
        ASSERT_EQ(game_deal(&game, 4, 4), 1);
        test_clock_install();
    }

  public:
    // The first cell holding value, or its twin when second is set.
    std::pair<int, int> cell_of(int value, bool second = false) {
        bool seen = false;
        for (int i = 0; i < 16; ++i)
            if (game.cards[i] == value) {
                if (!second || seen)
                    return {i % 4, i / 4};
                seen = true;
            }
        return {-1, -1};
    }

    SDL_Event click(std::pair<int, int> cell) {
        return button_up(SDL_BUTTON_LEFT, cell_x(cell.first) + 16, cell_y(cell.second) + 16);
    }

    // Finds the pairs of the values below count at once, each pair's pause
    // ended by a right release.
    std::vector<TimedEvent> find_pairs(int count) {
        std::vector<TimedEvent> script;
        for (int value = 0; value < count; ++value)
            for (const SDL_Event &event : {click(cell_of(value)), click(cell_of(value, true)),
                                           button_up(SDL_BUTTON_RIGHT, 0, 0)})
                script.push_back({0, event});
        return script;
    }

    // Runs the loop on the script; every script ends with SELECT, so that a
    // loop that ignores the events fails its checks instead of running on.
    void play(std::vector<TimedEvent> script) { play_until(std::move(script), 10000); }

    void play_until(std::vector<TimedEvent> script, Uint32 select_at) {
        script.push_back({select_at, joy_select()});
        test_clock_feed(std::move(script), select_at + 60000);
        game_run(&game);
    }
};

namespace {

// What a cell shows when the run is over.
enum class Shows { Back, Face, Background };

} // namespace

TEST_F(GameTurnTest, PlaysTheScriptedEventsOneAFrame) {
    struct Case {
        const char *what;
        // The script, from the cards' values on the dealt board.
        std::function<std::vector<TimedEvent>(GameTurnTest &)> script;
        std::int32_t state, tries, pairs_left;
        std::vector<std::pair<int, Shows>> cells; // by value, on the board as dealt
    };
    auto at0 = [](std::vector<SDL_Event> events) {
        std::vector<TimedEvent> script;
        for (const SDL_Event &event : events)
            script.push_back({0, event});
        return script;
    };
    const std::vector<Case> cases{
        {"a match, the pause ended by a right release",
         [&](GameTurnTest &t) {
             return at0({t.click(t.cell_of(3)), t.click(t.cell_of(3, true)),
                         button_up(SDL_BUTTON_RIGHT, 0, 0)});
         },
         TURN_IDLE,
         1,
         7,
         {{3, Shows::Background}, {4, Shows::Back}}},
        {"a mismatch turns back, a third card stays down",
         [&](GameTurnTest &t) {
             return at0({t.click(t.cell_of(1)), t.click(t.cell_of(2)), t.click(t.cell_of(4))});
         },
         TURN_IDLE,
         1,
         8,
         {{1, Shows::Back}, {2, Shows::Back}, {4, Shows::Back}}},
        {"the first card clicked again changes nothing",
         [&](GameTurnTest &t) {
             return at0({t.click(t.cell_of(0)), key_down(SDLK_r), t.click(t.cell_of(0))});
         },
         TURN_ONE_SHOWN,
         0,
         8,
         {{0, Shows::Face}}},
        {"input off the cards and other events are ignored",
         [&](GameTurnTest &t) {
             const auto a = t.cell_of(6);
             const int ax = t.cell_x(a.first), ay = t.cell_y(a.second);
             return at0({t.click(t.cell_of(5)), t.click(t.cell_of(5, true)), // removed
                         button_up(SDL_BUTTON_RIGHT, 0, 0), t.click(t.cell_of(5)),
                         button_up(SDL_BUTTON_LEFT, t.cell_x(0) + 35, t.cell_y(0) + 5),
                         button_up(SDL_BUTTON_LEFT, 0, 0),
                         button_up(SDL_BUTTON_RIGHT, ax + 4, ay + 4),
                         button_down(SDL_BUTTON_LEFT, ax + 4, ay + 4), motion_to(ax, ay),
                         key_up(SDLK_a), joy_button(3)});
         },
         TURN_IDLE,
         1,
         7,
         {{5, Shows::Background}, {6, Shows::Back}}},
        {"releasing r deals a new board at once",
         [&](GameTurnTest &t) {
             return at0({t.click(t.cell_of(3)), t.click(t.cell_of(3, true)),
                         button_up(SDL_BUTTON_RIGHT, 0, 0), key_up(SDLK_r)});
         },
         TURN_IDLE,
         0,
         8,
         {{3, Shows::Back}}},
        {"events later in the game are taken when they come",
         [&](GameTurnTest &t) {
             return std::vector<TimedEvent>{{400, t.click(t.cell_of(7))},
                                            {2500, t.click(t.cell_of(7, true))}};
         },
         TURN_IDLE,
         1,
         7,
         {{7, Shows::Background}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::srand(5);
        ASSERT_EQ(game_deal(&game, 4, 4), 1);
        test_clock_install();
        std::vector<std::pair<std::pair<int, int>, Shows>> cells;
        for (const auto &[value, shows] : c.cells) {
            cells.push_back({cell_of(value), shows});
            if (shows == Shows::Background)
                cells.push_back({cell_of(value, true), shows});
        }
        play(c.script(*this));
        EXPECT_EQ(game.state, c.state);
        EXPECT_EQ(game.tries, c.tries);
        EXPECT_EQ(game.pairs_left, c.pairs_left);
        for (const auto &[cell, shows] : cells) {
            const auto [col, row] = cell;
            if (shows == Shows::Background) {
                EXPECT_EQ(card(col, row), CARD_REMOVED) << col << "," << row;
                EXPECT_TRUE(shows_background(col, row)) << col << "," << row;
            } else {
                EXPECT_TRUE(shows == Shows::Face ? shows_face(col, row) : shows_back(col, row))
                    << col << "," << row;
            }
        }
        SDL_Event left;
        EXPECT_EQ(SDL_PollEvent(&left), 0); // every event was taken
        EXPECT_GT(game.time_ms, 0);
    }
}

TEST_F(GameTurnTest, WithoutInputThePauseEndsInTheFrameThatCompletesOneSecond) {
    // After each frame: the play time and the state.
    std::vector<std::pair<std::int32_t, std::int32_t>> frames;
    test_clock.on_pause = [&] {
        if (test_clock.pauses.back() == TIMER_FRAME_PAUSE_MS)
            frames.push_back({game.time_ms, game.state});
    };
    const auto a = cell_of(1), b = cell_of(2);
    play_until({{0, click(a)}, {0, click(b)}}, 3000);
    // The second card is turned in the second frame; the pause counts that
    // frame's milliseconds too, so it runs from the first frame's play time.
    ASSERT_GE(frames.size(), 2u);
    ASSERT_EQ(frames[1].second, TURN_TWO_SHOWN);
    const std::int32_t start = frames[0].first;
    std::size_t i = 1;
    for (; i < frames.size() && frames[i].second == TURN_TWO_SHOWN; ++i)
        EXPECT_LT(frames[i].first - start, 1000) << "frame " << i;
    ASSERT_LT(i, frames.size());
    EXPECT_GE(frames[i].first - start, 1000);
    EXPECT_LT(frames[i].first - start, 1000 + static_cast<int>(TIMER_FRAME_PAUSE_MS));
    EXPECT_EQ(frames[i].second, TURN_IDLE);
    EXPECT_EQ(game.tries, 1);
    EXPECT_EQ(game.wait_ms, 0);
    EXPECT_TRUE(shows_back(a.first, a.second));
    EXPECT_TRUE(shows_back(b.first, b.second));
}

TEST_F(GameTurnTest, LeftWhileTheCardsAreShownTheRunKeepsThePause) {
    const auto a = cell_of(1), b = cell_of(2);
    play_until({{0, click(a)}, {0, click(b)}}, 300);
    EXPECT_EQ(game.state, TURN_TWO_SHOWN);
    EXPECT_GT(game.wait_ms, 600);
    EXPECT_LT(game.wait_ms, 720);
    EXPECT_TRUE(shows_face(a.first, a.second));
    EXPECT_TRUE(shows_face(b.first, b.second));
}

// The 40 x 40 area of a cell as the screen shows it.
std::vector<Uint32> cell_pixels(const GameTurnTest &t, int col, int row) {
    std::vector<Uint32> pixels;
    for (int dy = 0; dy < GAME_CELL; ++dy)
        for (int dx = 0; dx < GAME_CELL; ++dx)
            pixels.push_back(pixel_value(sdl_screen, t.cell_x(col) + dx, t.cell_y(row) + dy));
    return pixels;
}

bool shows_cursor(const GameTurnTest &t, int col, int row) {
    const Uint32 yellow = SDL_MapRGB(sdl_screen->format, 0xFF, 0xE8, 0x00);
    return pixel_value(sdl_screen, t.cell_x(col) + 34, t.cell_y(row) + 20) == yellow &&
           pixel_value(sdl_screen, t.cell_x(col) + 20, t.cell_y(row) + 34) == yellow;
}

TEST_F(GameTurnTest, TheCursorIsDrawnBesideItsCardAndLeavesItsCellAsPointerPlayDrawsIt) {
    const std::vector<Uint32> dealt = cell_pixels(*this, 0, 0);
    EXPECT_FALSE(game.cursor_shown); // hidden after the deal
    play({{0, key_up(SDLK_DOWN)}, {0, key_up(SDLK_RIGHT)}});
    EXPECT_TRUE(shows_cursor(*this, 1, 0));
    EXPECT_TRUE(shows_back(1, 0));
    EXPECT_EQ(cell_pixels(*this, 0, 0), dealt); // shown there by the first key, then left
    EXPECT_FALSE(shows_cursor(*this, 0, 1));
}

TEST_F(GameTurnTest, ConfirmTurnsTheCursorsCardAndAPointerReleaseHidesTheCursor) {
    const auto a = cell_of(3);
    std::vector<TimedEvent> script{{0, key_up(SDLK_SPACE)}};
    for (int i = 0; i < a.first; ++i)
        script.push_back({0, key_up(SDLK_RIGHT)});
    for (int i = 0; i < a.second; ++i)
        script.push_back({0, key_up(SDLK_DOWN)});
    script.push_back({0, key_up(SDLK_RETURN)});
    play(script);
    EXPECT_EQ(game.state, TURN_ONE_SHOWN);
    EXPECT_TRUE(shows_face(a.first, a.second));
    EXPECT_TRUE(shows_cursor(*this, a.first, a.second));

    play({{0, button_up(SDL_BUTTON_RIGHT, 0, 0)}});
    EXPECT_FALSE(game.cursor_shown);
    const std::vector<Uint32> by_keys = cell_pixels(*this, a.first, a.second);
    EXPECT_EQ(std::make_pair(game.cursor_col, game.cursor_row), a); // its cell kept

    // The same card turned by the pointer on a fresh deal looks the same.
    std::srand(5);
    ASSERT_EQ(game_deal(&game, 4, 4), 1);
    play({{0, click(a)}});
    EXPECT_EQ(cell_pixels(*this, a.first, a.second), by_keys);
}

// Leaving by `leave` with the dim effect on: the nine frames of the fade to
// black, and the click queued after it never taken.
void expect_leaves_with_the_fade(GameTurnTest &t, SDL_Event leave) {
    Settings.dim = 1;
    t.play_until({{0, leave}, {0, t.click(t.cell_of(0))}}, 50000);
    EXPECT_EQ(t.game.state, TURN_IDLE);
    EXPECT_EQ(test_clock_pauses_of(SDL_FADE_PAUSE_MS), 9);
    EXPECT_EQ(pixel_value(sdl_screen, t.cell_x(1) + 5, t.cell_y(1) + 5), 0u);
    SDL_Event left{};
    EXPECT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_MOUSEBUTTONUP);
}

TEST_F(GameTurnTest, SelectLeavesWithTheNineFramesOfTheFadeWhenDimIsOn) {
    expect_leaves_with_the_fade(*this, joy_select());
}

TEST_F(GameTurnTest, EscapeReleasedLeavesAsSelectDoes) {
    expect_leaves_with_the_fade(*this, key_up(SDLK_ESCAPE));
}

TEST_F(GameTurnTest, AQuitEventEndsTheLoopWithoutAFade) {
    Settings.dim = 1;
    play({{0, quit_event()}, {0, click(cell_of(0))}});
    EXPECT_EQ(quit_requested, 1);
    EXPECT_EQ(game.state, TURN_IDLE);
    EXPECT_EQ(test_clock_pauses_of(SDL_FADE_PAUSE_MS), 0);
    EXPECT_TRUE(shows_back(1, 1));
}

TEST_F(GameTurnTest, ClearingTheBoardShowsTheWinMessageAndDealsAgainAfterARelease) {
    std::vector<TimedEvent> script = find_pairs(8);
    // The wait for a key pauses while it finds no event: look at the screen
    // then, offer it a joystick button that is no confirm, and once it waits on, release a key.
    int waiting_pauses = 0;
    bool cells_cleared = true, edges_clear = true;
    int text_pixels = 0;
    test_clock.on_pause = [&] {
        if (game.state != TURN_WON)
            return;
        if (++waiting_pauses == 1) {
            for (int col = 0; col < 4; ++col)
                cells_cleared = cells_cleared && shows_background(col, 3);
            for (int y = 70; y < 150; ++y) {
                for (int x = 0; x < 320; ++x)
                    text_pixels +=
                        pixel_value(sdl_screen, x, y) != pixel_value(game_pictures.back, x, y);
                for (int x : {0, 319})
                    edges_clear = edges_clear && pixel_value(sdl_screen, x, y) ==
                                                     pixel_value(game_pictures.back, x, y);
            }
            push_events({joy_button(1)});
        } else if (waiting_pauses == 3) {
            push_events({key_up(SDLK_SPACE)});
        }
    };
    play_until(script, 20000);
    EXPECT_EQ(waiting_pauses, 3);
    EXPECT_TRUE(cells_cleared);
    EXPECT_GT(text_pixels, 0);
    EXPECT_TRUE(edges_clear);
    EXPECT_EQ(game.pairs_left, 8);
    EXPECT_EQ(game.tries, 0);
    EXPECT_EQ(game.state, TURN_IDLE);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(shows_back(col, row)) << col << "," << row;
}

// The new board's clock starts at its deal: the time spent on the win
// message is not play time.
TEST_F(GameTurnTest, TheBoardDealtAfterAWinCountsItsTimeFromItsDeal) {
    std::vector<TimedEvent> script = find_pairs(8);
    constexpr int WAITING_PAUSES = 200; // the message read for a while
    int waiting_pauses = 0;
    Uint32 dealt_at = 0;
    test_clock.on_pause = [&] {
        if (game.state == TURN_WON) {
            if (++waiting_pauses == WAITING_PAUSES)
                push_events({key_up(SDLK_SPACE)});
        } else if (waiting_pauses > 0 && dealt_at == 0) {
            dealt_at = test_clock.now;
        }
    };
    play_until(script, 20000);
    ASSERT_EQ(waiting_pauses, WAITING_PAUSES);
    ASSERT_GT(dealt_at, 0u);
    EXPECT_EQ(game.pairs_left, 8);
    EXPECT_LE(game.time_ms, static_cast<std::int32_t>(test_clock.now - dealt_at));
}

TEST_F(GameTurnTest, AQuitInTheFrameThatClearsTheBoardEndsTheRunWithoutMessageOrNewDeal) {
    Settings.reveal = REVEAL_UNTIL_KEY; // a new deal would wait for a release again
    std::vector<TimedEvent> script = find_pairs(7);
    script.push_back({0, click(cell_of(7))});
    script.push_back({0, click(cell_of(7, true))});
    // The last pair's pause runs out in the frame after the pause that leaves
    // at most one frame's milliseconds of it: the quit arrives for that frame.
    std::size_t quit_at = 0;
    test_clock.on_pause = [&] {
        if (quit_at == 0 && game.state == TURN_TWO_SHOWN && game.pairs_left == 1 &&
            game.wait_ms <= static_cast<std::int32_t>(TIMER_FRAME_PAUSE_MS)) {
            push_events({quit_event()});
            quit_at = test_clock.pauses.size();
        }
    };
    test_clock_feed(std::move(script), 20000);
    game_run(&game);
    ASSERT_GT(quit_at, 0u);
    EXPECT_EQ(quit_requested, 1);
    EXPECT_EQ(game.pairs_left, 0); // not dealt again
    EXPECT_EQ(game.tries, 8);
    // Only the quit frame's own pause followed: no key wait, no reveal.
    EXPECT_EQ(test_clock.pauses.size(), quit_at + 1);
    EXPECT_EQ(test_clock.pauses.back(), TIMER_FRAME_PAUSE_MS);
    // The cleared board, and no text over it.
    for (int y = game.board_y; y < game.board_y + 4 * GAME_CELL; ++y)
        for (int x = 0; x < sdl_screen->w; ++x)
            ASSERT_EQ(pixel_value(sdl_screen, x, y), pixel_value(game_pictures.back, x, y))
                << x << "," << y;
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

// Minimised (the window hidden, not only unfocused), neither the play clock
// nor the pause of two shown cards runs; shown again, the game goes on where
// it stood.
TEST_F(GameTurnTest, WhileTheWindowIsMinimisedNeitherTheClockNorThePauseRuns) {
    struct Case {
        const char *what;
        Uint8 state;
        std::int32_t turn, least_ms, most_ms;
    };
    const std::array<Case, 2> cases{{
        {"minimised for 8 s", SDL_APPACTIVE, TURN_TWO_SHOWN, 250, 350},
        {"the keyboard's focus lost for 8 s", SDL_APPINPUTFOCUS, TURN_IDLE, 8250, 8350},
    }};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::srand(5);
        ASSERT_EQ(game_deal(&game, 4, 4), 1);
        test_clock_install();
        const auto a = cell_of(1), b = cell_of(2);
        play_until({{0, click(a)},
                    {0, click(b)},
                    {200, window_active(0, c.state)},
                    {8200, window_active(1, c.state)}},
                   8300);
        EXPECT_EQ(game.state, c.turn);
        EXPECT_GE(game.time_ms, c.least_ms);
        EXPECT_LE(game.time_ms, c.most_ms);
    }
}

namespace {

// The keys that bring the card cursor from one cell to another.
void cursor_keys(std::vector<TimedEvent> &script, std::pair<int, int> from,
                 std::pair<int, int> to) {
    for (int col = from.first; col != to.first; col += to.first > col ? 1 : -1)
        script.push_back({0, key_up(to.first > col ? SDLK_RIGHT : SDLK_LEFT)});
    for (int row = from.second; row != to.second; row += to.second > row ? 1 : -1)
        script.push_back({0, key_up(to.second > row ? SDLK_DOWN : SDLK_UP)});
}

} // namespace

// The last pair found from the keyboard: the cursor leaves the board before
// the message is drawn, and Escape released at the message leaves the game
// for the menu, without a new board.
TEST_F(GameTurnTest, AtTheWinMessageNoCursorShowsAndEscapeLeavesForTheMenu) {
    std::vector<TimedEvent> script = find_pairs(7);
    script.push_back({0, key_up(SDLK_RIGHT)}); // shows the cursor on the top-left cell
    cursor_keys(script, {0, 0}, cell_of(7));
    script.push_back({0, key_up(SDLK_RETURN)});
    cursor_keys(script, cell_of(7), cell_of(7, true));
    script.push_back({0, key_up(SDLK_RETURN)});
    script.push_back({0, key_up(SDLK_SPACE)});
    const Uint32 yellow = SDL_MapRGB(sdl_screen->format, 0xFF, 0xE8, 0x00);
    int waiting_pauses = 0, cursor_pixels = 0;
    bool cursor_before = false;
    test_clock.on_pause = [&] {
        if (game.state == TURN_TWO_SHOWN && game.pairs_left == 1)
            cursor_before = cursor_before || shows_cursor(*this, game.cursor_col, game.cursor_row);
        if (game.state != TURN_WON || ++waiting_pauses > 1)
            return;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                cursor_pixels += pixel_value(sdl_screen, x, y) == yellow;
        push_events({key_up(SDLK_ESCAPE)});
    };
    play_until(script, 20000);
    EXPECT_TRUE(cursor_before);
    EXPECT_EQ(waiting_pauses, 1);
    EXPECT_EQ(cursor_pixels, 0);
    EXPECT_FALSE(game.cursor_shown);
    EXPECT_EQ(game.pairs_left, 0); // no new board
    EXPECT_LT(test_clock.now, 20000u);
}

namespace {

// Every row of text in the panel font: each of its glyphs' pixels on the
// screen, centred on the screen's middle column from top.
bool shows_row(BmpFont *font, const char *text, int top) {
    SDL_Surface *ink = ssur_create(sdl_screen->w, sdl_screen->h, 0); // black: no ink
    font->align = SFNT_HCENTER | SFNT_TOP;
    sfnt_write_copy(font, ink, sdl_screen->w >> 1, top, text, SDL_ALPHA_OPAQUE);
    int inked = 0;
    bool same = true;
    for (int y = std::max(top, 0); y < std::min(top + font->height, sdl_screen->h); ++y)
        for (int x = 0; x < sdl_screen->w; ++x)
            if (pixel_value(ink, x, y) != 0) {
                ++inked;
                same = same && pixel_value(sdl_screen, x, y) == pixel_value(ink, x, y);
            }
    SDL_FreeSurface(ink);
    return same && inked > 0;
}

int font_width(const void *context, const char *text) {
    return sfnt_width(static_cast<const BmpFont *>(context), text);
}

} // namespace

// The win message says what the cleared board did to the records of its
// size, below the four texts, on every board: the first record, a record
// beaten with the new and the old figure, one not beaten, or none kept for
// a revealed board.
TEST_F(GameTurnTest, TheWinMessageSaysWhatTheBoardDidToItsRecords) {
    struct Case {
        BoardSize size;
        std::vector<RecGame> before; // the records of the size before the game
        bool revealed;
        RecWin kind;
    };
    const std::array<Case, 5> cases{{
        {board_sizes[0], {}, false, RecWin::FIRST},
        {board_sizes[1], {{900, 50}}, false, RecWin::BEATEN},
        {board_sizes[2], {{1, 12}}, false, RecWin::NOT_BEATEN},
        {board_sizes[3], {{900, 15}, {1, 90}}, false, RecWin::BEATEN},
        {board_sizes[4], {}, true, RecWin::REVEALED},
    }};
    for (const Case &c : cases) {
        Records = RecTable{};
        for (const RecGame &game_before : c.before)
            ASSERT_TRUE(rec_offer(Records, c.size.label, game_before));
        const RecTable records_before = Records;
        ASSERT_EQ(game_deal(&game, c.size.cols, c.size.rows), 1);
        game.revealed = c.revealed;
        const int count = c.size.cols * c.size.rows;
        // Every pair found, its pause cut short, from the second second on.
        const Uint32 start = test_clock.now;
        std::vector<TimedEvent> script;
        for (int value = 0; value < count / 2; ++value) {
            std::vector<int> cells;
            for (int i = 0; i < count; ++i)
                if (game.cards[i] == value)
                    cells.push_back(i);
            for (int i : cells)
                script.push_back({start + 2000, click({i % c.size.cols, i / c.size.cols})});
            script.push_back({start + 2000, button_up(SDL_BUTTON_RIGHT, 0, 0)});
        }
        bool checked = false;
        test_clock.on_pause = [&] {
            if (game.state != TURN_WON || checked)
                return;
            checked = true;
            const RecGame won{game.time_ms / 1000, game.tries};
            char label[REC_LABEL_SIZE];
            rec_label(c.size.cols, c.size.rows, label, sizeof label);
            RecWinNews news{c.kind, won, rec_judge(records_before, label, won)};
            RecWinTexts texts;
            rec_win_texts(news, &texts);
            ASSERT_GT(texts.count, 0u) << c.size.label;
            GameWinLayout layout;
            game_win_layout(font_width, game_pictures.font, sdl_screen->w, sdl_screen->h,
                            game_pictures.font->height, &texts, &layout);
            // The rows after the four texts' own, which keep their places.
            GameWinLayout plain;
            game_win_layout(font_width, game_pictures.font, sdl_screen->w, sdl_screen->h,
                            game_pictures.font->height, nullptr, &plain);
            ASSERT_GT(layout.count, plain.count) << c.size.label;
            for (int i = 0; i < layout.count; ++i) {
                EXPECT_TRUE(
                    shows_row(game_pictures.font, layout.rows[i].text.data(), layout.rows[i].y))
                    << c.size.label << ": " << layout.rows[i].text.data();
                if (i < plain.count) {
                    EXPECT_EQ(layout.rows[i].y, plain.rows[i].y);
                }
            }
            EXPECT_GE(layout.rows[plain.count].y, sdl_screen->h / 2 + GAME_WIN_RECORD_OFFSET);
            push_events({key_up(SDLK_SPACE)});
        };
        play_until(script, start + 30000);
        ASSERT_TRUE(checked) << c.size.label;
        if (c.kind == RecWin::NOT_BEATEN || c.kind == RecWin::REVEALED) {
            EXPECT_EQ(rec_find(Records, c.size.label) != nullptr, !c.before.empty());
        } else {
            EXPECT_NE(rec_find(Records, c.size.label), nullptr) << c.size.label << " kept";
        }
        quit_requested = 0;
    }
    Records = RecTable{};
}
