// The whole title run through the real menu loop, driven by SDL events.
#include "app/config_file.h"
#include "app/program_fixture.h"
#include "app/shell.h"
#include "common/controls.h"
#include "menu/manager.h"
#include "video/fade.h"
#include "video/input.h"
#include "video/libsettings.h"
#include "video/queue.h"
#include "video/screen.h"

#include "support/events.h"
#include "support/sdl_support.h"
#include "support/test_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A program run in this process: start-up, the events, the menu loop, shutdown.
class ShellRun : public ProgramTest {
  protected:
    // The base sets the home and the video driver that start() depends on. quit_requested is
    // global and still 1 after a test that quit, which would spoil the checks of the next one; the
    // clock is removed in the base's TearDown.
    void SetUp() override {
        ProgramTest::SetUp();
        quit_requested = 0;
        test_clock_install();
    }

    void write_settings(const SettingsRecord &s) { write_settings_file(home + "/.kolumo.cfg", s); }

    void start() {
        testing::internal::CaptureStdout();
        shell_start(&game);
        startup_output = testing::internal::GetCapturedStdout();
    }

    // All events are queued before the loop runs, and a game started from the menu takes its own
    // from the same queue. So the list must hold the one that leaves the menu: RETURN, SELECT,
    // Escape starts a game, leaves it and ends the loop.
    void play(std::initializer_list<SDL_Event> events) {
        push_events(events);
        shell_menu_loop(&game);
    }

    void stop() { shell_stop(&game); }

    // Reads the file and not Settings, so it shows what was really written; the tests call it
    // after stop(). The size is checked with EXPECT because ASSERT would return without a value.
    std::array<std::int32_t, 6> saved() {
        const std::string bytes = read_file(home + "/.kolumo.cfg");
        SettingsRecord s{};
        cfg_decode(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size(), s);
        EXPECT_EQ(bytes.size(), CFG_FILE_SIZE);
        return {s.dim, s.fullscreen, s.sound, s.volume, s.board_size, s.reveal};
    }

    std::string startup_output;
    Game game{};
};

// Walks the nodes between head and tail, which are themselves part of the list and are skipped.
// The name has to match exactly, colon included, and the result is null when none does; the entry
// still belongs to the menu.
MenuEntry *entry_named(Menu *menu, const char *name) {
    for (DynEntry *e = menu->entries.head.next; e != &menu->entries.tail; e = e->next) {
        auto *entry = static_cast<MenuEntry *>(e->item);
        if (std::string(entry->name) == name)
            return entry;
    }
    return nullptr;
}

} // namespace

TEST_F(ShellRun, KeysChangeCardsAndGraphicsThenEscapeSavesThem) {
    start();
    EXPECT_NE(startup_output.find("not found; using defaults"), std::string::npos);
    play({key_up(SDLK_DOWN), key_up(SDLK_RIGHT), key_up(SDLK_RIGHT), // Cards: 8x5
          key_up(SDLK_DOWN), key_up(SDLK_LEFT),                      // Reveal: Until Key Pressed
          key_up(SDLK_DOWN), key_up(SDLK_RETURN),                    // into Graphics
          key_up(SDLK_RIGHT),                                        // Fullscreen: On
          key_up(SDLK_DOWN), key_up(SDLK_LEFT),                      // Dim Effect: Off
          key_up(SDLK_DOWN), key_up(SDLK_RETURN),                    // Back
          key_up(SDLK_ESCAPE)});
    Menu *main_menu = static_cast<Menu *>(dl_get(&menu_manager.menus, 0));
    EXPECT_EQ(menu_manager.cur_menu, main_menu);
    // Back has returned to the first menu, which still stands on the entry that opened the
    // submenu.
    EXPECT_STREQ(main_menu->cur->name, "Graphics");
    EXPECT_EQ(quit_requested, 0);
    stop();
    // From the defaults 1, 0, 1, 6, 2, 0: two steps right take board_size from 2 to 4, one step
    // left wraps reveal from 0 to 2, and fullscreen and dim are flipped.
    EXPECT_EQ(saved(), (std::array<std::int32_t, 6>{0, 1, 1, 6, 4, 2}));
}

// The keys and the pad reach the Audio menu as they reach Graphics; its
// switch and range change the settings, which the file keeps.
TEST_F(ShellRun, KeysAndPadSetSoundAndVolumeInTheAudioMenu) {
    struct Case {
        const char *what;
        std::vector<SDL_Event> events;
        std::array<std::int32_t, 6> saved;
    };
    const Uint8 up = 0, left = 2, down = 4, right = 6, confirm = 12;
    const Case cases[] = {
        {"keys",
         {key_up(SDLK_DOWN), key_up(SDLK_DOWN), key_up(SDLK_DOWN), key_up(SDLK_DOWN), // Audio
          key_up(SDLK_RETURN), key_up(SDLK_LEFT),                                     // Sound: Off
          key_up(SDLK_DOWN), key_up(SDLK_LEFT),                                       // Volume: 5
          key_up(SDLK_DOWN), key_up(SDLK_RETURN)},                                    // Back
         {1, 0, 0, 5, 2, 0}},
        {"pad",
         {joy_button(down), joy_button(down), joy_button(down), joy_button(down),
          joy_button(confirm), joy_button(down), joy_button(right), joy_button(right),
          joy_button(up), joy_button(left), joy_button(down), joy_button(down),
          joy_button(confirm)},
         {1, 0, 0, 8, 2, 0}},
        {"keys, back by Escape",
         {key_up(SDLK_DOWN), key_up(SDLK_DOWN), key_up(SDLK_DOWN), key_up(SDLK_DOWN),
          key_up(SDLK_RETURN), key_up(SDLK_DOWN), key_up(SDLK_RIGHT), key_up(SDLK_ESCAPE)},
         {1, 0, 1, 7, 2, 0}},
    };
    for (const Case &c : cases) {
        std::remove((home + "/.kolumo.cfg").c_str());
        start();
        for (const SDL_Event &event : c.events)
            push_events({event});
        play({key_up(SDLK_ESCAPE)});
        Menu *main_menu = static_cast<Menu *>(dl_get(&menu_manager.menus, 0));
        EXPECT_EQ(menu_manager.cur_menu, main_menu) << c.what;
        EXPECT_STREQ(main_menu->cur->name, "Audio") << c.what;
        stop();
        EXPECT_EQ(saved(), c.saved) << c.what;
    }
}

// Escape in the graphics menu does what its "Back" does; in the main menu it
// quits; SELECT quits from either.
TEST_F(ShellRun, EscapeInASubmenuGoesBackAndInTheMainMenuQuitsSelectQuitsFromAny) {
    start();
    Menu *main_menu = menu_manager.cur_menu;
    MenuEntry *graphics = entry_named(main_menu, "Graphics");
    ASSERT_NE(graphics, nullptr);
    play({key_up(SDLK_DOWN), key_up(SDLK_DOWN), key_up(SDLK_DOWN), key_up(SDLK_RETURN),
          key_up(SDLK_RIGHT), key_up(SDLK_ESCAPE), key_up(SDLK_UP), key_up(SDLK_ESCAPE)});
    EXPECT_EQ(menu_manager.cur_menu, main_menu);
    EXPECT_EQ(Settings.fullscreen, 1); // changed in the graphics menu, then back
    EXPECT_STREQ(main_menu->cur->name, "Reveal Cards At Beginning:"); // Up: the loop ran on
    EXPECT_EQ(quit_requested, 0);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0); // the last Escape ended the loop
    play({key_up(SDLK_DOWN), key_up(SDLK_RETURN), joy_select()});
    EXPECT_NE(menu_manager.cur_menu, main_menu); // SELECT in the graphics menu
    EXPECT_EQ(quit_requested, 1);
    stop();
}

TEST_F(ShellRun, StartsVideoAndJoystickWithoutTheTimerThread) {
    start();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), Uint32{SDL_INIT_VIDEO | SDL_INIT_JOYSTICK});
    stop();
}

// Both libraries run this: the compatibility library, which shows the whole
// screen at every push, gets paced pushes until the program stops.
TEST_F(ShellRun, PacesScreenPushesOnTheCompatibilityLibraryOnly) {
    const SDL_version *linked = SDL_Linked_Version();
    const bool compat = lib_is_compat(linked->major, linked->minor, linked->patch);
    start();
    EXPECT_EQ(sdl_push_interval(), compat ? LIB_COMPAT_PUSH_INTERVAL_MS : 0u);
    stop();
    EXPECT_EQ(sdl_push_interval(), 0u);
}

TEST_F(ShellRun, PointerPicksEntriesAndQuitEndsTheRun) {
    write_settings({0, 0, 0, 9, 0, 0});
    start();
    Menu *main_menu = menu_manager.cur_menu;
    MenuEntry *cards = entry_named(main_menu, "Cards:");
    MenuEntry *quit = entry_named(main_menu, "Quit");
    ASSERT_TRUE(cards && quit);
    // Labels get their rectangles when first drawn: run one quiet frame.
    play({key_up(SDLK_ESCAPE)});
    const int cx = cards->rect.x + cards->rect.w / 2, cy = cards->rect.y + cards->rect.h / 2;
    const int qx = quit->rect.x + quit->rect.w / 2, qy = quit->rect.y + quit->rect.h / 2;
    play({motion_to(cx, cy), button_up(1, cx, cy), button_up(3, cx, cy), button_up(3, cx, cy),
          motion_to(qx, qy), button_up(1, qx, qy)});
    EXPECT_EQ(main_menu->cur, quit);
    EXPECT_EQ(Settings.board_size, 4); // 4x4, forward to 5x4, back twice to 8x5
    stop();
    EXPECT_EQ(saved(), (std::array<std::int32_t, 6>{0, 0, 0, 9, 4, 0}));
}

TEST_F(ShellRun, HighlightIsDrawnInWhiteOverTheCurrentLabel) {
    write_settings({0, 0, 1, 6, 2, 0});
    start();
    play({key_up(SDLK_DOWN), key_up(SDLK_ESCAPE)});
    Menu *main_menu = menu_manager.cur_menu;
    // A pixel counts as white by its smallest channel: 255 for white but 0 for pure yellow. The
    // maximum over the rectangle picks the letters out of the darker background around them.
    auto whitest = [](const MenuEntry *entry) {
        int best = 0;
        for (int y = entry->rect.y; y < entry->rect.y + entry->rect.h; ++y)
            for (int x = entry->rect.x; x < entry->rect.x + entry->rect.w; ++x) {
                const Rgb c = pixel_rgb(sdl_screen, x, y);
                best = std::max(best, std::min({c.r, c.g, c.b}));
            }
        return best;
    };
    // The current entry is white; a label that never had the selection is yellow.
    EXPECT_GT(whitest(entry_named(main_menu, "Cards:")), 200);
    EXPECT_LT(whitest(entry_named(main_menu, "Quit")), 120);
    stop();
}

TEST_F(ShellRun, StartGamePlaysTheChosenBoardAndSelectReturnsToTheMenu) {
    write_settings({0, 0, 1, 6, 4, 0});
    start();
    play({key_up(SDLK_RETURN), joy_select(), key_up(SDLK_ESCAPE)});
    EXPECT_EQ(game.cols, 8);
    EXPECT_EQ(game.rows, 5);
    EXPECT_EQ(quit_requested, 0);
    stop();
    EXPECT_EQ(saved()[4], 4);
}

TEST_F(ShellRun, QuitDuringAGameShutsDownInOrderWithSettingsSaved) {
    write_settings({0, 0, 1, 6, 0, 0});
    start();
    Settings.fullscreen = 1; // changed in this run: must reach the file
    play({key_up(SDLK_RETURN), quit_event()});
    // One quit event ends both the game and the menu loop around it, as nothing else is queued.
    EXPECT_EQ(quit_requested, 1);
    EXPECT_EQ(game.cols, 4);
    stop();
    EXPECT_EQ(saved(), (std::array<std::int32_t, 6>{0, 1, 1, 6, 0, 0}));
}

// The game alone is played full screen; the menu is shown in a window again.
TEST_F(ShellRun, FullscreenOnPlaysTheGameFullScreenAndTheMenuInAWindow) {
    for (const std::int32_t fullscreen : {0, 1}) {
        write_settings({0, fullscreen, 1, 6, 0, 0});
        quit_requested = 0;
        start();
        int game_screen = -1; // at the first pause of the game: 1 full screen, 0 a window
        // game.cards is null until the game has begun, so earlier pauses are passed over; the test
        // for < 0 keeps later ones, back in the menu, from overwriting the first reading.
        test_clock.on_pause = [&] {
            if (game.cards && game_screen < 0)
                game_screen = (SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) != 0;
        };
        play({key_up(SDLK_RETURN), joy_select(), key_up(SDLK_ESCAPE)});
        test_clock.on_pause = nullptr;
        EXPECT_EQ(game.cols, 4);
        EXPECT_EQ(game_screen, fullscreen) << fullscreen;
        EXPECT_FALSE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) << fullscreen;
        stop();
        // Cards left from this round would make the next round's hook take a pause of the menu for
        // one of the game.
        std::free(game.cards);
        game = Game{};
    }
}

TEST_F(ShellRun, WithDimOnEveryChangeOfSceneFadesInNineFramesOfTwentyMilliseconds) {
    write_settings({1, 0, 1, 6, 0, 0});
    start();
    EXPECT_EQ(test_clock_pauses_of(SDL_FADE_PAUSE_MS), 9); // the title fades in
    play({key_up(SDLK_RETURN), joy_select(), key_up(SDLK_ESCAPE)});
    // Out of the menu, into the board, out of the game, into the menu again.
    EXPECT_EQ(test_clock_pauses_of(SDL_FADE_PAUSE_MS), 9 + 4 * 9);
    stop();
}

TEST_F(ShellRun, SelectInTheMenuEndsTheProgram) {
    write_settings({0, 0, 1, 6, 1, 1});
    start();
    play({joy_select()});
    // SELECT sets the flag here, whereas Escape ends the same loop and leaves it 0.
    EXPECT_EQ(quit_requested, 1);
    stop();
    EXPECT_EQ(saved(), (std::array<std::int32_t, 6>{0, 0, 1, 6, 1, 1}));
}

TEST_F(ShellRun, WithGameControllersBackLeavesAGameAndEndsTheProgramButButtonNineDoesNot) {
    write_settings({0, 0, 1, 6, 0, 0});
    start();
    input_use({true, INPUT_PAD_CONTROLLER});
    // Start confirms; in the game 9 (a shoulder) and then Back; in the menu 9, then Back.
    play({joy_button(6), joy_button(9), joy_button(4), joy_button(9), key_up(SDLK_DOWN),
          joy_button(4)});
    EXPECT_EQ(quit_requested, 1);
    EXPECT_EQ(game.cols, 4);
    SDL_Event left;
    // Had the first 9 left the game, the first 4 would have ended the menu with three events still
    // queued; had the second 9 ended the menu, DOWN and 4 would remain.
    EXPECT_EQ(SDL_PollEvent(&left), 0); // each 9 ignored: the last Back ended the menu
    stop();
    // The choice of pad outlasts the test, so it is put back for those that follow.
    input_use({});
}

TEST_F(ShellRun, AGameIsStartedLeftByEscapeAndTheMenuEndedFromTheKeyboard) {
    write_settings({0, 0, 1, 6, 0, 0});
    start();
    play({key_up(SDLK_RETURN), key_up(SDLK_ESCAPE), key_up(SDLK_ESCAPE)});
    EXPECT_EQ(game.cols, 4);
    EXPECT_EQ(quit_requested, 0);
    stop();
}

namespace {

// The settings that the program may give the SDL library for its own run.
constexpr std::array<const char *, 5> LIBRARY_SETTINGS{LIB_CONTROLLERS, LIB_SCALE_METHOD,
                                                       LIB_WINDOW_SCALING, LIB_RENDER_DRIVER,
                                                       LIB_FRAMEBUFFER_ACCELERATION};

std::map<std::string, std::string> library_settings_now() {
    std::map<std::string, std::string> now;
    for (const char *name : LIBRARY_SETTINGS)
        if (const char *value = std::getenv(name))
            now[name] = value;
    return now;
}

// What a launcher saw: its folder, its name, its argument count, its environment.
struct LauncherReport {
    std::string folder, name, arguments;
    std::map<std::string, std::string> environment;
};

LauncherReport read_report(const std::string &path) {
    std::ifstream in(path);
    LauncherReport report;
    std::getline(in, report.folder);
    std::getline(in, report.name);
    std::getline(in, report.arguments);
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            report.environment[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return report;
}

} // namespace

// At the end the launcher replaces the program: started by its path with no
// arguments, in its own folder, in the environment the program was started
// in, without what the program set for the SDL library alone.
TEST_F(ShellRun, HandsOverToTheLauncherInItsFolderWithThePlayersEnvironment) {
    const std::string folder = make_temp_dir(), launcher = folder + "/launcher";
    const std::string report = home + "/report", during = home + "/during";
    std::ofstream(launcher) << "#!/bin/sh\n{ pwd; echo \"$0\"; echo $#; env; } > '" << report
                            << "'\n";
    ASSERT_EQ(chmod(launcher.c_str(), 0755), 0);
    setenv(LIB_SCALE_METHOD, "linear", 1); // the player's own choice
    setenv("KOLUMO_PLAYERS_OWN", "kept", 1);
    const std::map<std::string, std::string> before = library_settings_now();
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        start();
        play({key_up(SDLK_ESCAPE)});
        std::ofstream(during) << library_settings_now().size();
        stop();
        shell_hand_over(folder.c_str(), launcher.c_str());
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    LauncherReport seen = read_report(report);
    EXPECT_EQ(seen.folder, folder);
    EXPECT_EQ(seen.name, launcher);
    EXPECT_EQ(seen.arguments, "0");
    EXPECT_EQ(seen.environment["KOLUMO_PLAYERS_OWN"], "kept");
    EXPECT_EQ(seen.environment["HOME"], home);
    std::map<std::string, std::string> library;
    for (const char *name : LIBRARY_SETTINGS)
        if (seen.environment.count(name))
            library[name] = seen.environment[name];
    EXPECT_EQ(library, before);
    // The compatibility library was given settings of the program's own meanwhile.
    const SDL_version *linked = SDL_Linked_Version();
    if (lib_is_compat(linked->major, linked->minor, linked->patch)) {
        std::size_t set_during = 0;
        std::ifstream(during) >> set_during;
        EXPECT_GT(set_during, before.size());
    }
    unsetenv(LIB_SCALE_METHOD);
    unsetenv("KOLUMO_PLAYERS_OWN");
}

// Where there is no launcher the program just ends: the hand-over returns,
// also when the launcher's folder is missing.
TEST(ShellHandOver, ReturnsWhenTheLauncherCannotBeStarted) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    shell_hand_over("/nonexistent-kolumo-folder", "/nonexistent-kolumo-folder/launcher");
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
}

// A folder that cannot be entered does not keep the launcher from starting.
TEST(ShellHandOver, StartsTheLauncherEvenWhenItsFolderCannotBeEntered) {
    const std::string folder = make_temp_dir(), launcher = folder + "/launcher";
    const std::string report = folder + "/report";
    std::ofstream(launcher) << "#!/bin/sh\necho started > '" << report << "'\n";
    ASSERT_EQ(chmod(launcher.c_str(), 0755), 0);
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        shell_hand_over("/nonexistent-kolumo-folder", launcher.c_str());
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(report), "started\n");
}

TEST(ShellBoardSize, TableGivesColumnsAndRowsAndGuardsBadValues) {
    const std::array<std::array<int, 2>, 5> sizes{{{4, 4}, {5, 4}, {6, 4}, {6, 5}, {8, 5}}};
    for (int setting = 0; setting < 5; ++setting) {
        const auto &[cols, rows] = sizes[static_cast<std::size_t>(setting)];
        EXPECT_EQ(shell_board_size(setting).cols, cols) << setting;
        EXPECT_EQ(shell_board_size(setting).rows, rows) << setting;
    }
    // One below the table, one just past its end and one far off. 24 cells means 6x4, the size of
    // setting 2, as no other row of the table has that product.
    for (int bad : {-1, 5, 1000})
        EXPECT_EQ(shell_board_size(bad).cols * shell_board_size(bad).rows, 24) << bad;
}
