// One scripted session through the program's real loops, on every board
// size, played once with the full redraw (every frame drawn in full) and once
// with the program's own drawing, on the dummy driver and the test clock with
// a fixed seed: the screen after every frame must be the same bytes on both,
// and on each the display must show, after every frame, what the screen holds
// (no changed pixel left unpushed), or where the program paces its pushes (on
// the compatibility library), at the latest at the first pause that starts an
// interval after the last push.

#include "app/config_file.h"
#include "app/program_fixture.h"
#include "app/shell.h"
#include "common/controls.h"
#include "common/settings.h"
#include "display_record.h"
#include "full_redraw.h"
#include "game/game.h"
#include "menu/manager.h"
#include "support/events.h"
#include "support/sdl_support.h"
#include "support/test_clock.h"
#include "video/queue.h"
#include "video/timer.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr unsigned SEED = 4242;
constexpr Uint32 LIMIT_MS = 200000;
constexpr Uint32 TIMER_STEP_MS = 1; // timer_elapsed's pause within a frame
constexpr int CARD_MIDDLE = GAME_CARD / 2;

// A frame as the rows that changed since the one before: first_row and the
// pixels of the rows from there on up to the last that changed, in the
// screen's own bytes (bpp a pixel).
struct Frame {
    Uint32 at_ms;
    int w, h, bpp;
    int first_row;
    std::vector<std::uint8_t> rows;
};

struct Session {
    std::vector<Frame> frames;
    std::vector<std::string> unpushed; // frames whose changes did not all reach the display
    std::uint64_t pixels_pushed = 0;
    int wins = 0;                         // frames that showed a cleared board
    std::set<std::pair<int, int>> boards; // the sizes dealt, as columns and rows
};

// A step of the player: after gap_ms, with SDL's queue empty, the events that
// events() gives then (it may look at the game being played).
struct Step {
    Uint32 gap_ms;
    std::function<std::vector<SDL_Event>()> events;
};

Game game;

std::vector<SDL_Event> one(SDL_Event event) {
    return {event};
}

Step key(Uint32 gap_ms, SDLKey sym) {
    return {gap_ms, [sym] { return one(key_up(sym)); }};
}

// The cells of the value of the given rank among the cards still on the board.
std::vector<int> cells_of_rank(int rank) {
    const int count = game.cols * game.rows;
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        if (game.cards[i] != CARD_REMOVED &&
            std::find(values.begin(), values.end(), game.cards[i]) == values.end())
            values.push_back(game.cards[i]);
    std::sort(values.begin(), values.end());
    std::vector<int> cells;
    for (int i = 0; i < count; ++i)
        if (game.cards[i] == values.at(static_cast<std::size_t>(rank)))
            cells.push_back(i);
    return cells;
}

SDL_Event click_cell(int index) {
    const int col = index % game.cols, row = index / game.cols;
    return button_up(SDL_BUTTON_LEFT, game.board_x + GAME_CELL * col + CARD_MIDDLE,
                     game.board_y + GAME_CELL * row + CARD_MIDDLE);
}

// The which-th card of the value of the given rank.
Step click(Uint32 gap_ms, int rank, int which) {
    return {gap_ms, [rank, which] { return one(click_cell(cells_of_rank(rank).at(which))); }};
}

Step centre_of(Uint32 gap_ms, int entry_index) {
    return {gap_ms, [entry_index] {
                int i = 0;
                for (const MenuEntry *entry : M_Entries(menu_manager.cur_menu))
                    if (i++ == entry_index)
                        return one(motion_to(entry->x, entry->y));
                return std::vector<SDL_Event>{};
            }};
}

constexpr Uint32 DEAL_MS = 6500; // fades and the five-second reveal
constexpr int PAIRS = 15;
constexpr int OTHER_SIZES = 4;

// Main menu: Start Game, -, Cards, Reveal, -, Graphics, Audio, -, Quit.
// Graphics: Fullscreen, Dim Effect, -, Back.
std::vector<Step> script() {
    std::vector<Step> steps = {
        key(300, SDLK_DOWN),                      // Cards, while the highlight of Start Game fades
        key(100, SDLK_RIGHT),                     // a value forward
        key(400, SDLK_LEFT),                      // and back
        centre_of(200, 3),                        // the pointer onto Reveal
        key(100, SDLK_RIGHT),                     // For 5 Seconds
        key(1200, SDLK_DOWN),                     // Graphics
        key(300, SDLK_RETURN),                    // the graphics menu
        key(300, SDLK_DOWN),                      // Dim Effect
        key(100, SDLK_RETURN),                    // On
        key(200, SDLK_UP),                        // Fullscreen
        key(100, SDLK_RETURN),                    // On
        key(300, SDLK_DOWN),                      // Dim Effect
        key(100, SDLK_DOWN),                      // Back
        key(500, SDLK_RETURN),                    // the main menu again
        key(300, SDLK_UP),                        // Reveal
        key(100, SDLK_UP),                        // Cards
        key(100, SDLK_UP),                        // Start Game
        key(600, SDLK_RETURN),                    // a game of 6 x 5 cards
        click(DEAL_MS, 0, 0),                     // a pair, left for the whole pause
        click(300, 0, 1),      click(1300, 0, 0), // a mismatch, left for the whole pause
        click(300, 1, 0),
    };
    // The other pairs, each pause cut short by the right button.
    for (int pair = 1; pair < PAIRS - 1; ++pair) {
        steps.push_back(click(1300, 0, 0));
        steps.push_back(click(200, 0, 1));
        steps.push_back({200, [] { return one(button_up(SDL_BUTTON_RIGHT, 5, 5)); }});
    }
    // The last pair; the released key waits for the win message.
    steps.push_back(click(300, 0, 0));
    steps.push_back(click(200, 0, 1));
    const auto release_button_and_key = [] {
        return std::vector{button_up(SDL_BUTTON_RIGHT, 5, 5), key_up(SDLK_SPACE)};
    };
    steps.push_back({200, release_button_and_key});
    steps.push_back(click(DEAL_MS, 0, 0)); // on the new board one card,
    steps.push_back(key(300, SDLK_r));     // then a restart
    steps.push_back({DEAL_MS + 2500, [] { return one(joy_select()); }}); // the time runs on; leave
    // Every other board size (8 x 5, 4 x 4, 5 x 4, 6 x 4): a restart before
    // any pair is found, on boards whose cards stay clear of the panel, then
    // a pair.
    for (int size = 0; size < OTHER_SIZES; ++size) {
        steps.push_back(key(1500, SDLK_DOWN)); // Cards
        steps.push_back(key(100, SDLK_RIGHT)); // the next size
        steps.push_back(key(100, SDLK_UP));    // Start Game
        steps.push_back(key(600, SDLK_RETURN));
        steps.push_back(key(DEAL_MS, SDLK_r));
        steps.push_back(click(DEAL_MS, 0, 0));
        steps.push_back(click(300, 0, 1));
        steps.push_back({1500, [] { return one(joy_select()); }});
    }
    steps.push_back(key(1500, SDLK_DOWN));
    steps.push_back(key(1500, SDLK_ESCAPE));
    return steps;
}

bool queue_empty() {
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0;
}

void write_settings(const std::string &home) {
    // dim off, windowed, sound and volume as the defaults, 6 x 5 (its panel
    // corners overlap the outer cards), no reveal
    write_settings_file(home + "/.kolumo.cfg", {0, 0, 1, 6, 3, REVEAL_OFF});
}

// Whether the pause just ended began within the push interval since the
// display's last push: a paced queue may hold changes back until then.
bool held_back_within_pace() {
    const Uint32 pause_start = test_clock.now - test_clock.pauses.back();
    return pause_start - display_record.last_push_ms < sdl_push_interval();
}

// Where a frame ends with the screen unlike the display: time and first pixel.
std::string unpushed_at(const std::vector<std::uint8_t> &pixels, int w, int bpp) {
    const auto &shown = display_record.shown;
    std::size_t byte = 0;
    while (byte < pixels.size() && byte < shown.size() && pixels[byte] == shown[byte])
        ++byte;
    const std::size_t i = byte / static_cast<std::size_t>(bpp);
    return "at " + std::to_string(test_clock.now) + " ms, pixel (" + std::to_string(i % w) + ", " +
           std::to_string(i / w) + ")";
}

// Keeps the rows of the screen that changed since the frame before.
void record_frame(Session &session, const std::vector<std::uint8_t> &previous,
                  const std::vector<std::uint8_t> &pixels, const SDL_Surface *screen) {
    const int bpp = screen->format->BytesPerPixel;
    const int row_bytes = screen->w * bpp;
    Frame frame{test_clock.now, screen->w, screen->h, bpp, 0, {}};
    if (pixels == previous) {
        session.frames.push_back(std::move(frame));
        return;
    }
    int first = 0, last = screen->h - 1;
    if (previous.size() == pixels.size()) {
        const auto row_same = [&](int row) {
            return std::equal(pixels.begin() + row * row_bytes,
                              pixels.begin() + (row + 1) * row_bytes,
                              previous.begin() + row * row_bytes);
        };
        while (row_same(first))
            ++first;
        while (row_same(last))
            --last;
    }
    frame.first_row = first;
    frame.rows.assign(pixels.begin() + first * row_bytes, pixels.begin() + (last + 1) * row_bytes);
    session.frames.push_back(std::move(frame));
}

// Runs the session on one way of drawing and records every frame.
Session play(bool reference) {
    Session session;
    const std::string home = make_temp_dir();
    write_settings(home);
    setenv("HOME", home.c_str(), 1);
    // The session's pointer positions are game pixels, as the window shows them at factor 1.
    setenv("KOLUMO_SCALE", "1", 1);
    full_redraw_use(reference);
    quit_requested = 0;
    test_clock_install();
    display_record_start();

    std::vector<Step> steps = script();
    std::size_t next = 0;
    Uint32 last_step = 0;
    std::vector<std::uint8_t> previous;
    test_clock.on_pause = [&]() {
        full_redraw_frame_end();
        const std::vector<std::uint8_t> pixels = screen_pixels();
        SDL_Surface *screen = SDL_GetVideoSurface();
        // Within a frame only timer_elapsed pauses; every other pause ends one.
        if (test_clock.pauses.back() != TIMER_STEP_MS && pixels != display_record.shown &&
            !held_back_within_pace())
            session.unpushed.push_back(
                unpushed_at(pixels, screen->w, screen->format->BytesPerPixel));
        record_frame(session, previous, pixels, screen);
        previous = pixels;
        if (next < steps.size() && queue_empty() &&
            test_clock.now - last_step >= steps[next].gap_ms) {
            for (SDL_Event event : steps[next].events())
                SDL_PushEvent(&event);
            last_step = test_clock.now;
            ++next;
        }
        if (game.cards && game.pairs_left == 0)
            ++session.wins;
        if (game.cards)
            session.boards.insert({game.cols, game.rows});
        if (test_clock.now > LIMIT_MS) {
            SDL_Event quit = quit_event();
            SDL_PushEvent(&quit);
        }
    };

    shell_start(&game);
    std::srand(SEED);
    shell_menu_loop(&game);
    EXPECT_EQ(next, steps.size()) << "the session ended before its script";
    EXPECT_LT(test_clock.now, LIMIT_MS);
    shell_stop(&game);
    session.pixels_pushed = display_record.pixels_pushed;
    display_record_stop();
    test_clock_remove();
    full_redraw_use(false);
    return session;
}

// The screen of every frame, rebuilt from the changed rows, compared in turn.
void expect_same_frames(const Session &reference, const Session &own) {
    ASSERT_EQ(reference.frames.size(), own.frames.size()) << "the sessions took different frames";
    std::vector<std::uint8_t> a, b;
    for (std::size_t i = 0; i < own.frames.size(); ++i) {
        const Frame &fa = reference.frames[i], &fb = own.frames[i];
        ASSERT_EQ(fa.at_ms, fb.at_ms) << "frame " << i;
        ASSERT_EQ(fa.bpp, fb.bpp) << "frame " << i;
        a.resize(static_cast<std::size_t>(fa.w) * fa.h * fa.bpp);
        b.resize(static_cast<std::size_t>(fb.w) * fb.h * fb.bpp);
        std::copy(fa.rows.begin(), fa.rows.end(), a.begin() + fa.first_row * fa.w * fa.bpp);
        std::copy(fb.rows.begin(), fb.rows.end(), b.begin() + fb.first_row * fb.w * fb.bpp);
        if (a == b)
            continue;
        const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin());
        const auto at = (mismatch.first - a.begin()) / fb.bpp;
        FAIL() << "frame " << i << " at " << fb.at_ms << " ms differs first at (" << at % fb.w
               << ", " << at / fb.w << "), byte " << int{*mismatch.first} << " against "
               << int{*mismatch.second};
    }
}

// Both sessions, played once per test program.
const Session &session(bool reference) {
    static const Session reference_session = play(true);
    static const Session own_session = play(false);
    return reference ? reference_session : own_session;
}

} // namespace

TEST(SameFrames, TheProgramsDrawingPutsTheReferencesScreenAfterEveryFrame) {
    const Session &reference = session(true);
    const Session &own = session(false);
    EXPECT_GT(reference.frames.size(), 5000u);
    EXPECT_GT(reference.wins, 0) << "the board was not cleared";
    EXPECT_EQ(reference.boards.size(), board_sizes.size()) << "a board size was not played";
    expect_same_frames(reference, own);
    EXPECT_LT(own.pixels_pushed, reference.pixels_pushed);
    std::printf("pixels pushed: reference %llu, own %llu\n",
                static_cast<unsigned long long>(reference.pixels_pushed),
                static_cast<unsigned long long>(own.pixels_pushed));
}

// The display shows after every frame what the screen holds: no change is
// left unpushed, on either way of drawing.
TEST(SameFrames, EveryChangedPixelReachesTheDisplayByTheEndOfItsFrame) {
    for (bool reference : {true, false}) {
        const Session &played = session(reference);
        EXPECT_TRUE(played.unpushed.empty())
            << (reference ? "reference" : "own") << ": " << played.unpushed.size()
            << " frames end with pixels the display was not sent, the first "
            << played.unpushed.front();
    }
}
