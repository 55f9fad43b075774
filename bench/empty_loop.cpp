// The floor of the idle load: SDL started with the program's subsystems and
// the program's settings for the compatibility library, its window opened, and a loop that only
// polls for one event and pauses 5 ms, as every frame of the program does. scripts/bench measures
// it beside the game. With an argument, SDL is started with those subsystem flags instead.

#include "video/libsettings.h"
#include "video/view.h"

#include <SDL/SDL.h>

#include <cstdlib>

namespace {

constexpr Uint32 PROGRAM_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
constexpr Uint32 FRAME_PAUSE_MS = 5;

const char *environment(const char *name) {
    return std::getenv(name);
}

} // namespace

int main(int argc, char **argv) {
    const Uint32 flags =
        argc > 1 ? static_cast<Uint32>(std::strtoul(argv[1], nullptr, 0)) : PROGRAM_SUBSYSTEMS;
    const SDL_version *linked = SDL_Linked_Version();
    const bool compat = lib_is_compat(linked->major, linked->minor, linked->patch);
    lib_set(lib_init_settings(environment, compat));
    if (SDL_Init(flags) != 0)
        return 1;
    const SDL_VideoInfo *desktop = SDL_GetVideoInfo();
    const int scale = lib_window_scale(desktop->current_w, desktop->current_h, 320, 240);
    lib_set(lib_window_settings(environment, compat, scale));
    char driver[32] = "";
    lib_set(lib_screen_settings(environment, compat, SDL_VideoDriverName(driver, sizeof driver),
                                lib_library_scale(environment, scale), lib_has_render_node()));
    // The window the game opens: the classic library's of the desktop's factor.
    const SdlModePlan plan =
        sdl_mode_plan({compat, desktop->current_w, desktop->current_h, 0}, 320, 240, false);
    if (!SDL_SetVideoMode(plan.width, plan.height, 16, 0))
        return 1;
    SDL_WM_SetCaption("Kolumo", nullptr);
    for (;;) {
        SDL_Event event;
        if (SDL_PollEvent(&event) && event.type == SDL_QUIT)
            break;
        SDL_GetTicks();
        SDL_Delay(FRAME_PAUSE_MS);
    }
    SDL_Quit();
    return 0;
}
