// The queue of screen rectangles changed since the last frame. Drawing code
// queues what it changed; the loop that owns the frame calls sdl_refresh once,
// which copies just those areas to the display, or the whole screen once the
// queue has filled up. Where a push costs the whole screen's work, the queue
// paces its pushes and shows what it held back at the next pause that is due.
// Static storage: queuing never allocates.
#pragma once

#include <SDL/SDL.h>

#include <array>

constexpr int SDL_RECT_CAPACITY = 200;

extern std::array<SDL_Rect, SDL_RECT_CAPACITY> sdl_rects;
extern int sdl_rect_count;

// Clips an area to a screen of screen_w x screen_h; false when nothing is left.
bool sdl_clip_rect(int &x, int &y, int &w, int &h, int screen_w, int screen_h);

// Queues an area of sdl_screen, clipped to it; dropped when the queue is full
// or nothing is left after clipping.
void sdl_add_rect(int x, int y, int w, int h);

// Shows the queued areas (the whole screen for a full queue) and empties the
// queue; with a push interval, only once the interval since the last push has
// passed, and otherwise holds them back in the queue.
void sdl_refresh();

// The shortest time between two pushes of the queue, on the timer's clock; 0,
// the default, pushes at every sdl_refresh. With an interval, every pause
// (timer_delay) first pushes what was held back once it is due, so that a
// change reaches the display within the interval even when no frame refreshes
// again. What was held back is pushed before the interval changes.
void sdl_set_push_interval(Uint32 ms);
Uint32 sdl_push_interval();

// Shows one area of sdl_screen at once; four zeros mean the whole screen.
void sdl_update_rect(int x, int y, int w, int h);
