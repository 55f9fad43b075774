// The player's input: each SDL event is read once into a plain control
// record, and the menu, the turn loop, the reveal and the key wait act on
// those records alone. Keys and mouse buttons count on release, joystick
// buttons on press; every other event becomes INPUT_NONE.
#pragma once

#include "video/view.h"

#include <SDL/SDL.h>

#include <cstdint>

constexpr int INPUT_NONE = 0;    // an event no loop acts on
constexpr int INPUT_MOTION = 1;  // the pointer moved to (x, y)
constexpr int INPUT_RELEASE = 2; // mouse button `button` released at (x, y)
constexpr int INPUT_KEY = 3;     // key `key` released, typing character `ch`
constexpr int INPUT_JOY = 4;     // joystick button `button` pressed
constexpr int INPUT_QUIT = 5;    // the platform's quit event (window closed, Ctrl-C)

// What a control asks for on any device: a direction, confirm, or back (the
// console's SELECT, a controller's Back). Keys name theirs too, so that the
// board reads one field; the menu keeps to the keys' own symbols.
constexpr int INPUT_CMD_NONE = 0;
constexpr int INPUT_CMD_UP = 1;
constexpr int INPUT_CMD_DOWN = 2;
constexpr int INPUT_CMD_LEFT = 3;
constexpr int INPUT_CMD_RIGHT = 4;
constexpr int INPUT_CMD_CONFIRM = 5;
constexpr int INPUT_CMD_BACK = 6;

// How joystick buttons are numbered: the console's own, or SDL 2's game
// controllers as the compatibility library shows them.
constexpr int INPUT_PAD_CONSOLE = 0;
constexpr int INPUT_PAD_CONTROLLER = 1;

// The platform the events come from, set once at start (input_use).
struct InputPlatform {
    bool compat = false; // SDL 1.2's compatibility library over SDL 2
    int pad = INPUT_PAD_CONSOLE;
    int window_w = 0; // the screen's size, whose centre the library's made-up motion goes to
    int window_h = 0;
    SdlView view{}; // where the screen lies in the window, for pointer positions
};

struct InputControl {
    int kind = INPUT_NONE;
    int x = 0;
    int y = 0;
    int button = 0;
    int key = 0;         // an SDLKey
    std::uint8_t ch = 0; // the low byte of the key's Unicode character
    int command = INPUT_CMD_NONE;
};

// The control one event stands for on the platform, pointer positions in
// game pixels (through the platform's view). The compatibility
// library makes a motion up when it opens the window, wherever the pointer
// is: to the window's centre, moving by nothing. There such a motion becomes
// INPUT_NONE (a player who really stops right at the centre selects with the
// next pixel).
InputControl input_of(const SDL_Event &event, InputPlatform platform = {});

// The platform that input_poll and sdl_wait_key read events of; the view is
// always the current one (sdl_view).
void input_use(InputPlatform platform);
InputPlatform input_platform();

// Takes at most one event from SDL's queue into control; false when the
// queue was empty.
bool input_poll(InputControl *control);
