// The player's input: each SDL event is read once into a plain control
// record, and the menu, the turn loop, the reveal and the key wait act on
// those records alone. Keys and mouse buttons count on release, joystick
// buttons on press; every other event becomes INPUT_NONE. This header names
// no SDL type but the event that input_of reads, so that the game's rules
// and the menus take controls without SDL's headers.
#pragma once

#include <cstdint>

union SDL_Event;

constexpr int INPUT_NONE = 0;    // an event no loop acts on
constexpr int INPUT_MOTION = 1;  // the pointer moved to (x, y)
constexpr int INPUT_RELEASE = 2; // mouse button `button` released at (x, y)
constexpr int INPUT_KEY = 3;     // key `key` released, typing character `ch`
constexpr int INPUT_JOY = 4;     // joystick button `button` pressed
constexpr int INPUT_QUIT = 5;    // the platform's quit event (window closed, Ctrl-C)
constexpr int INPUT_HIDDEN = 6;  // the window was minimised or hidden (not a loss of focus)
constexpr int INPUT_SHOWN = 7;   // the window is shown again

// What a control asks for on any device: a direction, confirm, back (the
// console's SELECT, a controller's Back, Escape) or a new board ('r'). Keys
// name theirs too, so that the game reads one field; the menu's editing
// keeps to the keys' own codes.
constexpr int INPUT_CMD_NONE = 0;
constexpr int INPUT_CMD_UP = 1;
constexpr int INPUT_CMD_DOWN = 2;
constexpr int INPUT_CMD_LEFT = 3;
constexpr int INPUT_CMD_RIGHT = 4;
constexpr int INPUT_CMD_CONFIRM = 5;
constexpr int INPUT_CMD_BACK = 6;
constexpr int INPUT_CMD_RESTART = 7;

// A direction or confirm: what moves a cursor, or acts where it stands.
constexpr bool input_moves_or_confirms(int command) {
    return command >= INPUT_CMD_UP && command <= INPUT_CMD_CONFIRM;
}

// The mouse button that turns cards and steps menu values forward.
constexpr int INPUT_BUTTON_LEFT = 1;

// Key codes as the platform numbers them, for the menu's key and text
// entries: a printable key is its ASCII character.
constexpr int INPUT_KEY_BACKSPACE = 8;
constexpr int INPUT_KEY_SPACE = 32;
constexpr int INPUT_KEY_DELETE = 127;
constexpr int INPUT_KEY_UP = 273;
constexpr int INPUT_KEY_DOWN = 274;
constexpr int INPUT_KEY_RIGHT = 275;
constexpr int INPUT_KEY_LEFT = 276;
constexpr int INPUT_KEY_COUNT = 323; // every key code is below it

// How joystick buttons are numbered: the console's own, or SDL 2's game
// controllers as the compatibility library shows them.
constexpr int INPUT_PAD_CONSOLE = 0;
constexpr int INPUT_PAD_CONTROLLER = 1;

// Where the game's screen lies in the window (as sdl_view has it): pointer
// positions come back through it in game pixels.
struct InputView {
    int scale = 1;
    int x = 0;
    int y = 0;
};

// The platform the events come from, set once at start (input_use).
struct InputPlatform {
    bool compat = false; // SDL 1.2's compatibility library over SDL 2
    int pad = INPUT_PAD_CONSOLE;
    int window_w = 0; // the screen's size, whose centre the library's made-up motion goes to
    int window_h = 0;
    InputView view{}; // where the screen lies in the window, for pointer positions
};

struct InputControl {
    int kind = INPUT_NONE;
    int x = 0;
    int y = 0;
    int button = 0;
    int key = 0;         // the key's code (INPUT_KEY_ and ASCII)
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
