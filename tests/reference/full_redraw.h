// The full redraw: every frame drawn in full, the straightforward way, for
// the tests and the benchmark that compare the program's own drawing with it
// and measure it against it. The menu's labels are erased and drawn again
// glyph by glyph through the display's seam (MM_UseDrawing); the score panel
// is marked stale at the end of every frame, so that the game draws both of
// its corners every frame. Never part of the game.
#pragma once

#include "video/timer.h"

// Switches the full redraw on or off for the menus.
void full_redraw_use(bool on);

// Whether it is on.
bool full_redraw_on();

// Called at the end of every frame (from the clock's pause): while the full
// redraw is on, the score panel counts as drawn over.
void full_redraw_frame_end();

// SDL's clock with full_redraw_frame_end in every pause, for a whole program
// drawn in full.
extern const TimerClock FULL_REDRAW_SDL_CLOCK;
