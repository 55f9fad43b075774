// The dim effect (whole-screen fades to and from black), the blocking wait for
// a key or mouse-button release, and the program-wide quit flag they honour.
#pragma once

#include <cstdint>

// Set to 1 when the player asks to leave the program; never reset.
extern std::int32_t quit_requested;

// Blocks until a key or mouse-button release; a quit event sets quit_requested.
void sdl_wait_key();

// Fade levels: frame k of a fade out is drawn at level k * (top / steps) for as
// long as that stays <= top; a fade in plays the same frames from top down.
// Fills at most max levels into out and returns how many there are.
int sdl_fade_levels(int steps, int top, bool fade_in, int *out, int max);

// Fades the screen's picture down to black (black frame last when top is 255).
// Does nothing at all while quit_requested is set.
void sdl_fade_out(int steps, int pause_ms, int top);

// Fades up from black to the picture the caller drew into sdl_screen.
// Does nothing at all while quit_requested is set.
void sdl_fade_in(int steps, int pause_ms, int top);
