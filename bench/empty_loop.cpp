// The floor of the idle load: SDL started with the program's subsystems and
// screen path, its window opened, and a loop that only polls for one event
// and pauses 5 ms, as every frame of the program does. scripts/bench
// measures it beside the game. With an argument, SDL is started with those
// subsystem flags instead.

#include "video/renderer.h"

#include <SDL/SDL.h>

#include <cstdlib>

namespace {

constexpr Uint32 PROGRAM_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
constexpr Uint32 FRAME_PAUSE_MS = 5;

} // namespace

int main(int argc, char **argv) {
    const Uint32 flags =
        argc > 1 ? static_cast<Uint32>(std::strtoul(argv[1], nullptr, 0)) : PROGRAM_SUBSYSTEMS;
    if (SDL_Init(flags) != 0)
        return 1;
    renderer_pick();
    if (!SDL_SetVideoMode(320, 240, 16, 0))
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
