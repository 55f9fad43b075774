/*
 * Turns SDL events, one at a time, into plain control records. input_poll takes an event from the
 * queue, input_platform joins the stored platform to the view of that moment, and input_of fills
 * in the fields that suit the event's type. Pointer positions pass through the view into game
 * pixels, while keys and pad buttons are looked up in small tables for a command. The one variable
 * kept between calls is current_platform, so input_use has to come before polling for its pad
 * numbering to count.
 */
#include "video/input.h"

#include "common/controls.h"
#include "video/event_queue.h"
#include "video/host.h"
#include "video/view.h"

#include <SDL/SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

// The header writes these codes as plain numbers to do without SDL's headers; a difference from
// SDL's own stops the build here.
static_assert(INPUT_BUTTON_LEFT == SDL_BUTTON_LEFT);
static_assert(INPUT_KEY_BACKSPACE == SDLK_BACKSPACE && INPUT_KEY_SPACE == SDLK_SPACE &&
              INPUT_KEY_DELETE == SDLK_DELETE);
// Compared after host_key_code, because the page's SDL numbers the arrows differently.
static_assert(INPUT_KEY_UP == host_key_code(SDLK_UP) &&
              INPUT_KEY_DOWN == host_key_code(SDLK_DOWN) &&
              INPUT_KEY_RIGHT == host_key_code(SDLK_RIGHT) &&
              INPUT_KEY_LEFT == host_key_code(SDLK_LEFT));
static_assert(INPUT_KEY_COUNT == HOST_KEY_LAST);

namespace {

// Its view is never read: input_platform replaces it in the copy it returns.
InputPlatform current_platform;

struct ButtonCommand {
    int button;
    int command;
};

// The console's numbering: the d-pad's four directions, A, B, X and START
// confirm, SELECT goes back.
constexpr std::array<ButtonCommand, 9> CONSOLE_BUTTONS{{{0, INPUT_CMD_UP},
                                                        {2, INPUT_CMD_LEFT},
                                                        {4, INPUT_CMD_DOWN},
                                                        {6, INPUT_CMD_RIGHT},
                                                        {8, INPUT_CMD_CONFIRM},
                                                        {12, INPUT_CMD_CONFIRM},
                                                        {13, INPUT_CMD_CONFIRM},
                                                        {14, INPUT_CMD_CONFIRM},
                                                        {JOY_SELECT, INPUT_CMD_BACK}}};

// SDL 2's game controllers: A and Start confirm, Back goes back, the d-pad moves.
constexpr std::array<ButtonCommand, 7> CONTROLLER_BUTTONS{{{0, INPUT_CMD_CONFIRM},
                                                           {6, INPUT_CMD_CONFIRM},
                                                           {4, INPUT_CMD_BACK},
                                                           {11, INPUT_CMD_UP},
                                                           {12, INPUT_CMD_DOWN},
                                                           {13, INPUT_CMD_LEFT},
                                                           {14, INPUT_CMD_RIGHT}}};

// Searched with codes that host_key_code has already translated, hence INPUT_KEY_ names for the
// arrows; the other keys are ASCII characters, which it passes through unchanged.
constexpr std::array<ButtonCommand, 8> KEYS{{{INPUT_KEY_UP, INPUT_CMD_UP},
                                             {INPUT_KEY_DOWN, INPUT_CMD_DOWN},
                                             {INPUT_KEY_LEFT, INPUT_CMD_LEFT},
                                             {INPUT_KEY_RIGHT, INPUT_CMD_RIGHT},
                                             {SDLK_RETURN, INPUT_CMD_CONFIRM},
                                             {SDLK_SPACE, INPUT_CMD_CONFIRM},
                                             {SDLK_ESCAPE, INPUT_CMD_BACK},
                                             {SDLK_r, INPUT_CMD_RESTART}}};

// The first match wins, and a button without an entry gives INPUT_CMD_NONE.
template <std::size_t N> int command_of(const std::array<ButtonCommand, N> &table, int button) {
    for (const ButtonCommand &entry : table)
        if (entry.button == button)
            return entry.command;
    return INPUT_CMD_NONE;
}

// The same number differs by pad: 6 is right on the console but confirm on a controller. Any pad
// value other than INPUT_PAD_CONTROLLER is read as the console's.
int pad_command(int pad, int button) {
    return pad == INPUT_PAD_CONTROLLER ? command_of(CONTROLLER_BUTTONS, button)
                                       : command_of(CONSOLE_BUTTONS, button);
}

// Expects at in game pixels: with a 320 x 240 screen, only a motion by 0, 0 that lands on 160, 120
// matches.
bool made_up(const SDL_MouseMotionEvent &motion, const InputControl &at,
             const InputPlatform &platform) {
    return platform.compat && motion.xrel == 0 && motion.yrel == 0 &&
           at.x == platform.window_w / 2 && at.y == platform.window_h / 2;
}

void to_game(const InputView &view, InputControl &control) {
    sdl_view_to_game({view.scale, view.x, view.y}, control.x, control.y);
}

} // namespace

void input_use(InputPlatform platform) {
    current_platform = platform;
}

InputPlatform input_platform() {
    InputPlatform platform = current_platform;
    const SdlView &view = sdl_view();
    platform.view = {view.scale, view.x, view.y};
    return platform;
}

// Starts from a blank control, so an event that no case handles comes back as INPUT_NONE with its
// fields at zero.
InputControl input_of(const SDL_Event &event, InputPlatform platform) {
    InputControl control;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        control.x = event.motion.x;
        control.y = event.motion.y;
        // Has to come before made_up, which compares positions in game pixels.
        to_game(platform.view, control);
        // The window's centre is the screen's centre in game pixels.
        if (made_up(event.motion, control, platform))
            control = {};
        else
            control.kind = INPUT_MOTION;
        break;
    case SDL_MOUSEBUTTONUP:
        control.kind = INPUT_RELEASE;
        control.x = event.button.x;
        control.y = event.button.y;
        to_game(platform.view, control);
        control.button = event.button.button;
        break;
    case SDL_KEYUP:
        control.kind = INPUT_KEY;
        control.key = host_key_code(event.key.keysym.sym);
        control.ch = static_cast<std::uint8_t>(event.key.keysym.unicode & 0xFF);
        control.command = command_of(KEYS, control.key);
        break;
    case SDL_JOYBUTTONDOWN:
        control.kind = INPUT_JOY;
        control.button = event.jbutton.button;
        control.command = pad_command(platform.pad, control.button);
        break;
    case SDL_QUIT:
        control.kind = INPUT_QUIT;
        break;
    case SDL_ACTIVEEVENT:
        // The state is a set of bits, so a change of focus alone leaves INPUT_NONE.
        if (event.active.state & SDL_APPACTIVE)
            control.kind = event.active.gain ? INPUT_SHOWN : INPUT_HIDDEN;
        break;
    default:
        break;
    }
    return control;
}

// True means an event was taken, even one that became INPUT_NONE, so a loop that drains the queue
// stops on false and not on the kind. On false, control is left untouched.
bool input_poll(InputControl *control) {
    SDL_Event event;
    if (sdl_event_take(&event) <= 0)
        return false;
    *control = input_of(event, input_platform());
    return true;
}
