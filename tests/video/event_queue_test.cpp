/*
 * Checks the program's own event queue, first alone and then behind SDL. The first tests put
 * events in with sdl_event_hold and drain them with sdl_event_take_held, to pin down the order,
 * the merging of pointer motions and the limit on size. The last one sends a flood through SDL and
 * reads it back with input_poll, as controls.
 */
#include "video/event_queue.h"

#include "support/events.h"
#include "support/sdl_support.h"
#include "video/input.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The way moved is set apart from the position, so a test can tell whether a merge adds the ways
// or works them out from the points.
SDL_Event moved(int x, int y, int xrel, int yrel) {
    SDL_Event event = motion_to(x, y);
    event.motion.xrel = static_cast<Sint16>(xrel);
    event.motion.yrel = static_cast<Sint16>(yrel);
    return event;
}

// What the queue hands on, as type letters: m motion, b button, k key, q quit.
std::string taken(SdlEventQueue &queue, std::vector<SDL_Event> *out = nullptr) {
    std::string kinds;
    // Runs until the queue has nothing more to give, so the queue is empty afterwards. An event of
    // a kind not expected shows as '?' and spoils the comparison.
    for (SDL_Event event; sdl_event_take_held(queue, event);) {
        kinds += event.type == SDL_MOUSEMOTION     ? 'm'
                 : event.type == SDL_MOUSEBUTTONUP ? 'b'
                 : event.type == SDL_KEYUP         ? 'k'
                 : event.type == SDL_QUIT          ? 'q'
                                                   : '?';
        if (out)
            out->push_back(event);
    }
    return kinds;
}

// In the second case four events become three: the click parts the first motion from the last two,
// which merge. Merging across it would put the click at the wrong point of the path.
TEST(SdlEventQueue, MergesOnlyAMotionRightAfterAMotionAndKeepsEverythingElseInOrder) {
    struct Case {
        const char *what;
        std::vector<SDL_Event> events;
        const char *kinds;
    };
    const std::array<Case, 5> cases{{
        {"motions in a row", {moved(1, 1, 1, 1), moved(2, 3, 1, 2), moved(5, 4, 3, 1)}, "m"},
        {"a click between motions",
         {moved(1, 1, 1, 1), button_up(1, 1, 1), moved(2, 2, 1, 1), moved(3, 3, 1, 1)},
         "mbm"},
        {"a key, a click and a quit", {key_up(SDLK_a), button_up(1), quit_event()}, "kbq"},
        {"motions after a quit", {quit_event(), moved(1, 1, 1, 1), moved(2, 2, 1, 1)}, "qm"},
        {"nothing", {}, ""},
    }};
    for (const Case &c : cases) {
        SdlEventQueue queue;
        for (const SDL_Event &event : c.events)
            ASSERT_TRUE(sdl_event_hold(queue, event)) << c.what;
        EXPECT_EQ(taken(queue), c.kinds) << c.what;
    }
}

// The ways add up, 2 + 3 + 7 = 12 and -1 - 2 - 3 = -6, while the position is the last event's.
TEST(SdlEventQueue, AMergedMotionIsAtTheLatestPointWithTheWholeWayMoved) {
    SdlEventQueue queue;
    for (const SDL_Event &event : {moved(10, 10, 2, -1), moved(13, 8, 3, -2), moved(20, 5, 7, -3)})
        sdl_event_hold(queue, event);
    std::vector<SDL_Event> out;
    ASSERT_EQ(taken(queue, &out), "m");
    EXPECT_EQ(out[0].motion.x, 20);
    EXPECT_EQ(out[0].motion.y, 5);
    EXPECT_EQ(out[0].motion.xrel, 12);
    EXPECT_EQ(out[0].motion.yrel, -6);
}

TEST(SdlEventQueue, IsBoundedAndRefusesAnEventWhenFullButStillMergesMotions) {
    SdlEventQueue queue;
    // Stops one short of full, so that the motion takes the last place. It must be the newest
    // event held, or the next motion could not merge with it.
    for (std::size_t i = 0; i + 1 < SDL_EVENT_QUEUE_SIZE; ++i)
        ASSERT_TRUE(sdl_event_hold(queue, key_up(SDLK_a)));
    ASSERT_TRUE(sdl_event_hold(queue, moved(1, 1, 1, 1)));
    EXPECT_TRUE(sdl_event_hold(queue, moved(2, 2, 1, 1))) << "merged: takes no room";
    EXPECT_FALSE(sdl_event_hold(queue, key_up(SDLK_b)));
    EXPECT_FALSE(sdl_event_hold(queue, button_up(1)));
    SDL_Event first;
    ASSERT_TRUE(sdl_event_take_held(queue, first));
    EXPECT_TRUE(sdl_event_hold(queue, key_up(SDLK_b))) << "room again";
    // One key was taken and one put in, so the queue is exactly full again; the two refused events
    // left no trace.
    EXPECT_EQ(taken(queue).size(), SDL_EVENT_QUEUE_SIZE);
}

class EventFlood : public SdlTest {};

// Thousands of pointer motions as SDL makes them (a warp of the pointer on
// the dummy driver is one), then a click, a key and a quit: none is lost,
// each comes in its order, one per take.
TEST_F(EventFlood, ThousandsOfMotionsThenAClickAKeyAndAQuitAllArriveInOrder) {
    constexpr int MOTIONS = 3000;
    // The remainders keep the pointer inside the 320 x 240 window and make each point differ from
    // the one before, so each warp is a real move.
    for (int i = 0; i < MOTIONS; ++i)
        SDL_WarpMouse(static_cast<Uint16>(i % 300), static_cast<Uint16>(i % 200));
    SDL_PumpEvents();
    push_events({button_up(1, 40, 50), key_up(SDLK_RETURN), quit_event()});
    std::string kinds;
    int takes = 0;
    // The limit on takes ends the loop even if input_poll never runs dry, so the test fails
    // instead of hanging.
    for (InputControl control; input_poll(&control) && takes < MOTIONS + 10; ++takes)
        kinds += control.kind == INPUT_MOTION    ? 'm'
                 : control.kind == INPUT_RELEASE ? 'b'
                 : control.kind == INPUT_KEY     ? 'k'
                 : control.kind == INPUT_QUIT    ? 'q'
                                                 : '-';
    const std::size_t first_other = kinds.find_first_not_of("m-");
    // Without any other control the tail is empty and the comparison fails, where substr would
    // throw.
    const std::string tail = first_other == std::string::npos ? "" : kinds.substr(first_other);
    EXPECT_EQ(tail, "bkq") << kinds.size() << " taken";
    // Three places are for the click, the key and the quit, which leaves at most two for all 3000
    // motions.
    EXPECT_LE(kinds.size(), 3u + 2u) << "the motions merged into few";
}

} // namespace
