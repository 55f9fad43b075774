#include "video/timer.h"

Uint32 timer_ticks = 0;

void timer_reset() {
    timer_ticks = SDL_GetTicks();
}

Uint32 timer_elapsed() {
    const Uint32 now = SDL_GetTicks();
    const Uint32 elapsed = now - timer_ticks; // unsigned: right across the counter's wrap
    timer_ticks = now;
    if (elapsed != 0)
        return elapsed;
    // A frame always counts at least one millisecond.
    SDL_Delay(1);
    return 1;
}
