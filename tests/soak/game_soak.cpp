// A long game: a thousand boards of every size won through the real turn loop
// on the test clock, with the dim effect and the reveal phase on and off. The
// open files must stay as they were; resident memory is printed at the start
// and the end, and the leak checker reads the process as it exits.
#include "game/play.h"

#include "game/game_fixture.h"
#include "support/events.h"
#include "support/test_clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr int ROUNDS = 10; // each size twice: once without the dim effect, once with it
constexpr int BOARDS_PER_ROUND = 100;
constexpr std::size_t PAUSE_LIMIT = 50000000; // far beyond what the boards need

constexpr std::array<std::array<int, 2>, 5> SIZES{{{4, 4}, {5, 4}, {6, 4}, {6, 5}, {8, 5}}};

int open_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void print_resident_memory(const char *when) {
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    char line[128];
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            std::printf("soak: resident memory at the %s:%s", when, line + 6);
    std::fclose(status);
}

// Plays as a player who knows every card: the first card still on the board,
// its twin, a right release to end the pause, a key release for the win
// message; and after the last board a key release (which ends a reveal) and
// SELECT in turn, until the loop has left.
class Player {
  public:
    Player(Game &played, int to_win) : game(played), boards(to_win) {}

    void on_pause() {
        if (game.state != TURN_WON)
            win_counted = false;
        SDL_Event peek;
        if (SDL_PeepEvents(&peek, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) != 0)
            return;
        if (game.state == TURN_WON) {
            if (win_counted)
                return; // the fade before the next deal
            win_counted = true;
            ++won;
            push(key_up(SDLK_SPACE));
        } else if (won == boards) {
            push(leaving++ % 2 == 0 ? key_up(SDLK_a) : joy_select());
        } else if (game.state == TURN_TWO_SHOWN) {
            push(button_up(SDL_BUTTON_RIGHT, 0, 0));
        } else {
            push(click(game.state == TURN_ONE_SHOWN ? twin_of_first() : first_on_board()));
        }
    }

    int won = 0;

  private:
    int first_on_board() const {
        for (int i = 0; i < game.cols * game.rows; ++i)
            if (game.cards[i] != CARD_REMOVED)
                return i;
        return 0;
    }

    int twin_of_first() const {
        const int first = game.first_col + game.first_row * game.cols;
        for (int i = 0; i < game.cols * game.rows; ++i)
            if (i != first && game.cards[i] == game.cards[first])
                return i;
        return first;
    }

    SDL_Event click(int cell) const {
        return button_up(SDL_BUTTON_LEFT, game.board_x + GAME_CELL * (cell % game.cols) + 16,
                         game.board_y + GAME_CELL * (cell / game.cols) + 16);
    }

    static void push(SDL_Event event) { SDL_PushEvent(&event); }

    Game &game;
    int boards;
    bool win_counted = false;
    int leaving = 0;
};

class GameSoak : public GameTest {};

} // namespace

TEST_F(GameSoak, AThousandBoardsOfEverySizeKeepTheOpenFiles) {
    const int descriptors = open_descriptors();
    print_resident_memory("start");
    int won = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        const auto [cols, rows] = SIZES[static_cast<std::size_t>(round) % SIZES.size()];
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << cols << "x" << rows);
        Settings.dim = round >= ROUNDS / 2;
        Settings.reveal = round % 3;
        std::srand(static_cast<unsigned>(round));
        Player player(game, BOARDS_PER_ROUND);
        test_clock.pauses.clear();
        test_clock.on_pause = [&] {
            player.on_pause();
            if (test_clock.pauses.size() > PAUSE_LIMIT) {
                SDL_Event quit = quit_event();
                SDL_PushEvent(&quit);
            }
        };
        ASSERT_EQ(game_deal(&game, cols, rows), 1);
        game_run(&game);
        test_clock.on_pause = nullptr;
        for (SDL_Event left; SDL_PollEvent(&left);) {
            // pushed during the closing fade: not for the next round
        }
        ASSERT_EQ(quit_requested, 0) << "the boards took too long";
        EXPECT_EQ(player.won, BOARDS_PER_ROUND);
        EXPECT_EQ(game.cols, cols);
        EXPECT_EQ(game.rows, rows);
        won += player.won;
    }
    EXPECT_EQ(won, ROUNDS * BOARDS_PER_ROUND);
    EXPECT_EQ(open_descriptors(), descriptors);
    print_resident_memory("end");
}
