// The dim effect (whole-screen fades to and from black) and the blocking wait
// for a key, a mouse-button release or a confirm button.
#pragma once

#include <cstdint>

// The one fade the program plays between scenes: 8 steps of 20 ms to full black.
constexpr int SDL_FADE_STEPS = 8;
constexpr int SDL_FADE_PAUSE_MS = 20;
constexpr int SDL_FADE_TOP = 255;

struct InputControl;

// Blocks until a key or mouse-button release, a confirm button's press or a
// quit event; true when it was the quit event. The control that ended the
// wait goes to ended, when given.
bool sdl_wait_key(InputControl *ended = nullptr);

// Fade levels, a frame at level L showing the picture at opacity 255 - L: a fade
// out steps up from 0 by top / steps while the level stays <= top, a fade in
// steps down from top by the same step while it stays >= 0. Fills at most max
// levels into out and returns how many there are.
int sdl_fade_levels(int steps, int top, bool fade_in, int *out, int max);

// Drawing left for later, finished by every fade before it takes the screen as
// it is (the menu display sets it while labels wait to be taken off); null
// when nothing waits.
extern void (*sdl_pending_drawing)();

// Fades the screen's picture down to black (black frame last when top is 255).
void sdl_fade_out(int steps, int pause_ms, int top);

// Fades up from black to the picture the caller drew into sdl_screen.
void sdl_fade_in(int steps, int pause_ms, int top);

// The program's fades between scenes, played only when the dim setting is on
// and the program is not quitting (a player who asked to leave waits for no
// fade). The fade in returns whether it was due, so that a caller shows its
// scene itself otherwise.
void sdl_fade_out_if_dim(std::int32_t dim, bool quitting);
bool sdl_fade_in_if_dim(std::int32_t dim, bool quitting);
