/*
 * Drives the timer from a fake clock that pauses move forward, so gaps can be checked exactly; the
 * last test swaps in SDL's real clock.
 */
#include "video/timer.h"

#include "support/sdl_support.h"
#include "support/test_clock.h"

#include <vector>

namespace {

class TimerTest : public SdlTest {};

TEST_F(TimerTest, SameMillisecondPausesAndCountsOne) {
    test_clock_install(500);
    timer_reset();
    EXPECT_EQ(timer_elapsed(), 1u);
    EXPECT_EQ(timer_ticks, 500u); // the count read, not the one after the pause
    EXPECT_EQ(test_clock.pauses, std::vector<Uint32>{1});
    EXPECT_EQ(test_clock.now, 501u);
}

TEST_F(TimerTest, GapOf40MillisecondsCounts40) {
    timer_reset();
    timer_delay(40);
    EXPECT_EQ(timer_elapsed(), 40u);
    timer_delay(TIMER_FRAME_PAUSE_MS);
    // Not 40 more: the previous timer_elapsed() call restarted the gap.
    EXPECT_EQ(timer_elapsed(), TIMER_FRAME_PAUSE_MS);
    EXPECT_EQ(test_clock.pauses, (std::vector<Uint32>{40, TIMER_FRAME_PAUSE_MS}));
}

TEST_F(TimerTest, DifferenceIsRightAcrossTheCounterWrap) {
    // Starts 16 below 2^32, so 32 more wraps to 16, and unsigned 16 - 0xFFFFFFF0 is still 32.
    test_clock_install(0xFFFFFFF0u);
    timer_reset();
    timer_delay(32);
    EXPECT_EQ(timer_now(), 16u);
    EXPECT_EQ(timer_elapsed(), 32u);
    EXPECT_EQ(timer_ticks, 16u);
}

TEST_F(TimerTest, TheProgramRunsOnSdlsClock) {
    // Far from SDL's count early in a run, so a leftover fake clock would break the 1000 bound.
    test_clock_install(0x80000000u);
    test_clock_remove();
    const Uint32 before = SDL_GetTicks();
    EXPECT_LE(timer_now() - before, 1000u);
    test_clock_install();
    EXPECT_EQ(timer_now(), 0u);
}

} // namespace
