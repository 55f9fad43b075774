#include "video/timer.h"

Uint32 timer_ticks = 0;

namespace {

TimerClock timer_clock = TIMER_SDL_CLOCK;
void (*pause_hook)() = nullptr;

} // namespace

void timer_use_clock(const TimerClock &clock) {
    timer_clock = clock;
}

Uint32 timer_now() {
    return timer_clock.ticks();
}

void timer_delay(Uint32 ms) {
    if (pause_hook)
        pause_hook();
    timer_clock.delay(ms);
}

void timer_before_pause(void (*hook)()) {
    pause_hook = hook;
}

void timer_reset() {
    timer_ticks = timer_now();
}

Uint32 timer_elapsed() {
    const Uint32 now = timer_now();
    const Uint32 elapsed = now - timer_ticks; // unsigned: right across the counter's wrap
    timer_ticks = now;
    if (elapsed != 0)
        return elapsed;
    // A frame always counts at least one millisecond.
    timer_delay(1);
    return 1;
}
