#include "video/input.h"

InputControl input_of(const SDL_Event &event) {
    InputControl control;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        control.kind = INPUT_MOTION;
        control.x = event.motion.x;
        control.y = event.motion.y;
        break;
    case SDL_MOUSEBUTTONUP:
        control.kind = INPUT_RELEASE;
        control.x = event.button.x;
        control.y = event.button.y;
        control.button = event.button.button;
        break;
    case SDL_KEYUP:
        control.kind = INPUT_KEY;
        control.key = event.key.keysym.sym;
        control.ch = static_cast<std::uint8_t>(event.key.keysym.unicode & 0xFF);
        break;
    case SDL_JOYBUTTONDOWN:
        control.kind = INPUT_JOY;
        control.button = event.jbutton.button;
        break;
    case SDL_QUIT:
        control.kind = INPUT_QUIT;
        break;
    default:
        break;
    }
    return control;
}

bool input_poll(InputControl *control) {
    SDL_Event event;
    if (!SDL_PollEvent(&event))
        return false;
    *control = input_of(event);
    return true;
}
