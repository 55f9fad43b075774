// The program's own queue of SDL events. SDL 1.2 keeps 128 events and drops
// whatever arrives while they are full; a flood of pointer motions (a few
// thousand within one 5 ms frame) would then cost a key, a click or the
// window's close behind them. Every event SDL takes in is therefore handed to
// this queue as it arrives (SDL's event filter), where a motion replaces the
// motion right before it, which it supersedes; nothing else is merged or
// dropped. The queue is bounded: when it is full, events stay in SDL's own
// queue, in their order, until that is empty again.
#pragma once

#include <SDL/SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t SDL_EVENT_QUEUE_SIZE = 1024;

// The held events, oldest first, as a ring: held counts all events ever
// held, taken all ever handed on.
struct SdlEventQueue {
    std::array<SDL_Event, SDL_EVENT_QUEUE_SIZE> events{};
    std::uint32_t held = 0;
    std::uint32_t taken = 0;
};

// Holds event at the end of the queue, merged into a motion right before it
// when it is one and may_merge; false when the queue is full.
bool sdl_event_hold(SdlEventQueue &queue, const SDL_Event &event, bool may_merge = true);

// Takes the oldest held event; false when none is held.
bool sdl_event_take_held(SdlEventQueue &queue, SDL_Event &event);

// Empties the program's queue and has SDL hand it every event from now on;
// called once SDL has started.
void sdl_events_start();

// Takes the next event, the program's queue first and then SDL's: 1 when
// there was one, 0 when there was none, -1 when SDL's queue fails.
int sdl_event_take(SDL_Event *event);
