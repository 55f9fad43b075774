// The frame timer: one reference tick count for the whole program.
#pragma once

#include <SDL/SDL.h>

// The pause at the end of every frame of the program's loops.
constexpr Uint32 TIMER_FRAME_PAUSE_MS = 5;

extern Uint32 timer_ticks;

void timer_reset();

// Milliseconds since the last timer_reset or timer_elapsed, never 0: two calls
// within one millisecond pause 1 ms and report 1.
Uint32 timer_elapsed();
