#include "video/fade.h"

#include "video/blit.h"
#include "video/event_queue.h"
#include "video/host.h"
#include "video/input.h"
#include "video/screen.h"
#include "video/sound.h"
#include "video/timer.h"
#include "video/view.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>

void (*sdl_pending_drawing)() = nullptr;

namespace {

constexpr int MAX_LEVEL = 255;
// A step of at least 1 from 0 to at most 255 gives at most 256 levels.
constexpr int MAX_FRAMES = MAX_LEVEL + 1;
// How often the wait for a key looks for an event, as SDL_WaitEvent does.
constexpr Uint32 WAIT_POLL_MS = 10;

SDL_Rect whole_screen() {
    return {0, 0, static_cast<Uint16>(sdl_screen->w), static_cast<Uint16>(sdl_screen->h)};
}

void show_whole_screen() {
    sdl_view_show_area(0, 0, 0, 0);
}

void fill_screen_black() {
    dst_surf = sdl_screen;
    dst_rect = whole_screen();
    ssur_fill(0x000000);
}

// A copy of the screen as it is now; black in it must stay black, so no key.
SDL_Surface *take_snapshot() {
    SDL_Surface *snapshot = ssur_create(sdl_screen->w, sdl_screen->h, 0);
    host_set_key(snapshot, false, 0);
    ssur_copy(sdl_screen, 0, 0, sdl_screen->w, sdl_screen->h, snapshot, 0, 0);
    return snapshot;
}

void prepare_snapshot_blit(SDL_Surface *snapshot) {
    ssur_set_blit(snapshot, 0, 0, sdl_screen->w, sdl_screen->h, sdl_screen, 0, 0);
}

void play_frame(SDL_Surface *snapshot, int level, int pause_ms) {
    fill_screen_black();
    // At opacity 0 the blend would leave every black pixel as it is.
    if (level != MAX_LEVEL) {
        prepare_snapshot_blit(snapshot);
        ssur_alpha_blit(MAX_LEVEL - level);
    }
    show_whole_screen();
    timer_delay(static_cast<Uint32>(std::max(pause_ms, 0)));
}

void play_fade(int steps, int pause_ms, int top, bool fade_in) {
    if (sdl_pending_drawing)
        sdl_pending_drawing();
    std::array<int, MAX_FRAMES> levels{};
    const int count = sdl_fade_levels(steps, top, fade_in, levels.data(), MAX_FRAMES);
    SDL_Surface *snapshot = take_snapshot();
    for (int i = 0; i < count; ++i)
        play_frame(snapshot, levels[i], pause_ms);
    if (fade_in) {
        ssur_copy(snapshot, 0, 0, sdl_screen->w, sdl_screen->h, sdl_screen, 0, 0);
        show_whole_screen();
    } else if (top == MAX_LEVEL) {
        fill_screen_black();
        show_whole_screen();
    }
    ssur_free(snapshot);
}

} // namespace

// SDL_WaitEvent's own loop, with its pause taken from the timer's clock so
// that a test clock can run it.
bool sdl_wait_key(InputControl *ended) {
    for (;;) {
        SDL_Event event;
        const int got = sdl_event_take(&event);
        if (got < 0)
            return false; // an event queue that fails would otherwise be waited on for ever
        if (got == 0) {
            snd_idle(); // the win message may wait long after the board's last sound
            timer_delay(WAIT_POLL_MS);
            continue;
        }
        const InputControl control = input_of(event, input_platform());
        if (ended)
            *ended = control;
        if (control.kind == INPUT_QUIT)
            return true;
        if (control.kind == INPUT_KEY || control.kind == INPUT_RELEASE ||
            (control.kind == INPUT_JOY && control.command == INPUT_CMD_CONFIRM))
            return false;
    }
}

int sdl_fade_levels(int steps, int top, bool fade_in, int *out, int max) {
    // Arguments outside 1 <= steps <= top <= 255 are pulled into range, so the
    // step is never 0 and every opacity is a valid one.
    top = std::clamp(top, 0, MAX_LEVEL);
    const int step = std::max(top / std::max(steps, 1), 1);
    int count = 0;
    for (int level = 0; level <= top && count < max; level += step)
        out[count++] = fade_in ? top - level : level;
    return count;
}

void sdl_fade_out(int steps, int pause_ms, int top) {
    play_fade(steps, pause_ms, top, false);
}

void sdl_fade_in(int steps, int pause_ms, int top) {
    play_fade(steps, pause_ms, top, true);
}

void sdl_fade_out_if_dim(std::int32_t dim, bool quitting) {
    if (dim && !quitting)
        sdl_fade_out(SDL_FADE_STEPS, SDL_FADE_PAUSE_MS, SDL_FADE_TOP);
}

bool sdl_fade_in_if_dim(std::int32_t dim, bool quitting) {
    if (dim && !quitting)
        sdl_fade_in(SDL_FADE_STEPS, SDL_FADE_PAUSE_MS, SDL_FADE_TOP);
    return dim != 0;
}
