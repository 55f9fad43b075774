// A clock for the timer that moves only when the program pauses: a test runs
// thousands of frames without waiting and knows the millisecond of each.
// SdlTest puts a fresh one in place for every test.
#pragma once

#include <SDL/SDL.h>

#include <functional>
#include <vector>

struct TestClock {
    Uint32 now = 0;
    std::vector<Uint32> pauses; // every pause the program made, in order
    // Runs after each pause, at the new time: pushes events, looks at the
    // screen, or stops a run that goes on too long.
    std::function<void()> on_pause;
};

extern TestClock test_clock;

// A fresh clock at start_ms, used by the timer from now on.
void test_clock_install(Uint32 start_ms = 0);

// SDL's own clock again.
void test_clock_remove();

// How many of the pauses lasted exactly ms.
int test_clock_pauses_of(Uint32 ms);

struct TimedEvent {
    Uint32 at_ms; // pushed at the first pause that reaches it
    SDL_Event event;
};

// Feeds the events into SDL's queue as the clock reaches their times (those
// due already at once), then calls the on_pause set before, if any. A run
// still going at limit_ms fails the test and is then sent a quit event at
// every pause, so that a loop which misses its end fails instead of hanging.
void test_clock_feed(std::vector<TimedEvent> script, Uint32 limit_ms = 600000);
