// SDL events as the platform delivers them, for tests to push or hand over.
#pragma once

#include <SDL/SDL.h>

#include <initializer_list>

SDL_Event key_up(SDLKey sym, Uint16 unicode = 0);
SDL_Event key_down(SDLKey sym, Uint16 unicode = 0);
SDL_Event button_up(Uint8 button, int x = 0, int y = 0);
SDL_Event button_down(Uint8 button, int x = 0, int y = 0);
SDL_Event motion_to(int x, int y);
SDL_Event joy_button(Uint8 button); // pressed
SDL_Event joy_select();             // the console's SELECT pressed
SDL_Event quit_event();
// The window minimised or hidden (gain 0) or shown again (gain 1), for the
// states given: SDL_APPACTIVE, or SDL_APPINPUTFOCUS for the keyboard's focus alone.
SDL_Event window_active(Uint8 gain, Uint8 state = SDL_APPACTIVE);

// Puts the events into SDL's queue in order; fails the test if one is refused.
void push_events(std::initializer_list<SDL_Event> events);
