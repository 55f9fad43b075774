// The player's input: each SDL event is read once into a plain control
// record, and the menu, the turn loop, the reveal and the key wait act on
// those records alone. Keys and mouse buttons count on release, joystick
// buttons on press; every other event becomes INPUT_NONE.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

constexpr int INPUT_NONE = 0;    // an event no loop acts on
constexpr int INPUT_MOTION = 1;  // the pointer moved to (x, y)
constexpr int INPUT_RELEASE = 2; // mouse button `button` released at (x, y)
constexpr int INPUT_KEY = 3;     // key `key` released, typing character `ch`
constexpr int INPUT_JOY = 4;     // joystick button `button` pressed
constexpr int INPUT_QUIT = 5;    // the platform's quit event (window closed, Ctrl-C)

struct InputControl {
    int kind = INPUT_NONE;
    int x = 0;
    int y = 0;
    int button = 0;
    int key = 0;         // an SDLKey
    std::uint8_t ch = 0; // the low byte of the key's Unicode character
};

// The control one event stands for.
InputControl input_of(const SDL_Event &event);

// Takes at most one event from SDL's queue into control; false when the
// queue was empty.
bool input_poll(InputControl *control);
