// The queue of screen rectangles changed since the last frame. Drawing code
// queues what it changed; the loop that owns the frame calls sdl_refresh once,
// which copies just those areas to the display, or the whole screen once the
// queue has filled up. Static storage: queuing never allocates.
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

// Shows the queued areas (the whole screen for a full queue) and empties the queue.
void sdl_refresh();

// Shows one area of sdl_screen at once; four zeros mean the whole screen.
void sdl_update_rect(int x, int y, int w, int h);
