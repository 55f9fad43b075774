#include "game/turn.h"

#include "board_record.h"
#include "common/board_sizes.h"
#include "common/controls.h"
#include "common/records_file.h"
#include "game/board.h"
#include "game_fixture.h"
#include "support/events.h"
#include "support/test_clock.h"
#include "video/timer.h"

#include <algorithm>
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
    ASSERT_EQ(game_wrap_text("ab abcdefgh  c", eight_per_char, nullptr, 24, &rows), 4);
    EXPECT_STREQ(rows.text[0].data(), "ab");
    EXPECT_STREQ(rows.text[1].data(), "abc");
    EXPECT_STREQ(rows.text[2].data(), "def");
    EXPECT_STREQ(rows.text[3].data(), "gh");
    ASSERT_EQ(game_wrap_text("abc", eight_per_char, nullptr, 4, &rows), 3); // one each at least
    ASSERT_EQ(game_wrap_text("", eight_per_char, nullptr, 320, &rows), 0);
}

TEST(GameWinLayout, KeepsTheTextsInOrderBelowTheirPlacesWithoutOverlap) {
    for (int font_h : {8, 10, 12}) {
        GameWinLayout layout;
        game_win_layout(eight_per_char, nullptr, 320, 240, font_h, nullptr, &layout);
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
                EXPECT_GE(layout.rows[i].y - layout.rows[i - 1].y, font_h + 2);
            }
        }
        EXPECT_EQ(all, expected);
        EXPECT_EQ(layout.rows[0].y, 70);
        EXPECT_LT(layout.rows[layout.count - 1].y + font_h, 240);
    }
    // In an 8-pixel font every text starts exactly at its own place.
    GameWinLayout layout;
    game_win_layout(eight_per_char, nullptr, 320, 240, 8, nullptr, &layout);
    ASSERT_EQ(layout.count, 7);
    const std::array<int, 7> ys = {70, 80, 90, 100, 110, 120, 130};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(layout.rows[i].y, ys[i]);
}

namespace {

// A 4 x 4 record as the turn's decisions see it: cards 0 to 7 twice, row by
// row, on the board at (84, 44).
struct TurnBoard : Board {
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
        board.cards[3 + 3 * 4] = CARD_REMOVED;
        Game &game = board.game;
        game.state = c.state;
        game.first_col = game.first_row = 0;
        game.second_col = game.second_row = 3;
        game.wait_ms = 400;
        const int x = c.col < 0 ? 0 : 84 + GAME_CELL * c.col + c.dx;
        const int y = c.col < 0 ? 0 : 44 + GAME_CELL * c.row + c.dy;
        int col = -1, row = -1;
        EXPECT_EQ(game_release(&game, c.button, x, y, &col, &row), c.turned) << c.what;
        EXPECT_EQ(game.state, c.state_after) << c.what;
        if (!c.turned)
            continue;
        EXPECT_EQ(std::make_pair(col, row), std::make_pair(c.col, c.row)) << c.what;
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
        game.wait_ms = c.state == TURN_TWO_SHOWN ? GAME_PAUSE_MS : 400;
        for (Uint32 ms : c.frames)
            game_advance(&game, ms);
        EXPECT_EQ(game.state, c.state_after) << "case " << i;
        EXPECT_EQ(game.wait_ms, c.wait_ms) << "case " << i;
        EXPECT_EQ(game.time_ms, c.time_ms) << "case " << i;
    }
    TurnBoard board; // the play clock stops at its top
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
        board.cards[1 + 3 * 4] = c.second_value;
        EXPECT_EQ(game_resolve(&game), c.resolved) << "case " << i;
        EXPECT_EQ(game.state, c.state_after) << "case " << i;
        EXPECT_EQ(game.pairs_left, c.pairs_after) << "case " << i;
        EXPECT_EQ(game.tries, c.tries) << "case " << i;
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
        const GameInput input = game_input(&board.game, input_of(c.event));
        EXPECT_FALSE(input.turned) << c.what;
        EXPECT_EQ(input.leave, c.leave) << c.what;
        EXPECT_EQ(input.restart, c.restart) << c.what;
        EXPECT_EQ(input.quit, c.quit) << c.what;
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
    constexpr int UP = INPUT_CMD_UP, DOWN = INPUT_CMD_DOWN, LEFT = INPUT_CMD_LEFT,
                  RIGHT = INPUT_CMD_RIGHT, OK = INPUT_CMD_CONFIRM;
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
        board.cards[1] = board.cards[9] = CARD_REMOVED;
        Game &game = board.game;
        game.cursor_shown = c.shown;
        game.cursor_col = c.col;
        game.cursor_row = c.row;
        game.state = c.state;
        game.first_col = 2, game.first_row = 1;
        int col = -1, row = -1;
        EXPECT_EQ(game_cursor_command(&game, c.command, &col, &row), c.turned) << c.what;
        EXPECT_EQ(game.cursor_shown, c.shown_after) << c.what;
        EXPECT_EQ(std::make_pair(game.cursor_col, game.cursor_row),
                  std::make_pair(c.col_after, c.row_after))
            << c.what;
        EXPECT_EQ(game.state, c.state_after) << c.what;
        if (c.turned) {
            EXPECT_EQ(std::make_pair(col, row), std::make_pair(c.col, c.row)) << c.what;
        }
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
    InputControl release;
    release.kind = INPUT_RELEASE;
    release.button = SDL_BUTTON_RIGHT;
    const std::array<Case, 7> cases{{
        {"Escape leaves", key(SDLK_ESCAPE, INPUT_CMD_NONE), true, false, false},
        {"r deals anew", key(SDLK_r, INPUT_CMD_NONE), false, true, false},
        {"an arrow shows the cursor", key(SDLK_UP, INPUT_CMD_UP), false, false, true},
        {"Return shows the cursor", key(SDLK_RETURN, INPUT_CMD_CONFIRM), false, false, true},
        {"a pad's back leaves", pad(INPUT_CMD_BACK), true, false, false},
        {"a pad's direction shows the cursor", pad(INPUT_CMD_LEFT), false, false, true},
        {"a pointer release hides it", release, false, false, false},
    }};
    for (const Case &c : cases) {
        TurnBoard board;
        board.game.cursor_shown = c.control.kind == INPUT_RELEASE;
        const GameInput input = game_input(&board.game, c.control);
        EXPECT_EQ(input.leave, c.leave) << c.what;
        EXPECT_EQ(input.restart, c.restart) << c.what;
        EXPECT_FALSE(input.turned) << c.what;
        EXPECT_EQ(board.game.cursor_shown, c.shown_after) << c.what;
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
    std::vector<TimedEvent> script;
    for (int value = 0; value < 8; ++value)
        for (const SDL_Event &event : {click(cell_of(value)), click(cell_of(value, true)),
                                       button_up(SDL_BUTTON_RIGHT, 0, 0)})
            script.push_back({0, event});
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
                    text_pixels += pixel_value(sdl_screen, x, y) != pixel_value(game.back, x, y);
                for (int x : {0, 319})
                    edges_clear = edges_clear &&
                                  pixel_value(sdl_screen, x, y) == pixel_value(game.back, x, y);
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
    std::vector<TimedEvent> script;
    for (int value = 0; value < 8; ++value)
        for (const SDL_Event &event : {click(cell_of(value)), click(cell_of(value, true)),
                                       button_up(SDL_BUTTON_RIGHT, 0, 0)})
            script.push_back({0, event});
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
    std::vector<TimedEvent> script;
    for (int value = 0; value < 7; ++value)
        for (const SDL_Event &event : {click(cell_of(value)), click(cell_of(value, true)),
                                       button_up(SDL_BUTTON_RIGHT, 0, 0)})
            script.push_back({0, event});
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
            ASSERT_EQ(pixel_value(sdl_screen, x, y), pixel_value(game.back, x, y)) << x << "," << y;
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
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
            game_win_layout(font_width, game.font, sdl_screen->w, sdl_screen->h, game.font->height,
                            &texts, &layout);
            // The rows after the four texts' own, which keep their places.
            GameWinLayout plain;
            game_win_layout(font_width, game.font, sdl_screen->w, sdl_screen->h, game.font->height,
                            nullptr, &plain);
            ASSERT_GT(layout.count, plain.count) << c.size.label;
            for (int i = 0; i < layout.count; ++i) {
                EXPECT_TRUE(shows_row(game.font, layout.rows[i].text.data(), layout.rows[i].y))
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
