#include "game/turn.h"

#include "game/board.h"
#include "game_fixture.h"
#include "support/test_clock.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

// The panel font's measure: 8 pixels a character.
int eight_per_char(const void *, const char *text) {
    return 8 * static_cast<int>(std::strlen(text));
}

std::string joined(const GameRows &rows) {
    std::string text;
    for (int i = 0; i < rows.count; ++i)
        text += (i ? " " : "") + std::string(rows.text[i].data());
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
        game_win_layout(eight_per_char, nullptr, 320, 240, font_h, &layout);
        std::string all, expected;
        for (const char *text : GAME_WIN_TEXTS)
            expected += std::string(expected.empty() ? "" : " ") + text;
        for (int i = 0; i < layout.count; ++i) {
            all += (i ? " " : "") + std::string(layout.rows[i].text.data());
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
    game_win_layout(eight_per_char, nullptr, 320, 240, 8, &layout);
    ASSERT_EQ(layout.count, 7);
    const std::array<int, 7> ys = {70, 80, 90, 100, 110, 120, 130};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(layout.rows[i].y, ys[i]);
}

// A 4 x 4 board dealt face down, and a script of events for the turn loop.
class GameTurnTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        std::srand(5);
        ASSERT_EQ(game_deal(&game, 4, 4), 1);
    }

    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }

    void push_release(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.x = static_cast<Uint16>(x);
        event.button.y = static_cast<Uint16>(y);
        push(event);
    }

    void push_click(std::pair<int, int> cell) {
        push_release(cell_x(cell.first) + 16, cell_y(cell.second) + 16);
    }

    void push_key(Uint8 type, SDLKey sym) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        push(event);
    }

    static SDL_Event joy_button(Uint8 button) {
        SDL_Event event{};
        event.type = SDL_JOYBUTTONDOWN;
        event.jbutton.button = button;
        return event;
    }

    void push_select() { push(joy_button(9)); }

    // The first cell holding value, or its twin when second is set.
    std::pair<int, int> cell_of(int value, bool second = false) {
        for (int i = 0; i < 16; ++i)
            if (game.cards[i] == value && !(second && i == first_index(value)))
                return {i % 4, i / 4};
        return {-1, -1};
    }

    int first_index(int value) {
        for (int i = 0; i < 16; ++i)
            if (game.cards[i] == value)
                return i;
        return -1;
    }
};

TEST_F(GameTurnTest, AMatchRemovesThePairAfterAnyButtonEndsThePause) {
    const auto a = cell_of(3), b = cell_of(3, true);
    push_click(a);
    push_click(b);
    push_release(0, 0, SDL_BUTTON_RIGHT);
    push_select();
    game_run(&game);
    EXPECT_EQ(card(a.first, a.second), CARD_REMOVED);
    EXPECT_EQ(card(b.first, b.second), CARD_REMOVED);
    EXPECT_EQ(game.pairs_left, 7);
    EXPECT_EQ(game.tries, 1);
    EXPECT_EQ(game.state, TURN_IDLE);
    EXPECT_GT(game.time_ms, 0);
    EXPECT_TRUE(shows_background(a.first, a.second));
    EXPECT_TRUE(shows_background(b.first, b.second));
}

TEST_F(GameTurnTest, AMismatchTurnsBothBackAndAThirdCardStaysDown) {
    const auto a = cell_of(1), b = cell_of(2), c = cell_of(4);
    push_click(a);
    push_click(b);
    push_click(c);
    push_select();
    game_run(&game);
    EXPECT_EQ(game.tries, 1);
    EXPECT_EQ(game.pairs_left, 8);
    EXPECT_EQ(game.state, TURN_IDLE);
    for (auto cell : {a, b, c})
        EXPECT_TRUE(shows_back(cell.first, cell.second));
}

TEST_F(GameTurnTest, TheFirstCardClickedAgainChangesNothing) {
    const auto a = cell_of(0);
    push_click(a);
    push_key(SDL_KEYDOWN, SDLK_r); // only the release restarts
    push_click(a);
    push_select();
    game_run(&game);
    EXPECT_EQ(game.state, TURN_ONE_SHOWN);
    EXPECT_EQ(game.tries, 0);
    EXPECT_EQ(std::make_pair(game.first_col, game.first_row), a);
    EXPECT_TRUE(shows_face(a.first, a.second));
}

TEST_F(GameTurnTest, InputOffTheCardsAndOtherEventsAreIgnored) {
    const auto gone = cell_of(5), twin = cell_of(5, true), a = cell_of(6);
    card(gone.first, gone.second) = CARD_REMOVED;
    card(twin.first, twin.second) = CARD_REMOVED;
    push_release(cell_x(0) + 35, cell_y(0) + 5); // the strip between cards
    push_click(gone);
    push_release(0, 0);
    push_release(cell_x(a.first) + 4, cell_y(a.second) + 4, SDL_BUTTON_RIGHT);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = static_cast<Uint16>(cell_x(a.first) + 4);
    press.button.y = static_cast<Uint16>(cell_y(a.second) + 4);
    push(press);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    push(motion);
    push_key(SDL_KEYUP, SDLK_a);
    push(joy_button(3));
    push_select();
    game_run(&game);
    EXPECT_EQ(game.state, TURN_IDLE);
    EXPECT_EQ(game.tries, 0);
    EXPECT_TRUE(shows_back(a.first, a.second));
    EXPECT_TRUE(shows_back(0, 0));
}

TEST_F(GameTurnTest, WithoutInputThePauseLastsASecondOfFrames) {
    const auto a = cell_of(1), b = cell_of(2);
    push_click(a);
    push_click(b);
    test_clock_feed({{300, joy_button(9)}});
    game_run(&game);
    EXPECT_EQ(game.state, TURN_TWO_SHOWN); // left while the cards were still shown
    EXPECT_GT(game.wait_ms, 0);

    // Played on without input until the pause has run out.
    test_clock_feed({{test_clock.now + 1500, joy_button(9)}});
    game_run(&game);
    EXPECT_EQ(game.state, TURN_IDLE);
    EXPECT_EQ(game.tries, 1);
    EXPECT_EQ(game.wait_ms, 0);
    EXPECT_GE(game.time_ms, 1000);
    EXPECT_TRUE(shows_back(a.first, a.second));
    EXPECT_TRUE(shows_back(b.first, b.second));
}

TEST_F(GameTurnTest, ReleasingRDealsANewBoardAtOnce) {
    const auto a = cell_of(3), b = cell_of(3, true);
    push_click(a);
    push_click(b);
    push_release(0, 0, SDL_BUTTON_RIGHT);
    push_key(SDL_KEYUP, SDLK_r);
    push_select();
    game_run(&game);
    EXPECT_EQ(game.pairs_left, 8);
    EXPECT_EQ(game.tries, 0);
    EXPECT_EQ(game.state, TURN_IDLE);
    for (int i = 0; i < 16; ++i)
        EXPECT_NE(game.cards[i], CARD_REMOVED);
    EXPECT_TRUE(shows_back(a.first, a.second));
}

TEST_F(GameTurnTest, SelectLeavesWithTheScreenFadedWhenDimIsOn) {
    Settings.dim = 1;
    push_select();
    push_click(cell_of(0));
    game_run(&game);
    EXPECT_EQ(game.state, TURN_IDLE);
    EXPECT_EQ(pixel_value(sdl_screen, cell_x(1) + 5, cell_y(1) + 5), 0u);
    SDL_Event left{};
    EXPECT_EQ(SDL_PollEvent(&left), 1); // the click was never taken
}

TEST_F(GameTurnTest, AQuitEventEndsTheLoopWithoutAFade) {
    Settings.dim = 1;
    push(SDL_Event{.type = SDL_QUIT});
    push_click(cell_of(0));
    game_run(&game);
    EXPECT_EQ(quit_requested, 1);
    EXPECT_EQ(game.state, TURN_IDLE);
    EXPECT_TRUE(shows_back(1, 1));
}

// Watches the win message from a timer while the loop waits for a key, then
// lets it go on: a key release for the wait, then SELECT. The loop takes one
// event a frame and the last pair's frame ends in the wait, so once the queue
// is empty the message is on the screen and the loop only waits.
struct WinProbe {
    GameTest *test;
    bool cells_cleared = false;
    int text_pixels = 0;
    bool edges_clear = true;
};

Uint32 watch_win(Uint32 interval, void *param) {
    auto *probe = static_cast<WinProbe *>(param);
    SDL_Event pending;
    if (SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0)
        return interval;
    GameTest &t = *probe->test;
    probe->cells_cleared = true;
    for (int col = 0; col < 4; ++col)
        probe->cells_cleared = probe->cells_cleared && t.shows_background(col, 3);
    for (int y = 70; y < 150; ++y) {
        for (int x = 0; x < 320; ++x)
            probe->text_pixels += pixel_value(sdl_screen, x, y) != pixel_value(t.game.back, x, y);
        for (int x : {0, 319})
            probe->edges_clear = probe->edges_clear &&
                                 pixel_value(sdl_screen, x, y) == pixel_value(t.game.back, x, y);
    }
    SDL_Event key{};
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    SDL_Event select{};
    select.type = SDL_JOYBUTTONDOWN;
    select.jbutton.button = 9;
    SDL_PushEvent(&select);
    return 0;
}

TEST_F(GameTurnTest, ClearingTheBoardShowsTheWinMessageAndDealsAgain) {
    for (int value = 0; value < 8; ++value) {
        push_click(cell_of(value));
        push_click(cell_of(value, true));
        push_release(0, 0, SDL_BUTTON_RIGHT);
    }
    push(joy_button(9 - 1)); // a joystick button does not end the wait
    WinProbe probe{this};
    SDL_TimerID timer = SDL_AddTimer(20, watch_win, &probe);
    game_run(&game);
    SDL_RemoveTimer(timer);
    EXPECT_TRUE(probe.cells_cleared);
    EXPECT_GT(probe.text_pixels, 0);
    EXPECT_TRUE(probe.edges_clear);
    EXPECT_EQ(game.pairs_left, 8);
    EXPECT_EQ(game.tries, 0);
    EXPECT_EQ(game.state, TURN_IDLE);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(shows_back(col, row)) << col << "," << row;
}
