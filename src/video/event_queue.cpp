#include "video/event_queue.h"

#include "video/host.h"

#include <atomic>

namespace {

SdlEventQueue program_queue;

// Once an event has stayed in SDL's queue (the program's being full), every
// later one follows it there until that queue is empty, so that none
// overtakes another.
std::atomic<bool> spilling{false};

// A quit arrives through the filter in a signal handler on the classic
// library (Ctrl-C), so it is kept aside in two lock-free values, with the
// count of events held before it, and handed on in its place.
std::atomic<bool> quit_held{false};
std::atomic<std::uint32_t> quit_after{0};

bool is_motion(const SDL_Event &event) {
    return event.type == SDL_MOUSEMOTION;
}

// SDL's event filter: 0 takes the event into the program's queue.
int hold_event(const SDL_Event *event) {
    if (spilling.load())
        return 1;
    if (event->type == SDL_QUIT) {
        if (!quit_held.load()) {
            quit_after.store(program_queue.held);
            quit_held.store(true);
        }
        return 0;
    }
    // A motion after a quit is never merged into one before it.
    const bool right_after_quit = quit_held.load() && quit_after.load() == program_queue.held;
    if (sdl_event_hold(program_queue, *event, !right_after_quit))
        return 0;
    spilling.store(true);
    return 1;
}

} // namespace

bool sdl_event_hold(SdlEventQueue &queue, const SDL_Event &event, bool may_merge) {
    const std::uint32_t count = queue.held - queue.taken;
    if (may_merge && is_motion(event) && count > 0) {
        SDL_Event &last = queue.events[(queue.held - 1) % SDL_EVENT_QUEUE_SIZE];
        if (is_motion(last)) {
            // The later position with the way moved from the earlier one.
            const int xrel = last.motion.xrel + event.motion.xrel;
            const int yrel = last.motion.yrel + event.motion.yrel;
            last = event;
            last.motion.xrel = static_cast<Sint16>(xrel);
            last.motion.yrel = static_cast<Sint16>(yrel);
            return true;
        }
    }
    if (count == SDL_EVENT_QUEUE_SIZE)
        return false;
    queue.events[queue.held % SDL_EVENT_QUEUE_SIZE] = event;
    ++queue.held;
    return true;
}

bool sdl_event_take_held(SdlEventQueue &queue, SDL_Event &event) {
    if (queue.held == queue.taken)
        return false;
    event = queue.events[queue.taken % SDL_EVENT_QUEUE_SIZE];
    ++queue.taken;
    return true;
}

void sdl_events_start() {
    program_queue = SdlEventQueue{};
    spilling.store(false);
    quit_held.store(false);
    host_set_event_filter(hold_event);
}

int sdl_event_take(SDL_Event *event) {
    SDL_PumpEvents();
    if (quit_held.load() && quit_after.load() == program_queue.taken) {
        quit_held.store(false);
        *event = SDL_Event{};
        event->type = SDL_QUIT;
        return 1;
    }
    if (sdl_event_take_held(program_queue, *event))
        return 1;
    const int got = SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_ALLEVENTS);
    if (got == 0)
        spilling.store(false);
    return got;
}
