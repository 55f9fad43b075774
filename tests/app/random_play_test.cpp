// The whole program (menu loop and the games started from it) played by
// random events on the test clock: keys, pointer motion and buttons anywhere
// a Uint16 can point, every mouse and joystick button. Each seeded run starts
// from settings of its own, ends with the events that leave the program and
// must leave a sound settings file behind.
//
// KOLUMO_RANDOM_EVENTS sets how many random events all runs share (default
// below); KOLUMO_RANDOM_SEED plays that one run alone, to follow up a failure.
#include "app/config_file.h"
#include "app/program_fixture.h"
#include "app/shell.h"
#include "common/controls.h"
#include "video/input.h"

#include "support/events.h"
#include "support/sdl_support.h"
#include "support/test_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr long DEFAULT_EVENTS = 12000;
// A run's share, drawn from its seed; a run may end sooner through Quit.
constexpr int RUN_EVENTS_MIN = 20;
constexpr int RUN_EVENTS_MAX = 1500;
// After the random events: SELECT and Escape take turns until the program has
// ended (each ends some of its loops, none all of them) or a quit alone.
constexpr int CLOSING_EVENTS = 12;
constexpr int QUIT_LIMIT = 10000; // quit events offered before the test gives up
constexpr int LAST_KEY = 511;     // the largest value SDLKey holds; SDLK_LAST is 323

using Rng = std::mt19937;

int uniform(Rng &rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

bool chance(Rng &rng, int percent) {
    return uniform(rng, 1, 100) <= percent;
}

// Mostly on the screen, else on its edges or anywhere SDL 1.2's Uint16 reaches.
std::array<int, 2> random_point(Rng &rng) {
    const int kind = uniform(rng, 1, 10);
    if (kind <= 6)
        return {uniform(rng, 0, 319), uniform(rng, 0, 239)};
    if (kind <= 8) {
        constexpr std::array<int, 6> edge_x{0, 1, 318, 319, 320, 321};
        constexpr std::array<int, 6> edge_y{0, 1, 238, 239, 240, 241};
        const auto pick = [&](const std::array<int, 6> &edges) {
            return edges[static_cast<std::size_t>(uniform(rng, 0, 5))];
        };
        if (chance(rng, 50))
            return {pick(edge_x), uniform(rng, 0, 241)};
        return {uniform(rng, 0, 321), pick(edge_y)};
    }
    constexpr std::array<int, 4> far{32767, 32768, 65534, 65535};
    const auto coordinate = [&] {
        return chance(rng, 50) ? far[static_cast<std::size_t>(uniform(rng, 0, 3))]
                               : uniform(rng, 0, 65535);
    };
    return {coordinate(), coordinate()};
}

SDLKey random_key(Rng &rng) {
    constexpr std::array<SDLKey, 12> keys{SDLK_UP,     SDLK_DOWN,  SDLK_LEFT,     SDLK_RIGHT,
                                          SDLK_RETURN, SDLK_SPACE, SDLK_r,        SDLK_ESCAPE,
                                          SDLK_a,      SDLK_TAB,   SDLK_KP_ENTER, SDLK_BACKSPACE};
    const int kind = uniform(rng, 1, 10);
    if (kind <= 5)
        return keys[static_cast<std::size_t>(uniform(rng, 0, keys.size() - 1))];
    if (kind == 6)
        return static_cast<SDLKey>(0);
    if (kind <= 8)
        return static_cast<SDLKey>(uniform(rng, 1, SDLK_LAST - 1));
    return static_cast<SDLKey>(uniform(rng, SDLK_LAST, LAST_KEY));
}

SDL_Event random_key_event(Rng &rng) {
    const SDLKey sym = random_key(rng);
    const Uint16 unicode = static_cast<Uint16>(chance(rng, 50) ? uniform(rng, 0, 65535) : sym);
    // Escape released leaves the menu loop: it belongs to the close.
    if (sym == SDLK_ESCAPE || chance(rng, 50))
        return key_down(sym, unicode);
    return key_up(sym, unicode);
}

SDL_Event random_button_event(Rng &rng) {
    const int kind = uniform(rng, 1, 10);
    const Uint8 button = static_cast<Uint8>(kind <= 5   ? SDL_BUTTON_LEFT
                                            : kind <= 7 ? uniform(rng, 2, 5)
                                                        : uniform(rng, 0, 255));
    const auto [x, y] = random_point(rng);
    return chance(rng, 60) ? button_up(button, x, y) : button_down(button, x, y);
}

SDL_Event random_motion(Rng &rng) {
    const auto [x, y] = random_point(rng);
    SDL_Event event = motion_to(x, y);
    event.motion.state = static_cast<Uint8>(uniform(rng, 0, 255));
    event.motion.xrel = static_cast<Sint16>(uniform(rng, -32768, 32767));
    event.motion.yrel = static_cast<Sint16>(uniform(rng, -32768, 32767));
    return event;
}

SDL_Event random_joystick_event(Rng &rng) {
    const Uint8 button = static_cast<Uint8>(uniform(rng, 0, 255));
    SDL_Event event = joy_button(button);
    event.jbutton.which = static_cast<Uint8>(chance(rng, 80) ? 0 : uniform(rng, 0, 255));
    // SELECT pressed leaves the game or the program: it belongs to the close.
    if (button == JOY_SELECT || chance(rng, 50)) {
        event.type = event.jbutton.type = SDL_JOYBUTTONUP;
        event.jbutton.state = SDL_RELEASED;
    }
    return event;
}

// A left click somewhere on a cell of the board being played; with one card
// shown, half the time on its twin, so that boards get cleared now and then.
SDL_Event card_click(Rng &rng, const Game &game) {
    const int count = game.cols * game.rows;
    int cell = uniform(rng, 0, count - 1);
    if (game.state == TURN_ONE_SHOWN && chance(rng, 50)) {
        const int first = game.first_col + game.first_row * game.cols;
        for (int i = 0; i < count; ++i)
            if (i != first && game.cards[i] == game.cards[first])
                cell = i;
    }
    return button_up(SDL_BUTTON_LEFT,
                     game.board_x + GAME_CELL * (cell % game.cols) + uniform(rng, 0, 39),
                     game.board_y + GAME_CELL * (cell / game.cols) + uniform(rng, 0, 39));
}

SDL_Event random_event(Rng &rng, const Game &game) {
    const int kind = uniform(rng, 1, 20);
    if (kind <= 4)
        return random_key_event(rng);
    if (kind <= 7)
        return random_motion(rng);
    if (kind <= 13)
        return random_button_event(rng);
    if (kind <= 15)
        return random_joystick_event(rng);
    return game.cards ? card_click(rng, game) : random_button_event(rng);
}

// Settings that a run starts from: none at all, or valid ones of any kind.
void write_settings(Rng &rng, const std::string &path) {
    std::remove(path.c_str());
    if (chance(rng, 20))
        return;
    const SettingsRecord s{uniform(rng, 0, 1), uniform(rng, 0, 1),
                           uniform(rng, 0, 1), uniform(rng, VOLUME_MIN, VOLUME_MAX),
                           uniform(rng, 0, 4), uniform(rng, 0, 2)};
    write_settings_file(path, s);
}

bool queue_empty() {
    SDL_Event peek;
    return SDL_PeepEvents(&peek, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0;
}

long events_from_environment() {
    const char *text = std::getenv("KOLUMO_RANDOM_EVENTS");
    if (!text || !*text)
        return DEFAULT_EVENTS;
    char *end = nullptr;
    const long events = std::strtol(text, &end, 10);
    return *end == '\0' && events > 0 ? events : DEFAULT_EVENTS;
}

class RandomPlay : public ProgramTest {
  protected:
    // One run of seed with at most `budget` random events; returns how many
    // it took before the program ended.
    long run(unsigned seed, long budget) {
        Rng rng(seed);
        const long events = std::min<long>(budget, uniform(rng, RUN_EVENTS_MIN, RUN_EVENTS_MAX));
        const std::string path = home + "/.kolumo.cfg";
        write_settings(rng, path);
        std::fprintf(stderr, "random play: seed %u\n", seed);
        quit_requested = 0;
        test_clock_install();
        Game game{};
        shell_start(&game);
        std::srand(seed); // the boards too are the seed's
        long fed = 0;
        int closing = 0;
        int quits = 0;
        const bool close_by_quit = chance(rng, 30);
        bool stuck = false;
        test_clock.on_pause = [&] {
            if (!queue_empty())
                return;
            SDL_Event event;
            if (fed < events) {
                event = random_event(rng, game);
                ++fed;
            } else if (close_by_quit || closing >= CLOSING_EVENTS) {
                if (!close_by_quit && !stuck) {
                    stuck = true;
                    ADD_FAILURE() << "seed " << seed << ": the program outlived its close";
                }
                if (++quits > QUIT_LIMIT) {
                    std::fprintf(stderr, "seed %u: the program ignores quit events\n", seed);
                    std::abort();
                }
                event = quit_event();
            } else {
                event = closing++ % 2 == 0 ? joy_select() : key_up(SDLK_ESCAPE);
            }
            SDL_PushEvent(&event);
        };
        shell_menu_loop(&game);
        test_clock.on_pause = nullptr;
        shell_stop(&game);
        test_clock_remove();
        check_settings_file(seed, path);
        return fed;
    }

    void check_settings_file(unsigned seed, const std::string &path) {
        const std::string bytes = read_file(path);
        ASSERT_EQ(bytes.size(), CFG_FILE_SIZE) << "seed " << seed;
        SettingsRecord s{};
        cfg_decode(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size(), s);
        testing::internal::CaptureStderr();
        cfg_validate(s); // says which field holds a value no setting has
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "seed " << seed;
    }
};

} // namespace

TEST_F(RandomPlay, SeededRunsOfRandomEventsEndCleanlyAndLeaveValidSettings) {
    if (const char *only = std::getenv("KOLUMO_RANDOM_SEED"); only && *only) {
        run(static_cast<unsigned>(std::strtoul(only, nullptr, 10)), RUN_EVENTS_MAX);
        return;
    }
    long left = events_from_environment();
    unsigned seed = 0;
    while (left > 0 && !HasFailure()) {
        ++seed;
        left -= run(seed, left);
    }
    std::printf("random play: %u runs\n", seed);
}
