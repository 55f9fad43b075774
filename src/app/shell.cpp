#include "app/shell.h"

#include "app/config_file.h"
#include "app/home.h"
#include "app/title.h"
#include "common/controls.h"
#include "common/records_file.h"
#include "common/settings.h"
#include "game/draw.h"
#include "game/play.h"
#include "menu/display.h"
#include "menu/manager.h"
#include "video/fade.h"
#include "video/input.h"
#include "video/libsettings.h"
#include "video/queue.h"
#include "video/screen.h"
#include "video/sound.h"
#include "video/timer.h"
#include "video/view.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// No timer subsystem: the program sets no SDL timer (SDL_GetTicks and SDL_Delay
// work without it), and on the classic library it is a thread that wakes every
// millisecond for nothing.
constexpr Uint32 SHELL_SDL_FLAGS = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;

const char *environment(const char *name) {
    return std::getenv(name);
}

// The player's factor for the window, from KOLUMO_SCALE; 0 when none (or
// none that can be used) was chosen.
int chosen_scale() {
    const char *text = std::getenv("KOLUMO_SCALE");
    if (!text || !*text)
        return 0;
    const int scale = sdl_scale_of(text);
    if (scale == 0)
        std::fprintf(stderr,
                     "KOLUMO_SCALE '%s' is not a whole number from 1 to %i; the desktop's "
                     "scale is used\n",
                     text, SDL_SCALE_MAX);
    return scale;
}

// Whether the player asked for a window of the desktop's size (KOLUMO_WINDOW).
bool chosen_desktop_window() {
    const char *text = std::getenv("KOLUMO_WINDOW");
    const SdlWindowSize size = sdl_window_size_of(text);
    if (size == SDL_WINDOW_SIZE_UNKNOWN)
        std::fprintf(stderr, "KOLUMO_WINDOW '%s' is not 'desktop'; the window is scaled\n", text);
    return size == SDL_WINDOW_SIZE_DESKTOP;
}

// The compatibility library's settings, the desktop's size, the window's
// factor and the pad layout they give, around SDL's start.
void start_sdl() {
    const SDL_version *linked = SDL_Linked_Version();
    const bool compat = lib_is_compat(linked->major, linked->minor, linked->patch);
    lib_set(lib_init_settings(environment, compat));
    sdl_init(SHELL_SDL_FLAGS);
    // The desktop's size, before the first mode changes what SDL reports.
    const SDL_VideoInfo *desktop = SDL_GetVideoInfo();
    const SdlScaling scaling{compat, desktop->current_w, desktop->current_h, chosen_scale(),
                             chosen_desktop_window()};
    sdl_use_scaling(scaling);
    const int scale = sdl_library_scale(scaling, SCREEN_W, SCREEN_H);
    lib_set(lib_window_settings(environment, compat, scale));
    char driver[32] = "";
    lib_set(lib_screen_settings(environment, compat, SDL_VideoDriverName(driver, sizeof driver),
                                lib_library_scale(environment, scale), lib_has_render_node()));
    const bool controllers = lib_uses_controllers(environment, compat);
    input_use({compat, controllers ? INPUT_PAD_CONTROLLER : INPUT_PAD_CONSOLE, SCREEN_W, SCREEN_H});
    sdl_set_push_interval(compat ? LIB_COMPAT_PUSH_INTERVAL_MS : 0);
}

void play_game(Game *game) {
    const BoardSize size = shell_board_size(Settings.board_size);
    sdl_fade_out_if_dim(Settings.dim, quit_requested);
    if (Settings.fullscreen)
        sdl_setvideomode(SCREEN_W, SCREEN_H, SDL_SCREEN_DEPTH, SDL_FULLSCREEN);
    if (!game_deal(game, size.cols, size.rows))
        return;
    game_run(game);
    restore_windowed();
    title_show_records();
    MM_Shw(0);
}

// Returns false when this frame ends the menu loop.
bool handle_control(Game *game, const InputControl &control) {
    bool running = true;
    std::int32_t action = 0;
    if (control.kind == INPUT_QUIT)
        quit_requested = 1;
    else if (control.kind == INPUT_JOY && control.command == INPUT_CMD_BACK)
        quit_requested = 1; // SELECT: the console's way out, from any menu
    else if (control.kind == INPUT_KEY && control.command == INPUT_CMD_BACK) // Escape
        // A desktop player expects Escape to go back; only the main menu has
        // nothing to go back to.
        running = MM_Back(&action);

    const SettingsRecord before = Settings;
    if (action == 0)
        action = MM_Evt(&control);
    if (std::memcmp(&before, &Settings, sizeof before) != 0)
        home_keep(cfg_save);
    if (action == ACT_QUIT)
        running = false;
    else if (action == ACT_START)
        play_game(game);
    return running;
}

} // namespace

BoardSize shell_board_size(int setting) {
    // Only a damaged settings file brings another value; it is refused when
    // read, and this keeps the table safe all the same.
    if (setting < 0 || setting >= static_cast<int>(board_sizes.size()))
        setting = BOARD_SIZE_DEFAULT;
    return board_sizes[static_cast<std::size_t>(setting)];
}

void restore_windowed() {
    if (Settings.fullscreen)
        sdl_setvideomode(SCREEN_W, SCREEN_H, SDL_SCREEN_DEPTH, 0);
}

void shell_start(Game *game) {
    home_open();
    cfg_set_home(home_dir());
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    cfg_set_path("~/.kolumo.cfg");
    cfg_load();
    rec_set_path(cfg_path);
    rec_load();
    *game = Game{};
    start_sdl();
    sdl_set_icon("icon.bmp");
    sdl_setvideomode(SCREEN_W, SCREEN_H, SDL_SCREEN_DEPTH, 0);
    SDL_WM_SetCaption("Kolumo", nullptr);
    SDL_JoystickOpen(0); // none is fine: the touch screen and keys still work
    game_load();
    snd_load();
    title_build();
    MM_Shw(0);
    timer_reset();
}

void shell_menu_loop(Game *game) {
    bool running = true;
    while (running && !quit_requested) {
        MM_Hid(menu_manager.cur_menu);
        InputControl control;
        if (input_poll(&control))
            running = handle_control(game, control);
        MM_Upd(menu_manager.cur_menu, static_cast<int>(timer_elapsed()));
        MM_Drw(menu_manager.cur_menu);
        sdl_refresh();
        snd_idle();
        timer_delay(TIMER_FRAME_PAUSE_MS);
    }
}

void shell_stop(Game *game) {
    MM_Trm();
    game_free();
    // The last board's cards: on the console the launcher replaces the process
    // anyway, but on a desktop the program returns from main.
    std::free(game->cards);
    game->cards = nullptr;
    cfg_save();
    snd_free();
    sdl_set_push_interval(0); // shows what was held back, while there is a screen
    sdl_quit();
    lib_unset_own(); // the launcher started next is no SDL 1.2 program of ours
}

void shell_hand_over(const char *dir, const char *program) {
    [[maybe_unused]] const bool in_dir = chdir(dir) == 0; // the start is tried anyway
    execl(program, program, static_cast<char *>(nullptr));
}
