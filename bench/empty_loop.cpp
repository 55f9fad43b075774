// The floor of the idle load: SDL started with the program's subsystems and
// the program's settings for the compatibility library, its window opened, and a loop that only
// polls for one event and pauses 5 ms, as every frame of the program does. scripts/bench measures
// it beside the game. With an argument, SDL is started with those subsystem flags instead; with
// the audio subsystem among them an audio device is held open in the program's format, playing
// silence: what keeping the device open through a game would cost.

#include "video/libsettings.h"
#include "video/view.h"

#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr Uint32 PROGRAM_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
constexpr Uint32 FRAME_PAUSE_MS = 5;

void silence(void *, Uint8 *stream, int len) {
    std::memset(stream, 0, static_cast<std::size_t>(len));
}

bool open_audio() {
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = silence;
    if (SDL_OpenAudio(&want, nullptr) != 0)
        return false;
    SDL_PauseAudio(0);
    return true;
}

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
    if ((flags & SDL_INIT_AUDIO) && !open_audio())
        return 1;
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
