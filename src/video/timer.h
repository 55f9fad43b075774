// The frame timer (one reference tick count for the whole program) and the
// clock that every loop takes its milliseconds and its pauses from.
#pragma once

#include "video/host.h"

#include <SDL/SDL.h>

// The pause at the end of every frame of the program's loops.
constexpr Uint32 TIMER_FRAME_PAUSE_MS = 5;

// Where time comes from: SDL's tick count and delay in the program; a test
// puts in a clock of its own that moves only when the program pauses.
struct TimerClock {
    Uint32 (*ticks)();
    void (*delay)(Uint32 ms);
};

constexpr TimerClock TIMER_SDL_CLOCK{host_ticks, host_delay};

void timer_use_clock(const TimerClock &clock);

// The clock's millisecond count, and a pause of ms milliseconds on it.
Uint32 timer_now();
void timer_delay(Uint32 ms);

// Runs hook at the start of every pause from now on (none: nullptr). The
// screen queue shows there what it held back (sdl_set_push_interval).
void timer_before_pause(void (*hook)());

extern Uint32 timer_ticks;

void timer_reset();

// Milliseconds since the last timer_reset or timer_elapsed, never 0: two calls
// within one millisecond pause 1 ms and report 1.
Uint32 timer_elapsed();
