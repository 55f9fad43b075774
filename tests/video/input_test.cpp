/*
 * Feeds hand-made SDL events to the input code and compares the InputControl that comes out.
 * input_of() is tested as a plain translation from an event and a platform, with tables of cases
 * and no fixture. input_poll() is tested on queued events with SdlTest's set-up, where the
 * platform comes from an earlier input_use() call. That setting outlives the call, so the test
 * that changes it puts the default back.
 */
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
    // An empty control, {}, is the INPUT_NONE result, which mouse and key presses give because
    // their release is what counts. A character is cut to its low byte, so 0x1E9E arrives as 0x9E.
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
        // No platform is passed here, and the command is left to the next test.
        const InputControl got = input_of(c.event);
        EXPECT_EQ(got.kind, c.control.kind) << c.what;
        EXPECT_EQ(got.x, c.control.x) << c.what;
        EXPECT_EQ(got.y, c.control.y) << c.what;
        EXPECT_EQ(got.button, c.control.button) << c.what;
        EXPECT_EQ(got.key, c.control.key) << c.what;
        EXPECT_EQ(got.ch, c.control.ch) << c.what;
    }
}

TEST(InputOf, KeysAndBothPadNumberingsNameTheirCommands) {
    constexpr InputPlatform console{false, INPUT_PAD_CONSOLE};
    constexpr InputPlatform controller{true, INPUT_PAD_CONTROLLER};
    struct Case {
        const char *what;
        SDL_Event event;
        InputPlatform platform;
        int command;
    };
    // The same button number means different commands on the two pads: 4 is Down on the console
    // and Back on the controller, 12 is Confirm on the one and Down on the other. Space is tried
    // with the controller platform to show that keys work there too.
    const std::array<Case, 28> cases{{
        {"Up", key_up(SDLK_UP), console, INPUT_CMD_UP},
        {"Down", key_up(SDLK_DOWN), console, INPUT_CMD_DOWN},
        {"Left", key_up(SDLK_LEFT), console, INPUT_CMD_LEFT},
        {"Right", key_up(SDLK_RIGHT), console, INPUT_CMD_RIGHT},
        {"Return", key_up(SDLK_RETURN), console, INPUT_CMD_CONFIRM},
        {"Space", key_up(SDLK_SPACE), controller, INPUT_CMD_CONFIRM},
        {"Escape", key_up(SDLK_ESCAPE), console, INPUT_CMD_BACK},
        {"r", key_up(SDLK_r), console, INPUT_CMD_RESTART},
        {"another letter", key_up(SDLK_a, 'a'), console, INPUT_CMD_NONE},
        {"console up", joy_button(0), console, INPUT_CMD_UP},
        {"console left", joy_button(2), console, INPUT_CMD_LEFT},
        {"console down", joy_button(4), console, INPUT_CMD_DOWN},
        {"console right", joy_button(6), console, INPUT_CMD_RIGHT},
        {"console START", joy_button(8), console, INPUT_CMD_CONFIRM},
        {"console A", joy_button(12), console, INPUT_CMD_CONFIRM},
        {"console B", joy_button(13), console, INPUT_CMD_CONFIRM},
        {"console X", joy_button(14), console, INPUT_CMD_CONFIRM},
        {"console SELECT", joy_select(), console, INPUT_CMD_BACK},
        {"console 1, a diagonal", joy_button(1), console, INPUT_CMD_NONE},
        {"controller A", joy_button(0), controller, INPUT_CMD_CONFIRM},
        {"controller Start", joy_button(6), controller, INPUT_CMD_CONFIRM},
        {"controller Back", joy_button(4), controller, INPUT_CMD_BACK},
        {"controller d-pad up", joy_button(11), controller, INPUT_CMD_UP},
        {"controller d-pad down", joy_button(12), controller, INPUT_CMD_DOWN},
        {"controller d-pad left", joy_button(13), controller, INPUT_CMD_LEFT},
        {"controller d-pad right", joy_button(14), controller, INPUT_CMD_RIGHT},
        {"controller left shoulder", joy_button(9), controller, INPUT_CMD_NONE},
        {"controller B", joy_button(1), controller, INPUT_CMD_NONE},
    }};
    for (const Case &c : cases)
        EXPECT_EQ(input_of(c.event, c.platform).command, c.command) << c.what;
}

TEST(InputOf, OnTheCompatibilityLibraryTheMotionItMakesUpIsDropped) {
    // The window is 320 x 240, so its centre is (160, 120), the place where a motion without
    // movement is dropped.
    constexpr InputPlatform compat{true, INPUT_PAD_CONSOLE, 320, 240};
    auto still_at = [](int x, int y) {
        SDL_Event event = motion_to(x, y);
        // Both relative parts are zero in a made-up motion; the position alone does not decide.
        event.motion.xrel = event.motion.yrel = 0;
        return event;
    };
    SDL_Event down = still_at(160, 120);
    // A movement of one pixel along one axis is enough to make a motion at the centre count.
    down.motion.yrel = -1;
    EXPECT_EQ(input_of(still_at(160, 120), compat).kind, INPUT_NONE);
    EXPECT_EQ(input_of(down, compat).kind, INPUT_MOTION);
    EXPECT_EQ(input_of(motion_to(160, 120), compat).kind, INPUT_MOTION);
    // Entering the window elsewhere can move by nothing too: that one counts.
    EXPECT_EQ(input_of(still_at(160, 163), compat).kind, INPUT_MOTION);
    // The classic library makes no motion up: every one counts there.
    EXPECT_EQ(input_of(still_at(160, 120), {false, INPUT_PAD_CONSOLE, 320, 240}).kind,
              INPUT_MOTION);
}

// Gives the polling tests a suite name of their own; the set-up is SdlTest's, unchanged.
class InputPollTest : public SdlTest {};

TEST_F(InputPollTest, TakesOneEventAtATimeAndSaysWhenTheQueueIsEmpty) {
    push_events({key_down(SDLK_a), button_up(1, 4, 5)});
    InputControl control;
    ASSERT_TRUE(input_poll(&control));
    EXPECT_EQ(control.kind, INPUT_NONE); // taken all the same: one event a frame
    ASSERT_TRUE(input_poll(&control));
    EXPECT_EQ(control.kind, INPUT_RELEASE);
    // False means an empty queue, not an event without use: that one gave true with INPUT_NONE
    // above.
    EXPECT_FALSE(input_poll(&control));
}

TEST_F(InputPollTest, ReadsThePlatformItWasGiven) {
    input_use({true, INPUT_PAD_CONTROLLER});
    push_events({joy_button(4)});
    InputControl control;
    ASSERT_TRUE(input_poll(&control));
    EXPECT_EQ(control.command, INPUT_CMD_BACK);
    // Back to the default platform, under which button 4 is Down as on the console; later tests
    // would otherwise inherit the controller.
    input_use({});
    push_events({joy_button(4)});
    ASSERT_TRUE(input_poll(&control));
    EXPECT_EQ(control.command, INPUT_CMD_DOWN);
}

} // namespace
