/*
 * Drives the timer from the global test_clock, whose time moves only when something pauses. A
 * pause adds its length to now, records it in pauses and then calls on_pause, so the callback
 * already sees the new time. test_clock_feed chains itself onto that callback to deliver scripted
 * events and to end a run that lasts too long.
 */
#include "support/test_clock.h"

#include "support/events.h"
#include "video/timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

TestClock test_clock;

namespace {

Uint32 test_ticks() {
    return test_clock.now;
}

void test_delay(Uint32 ms) {
    test_clock.now += ms;
    test_clock.pauses.push_back(ms);
    if (test_clock.on_pause)
        test_clock.on_pause();
}

} // namespace

void test_clock_install(Uint32 start_ms) {
    // Assigning a new TestClock also drops the pauses and the callback of an earlier run.
    test_clock = TestClock{};
    test_clock.now = start_ms;
    timer_use_clock({test_ticks, test_delay});
}

void test_clock_remove() {
    timer_use_clock(TIMER_SDL_CLOCK);
    test_clock = TestClock{};
}

int test_clock_pauses_of(Uint32 ms) {
    return static_cast<int>(std::count(test_clock.pauses.begin(), test_clock.pauses.end(), ms));
}

void test_clock_feed(std::vector<TimedEvent> script, Uint32 limit_ms) {
    std::stable_sort(script.begin(), script.end(),
                     [](const TimedEvent &a, const TimedEvent &b) { return a.at_ms < b.at_ms; });
    auto push_due = [script = std::move(script), next = std::size_t{0}]() mutable {
        for (; next < script.size() && script[next].at_ms <= test_clock.now; ++next)
            SDL_PushEvent(&script[next].event);
    };
    // This call comes before push_due is copied into the callback below, so the copy starts past
    // the events already sent.
    push_due();
    bool over = false;
    test_clock.on_pause = [push_due, watch = test_clock.on_pause, over, limit_ms]() mutable {
        push_due();
        if (watch)
            watch();
        if (test_clock.now < limit_ms)
            return;
        if (!over)
            ADD_FAILURE() << "the run was still going at " << limit_ms << " ms";
        // Keeps the failure to one report, although the quit event goes out at each later pause.
        over = true;
        // Even a quit event ignored: end the process rather than hang.
        if (test_clock.now - limit_ms > limit_ms) {
            std::fprintf(stderr, "the run ignores quit events; giving up\n");
            std::abort();
        }
        SDL_Event quit = quit_event();
        SDL_PushEvent(&quit);
    };
}
