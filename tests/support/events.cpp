/*
 * Builds SDL events by hand, so that input can be made without a device. Every event starts
 * zeroed, so a field that is not set, such as the device index, reads 0. Key and mouse button
 * events go through two shared helpers that derive the pressed state from the type; push_events
 * then queues finished events.
 */
#include "support/events.h"

#include "common/controls.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Any type other than SDL_KEYUP counts as pressed, so type and state agree.
SDL_Event key(Uint8 type, SDLKey sym, Uint16 unicode) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYUP ? SDL_RELEASED : SDL_PRESSED;
    event.key.keysym.sym = sym;
    event.key.keysym.unicode = unicode;
    return event;
}

// The coordinates are stored unsigned in 16 bits: an x of -1 becomes 65535.
SDL_Event button(Uint8 type, Uint8 which, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.state = type == SDL_MOUSEBUTTONUP ? SDL_RELEASED : SDL_PRESSED;
    event.button.button = which;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    return event;
}

} // namespace

SDL_Event key_up(SDLKey sym, Uint16 unicode) {
    return key(SDL_KEYUP, sym, unicode);
}

SDL_Event key_down(SDLKey sym, Uint16 unicode) {
    return key(SDL_KEYDOWN, sym, unicode);
}

SDL_Event button_up(Uint8 which, int x, int y) {
    return button(SDL_MOUSEBUTTONUP, which, x, y);
}

SDL_Event button_down(Uint8 which, int x, int y) {
    return button(SDL_MOUSEBUTTONDOWN, which, x, y);
}

SDL_Event motion_to(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    event.motion.xrel = 1; // the pointer moved, as in every motion the player makes
    return event;
}

SDL_Event joy_button(Uint8 which) {
    SDL_Event event{};
    event.type = SDL_JOYBUTTONDOWN;
    event.jbutton.type = SDL_JOYBUTTONDOWN;
    event.jbutton.state = SDL_PRESSED;
    event.jbutton.button = which;
    return event;
}

SDL_Event joy_select() {
    return joy_button(JOY_SELECT);
}

SDL_Event quit_event() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

SDL_Event window_active(Uint8 gain, Uint8 state) {
    SDL_Event event{};
    event.type = SDL_ACTIVEEVENT;
    event.active.gain = gain;
    event.active.state = state;
    return event;
}

// The list's elements are const and SDL_PushEvent takes a plain pointer, hence the copy. A refused
// event ends the function, leaving the later ones unqueued.
void push_events(std::initializer_list<SDL_Event> events) {
    for (SDL_Event event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 0) << "event type " << int{event.type};
}
