#include "video/input.h"

#include "support/events.h"
#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(InputOf, ReleasesOfKeysAndButtonsPressesOfTheJoystickMotionAndQuit) {
    struct Case {
        const char *what;
        SDL_Event event;
        InputControl control;
    };
    const std::array<Case, 10> cases{{
        {"motion", motion_to(100, 60), {INPUT_MOTION, 100, 60, 0, 0, 0}},
        {"button released", button_up(3, 7, 9), {INPUT_RELEASE, 7, 9, 3, 0, 0}},
        {"button pressed", button_down(1, 7, 9), {}},
        {"key released", key_up(SDLK_a, 'a'), {INPUT_KEY, 0, 0, 0, SDLK_a, 'a'}},
        {"key released, its character's low byte",
         key_up(SDLK_a, 0x1E9E),
         {INPUT_KEY, 0, 0, 0, SDLK_a, 0x9E}},
        {"key pressed", key_down(SDLK_a, 'a'), {}},
        {"joystick button pressed", joy_button(12), {INPUT_JOY, 0, 0, 12, 0, 0}},
        {"SELECT pressed", joy_select(), {INPUT_JOY, 0, 0, 9, 0, 0}},
        {"quit", quit_event(), {INPUT_QUIT, 0, 0, 0, 0, 0}},
        {"another event", SDL_Event{SDL_ACTIVEEVENT}, {}},
    }};
    for (const Case &c : cases) {
        const InputControl got = input_of(c.event);
        EXPECT_EQ(got.kind, c.control.kind) << c.what;
        EXPECT_EQ(got.x, c.control.x) << c.what;
        EXPECT_EQ(got.y, c.control.y) << c.what;
        EXPECT_EQ(got.button, c.control.button) << c.what;
        EXPECT_EQ(got.key, c.control.key) << c.what;
        EXPECT_EQ(got.ch, c.control.ch) << c.what;
    }
}

class InputPollTest : public SdlTest {};

TEST_F(InputPollTest, TakesOneEventAtATimeAndSaysWhenTheQueueIsEmpty) {
    push_events({key_down(SDLK_a), button_up(1, 4, 5)});
    InputControl control;
    ASSERT_TRUE(input_poll(&control));
    EXPECT_EQ(control.kind, INPUT_NONE); // taken all the same: one event a frame
    ASSERT_TRUE(input_poll(&control));
    EXPECT_EQ(control.kind, INPUT_RELEASE);
    EXPECT_FALSE(input_poll(&control));
}

} // namespace
