#include "video/timer.h"

#include "support/sdl_support.h"

namespace {

class TimerTest : public SdlTest {};

TEST_F(TimerTest, SameMillisecondPausesAndCountsOne) {
    // Start right after a tick so that both reads fall in one millisecond.
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() == start) {
    }
    timer_reset();
    const Uint32 read = timer_ticks;
    EXPECT_EQ(timer_elapsed(), 1u);
    EXPECT_EQ(timer_ticks, read);
    EXPECT_GE(SDL_GetTicks() - read, 1u);
}

TEST_F(TimerTest, GapOf40MillisecondsCountsAtLeast40) {
    timer_reset();
    SDL_Delay(40);
    EXPECT_GE(timer_elapsed(), 40u);
}

TEST_F(TimerTest, DifferenceIsRightAcrossTheCounterWrap) {
    timer_ticks = 0xFFFFFFF0u;
    const Uint32 elapsed = timer_elapsed();
    EXPECT_GE(elapsed, 16u);
    EXPECT_EQ(elapsed, timer_ticks + 16u);
}

} // namespace
