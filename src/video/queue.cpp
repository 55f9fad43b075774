/*
 * Gathers changed screen areas and pushes them to the display in batches. sdl_add_rect clips and
 * stores an area; sdl_refresh sends the batch once it is due, and until then later areas join it.
 * sdl_update_rect goes round the queue. Adding an area reads sdl_screen's size, so the screen must
 * exist first.
 */
#include "video/queue.h"

#include "video/screen.h"
#include "video/timer.h"
#include "video/view.h"

#include <array>
#include <cstdint>

std::array<SDL_Rect, SDL_RECT_CAPACITY> sdl_rects{};
int sdl_rect_count = 0;

namespace {

Uint32 push_interval_ms = 0;
Uint32 last_push_ms = 0;
bool pushed = false; // since the interval was set

void push_queue() {
    // A full queue may have dropped areas, so only the whole screen is sure to cover them.
    if (sdl_rect_count == SDL_RECT_CAPACITY)
        sdl_view_show_area(0, 0, sdl_screen->w, sdl_screen->h);
    else
        sdl_view_show(sdl_rect_count, sdl_rects.data());
    sdl_rect_count = 0;
    last_push_ms = timer_now();
    pushed = true;
}

// With an interval of 15, a last push at 0xFFFFFFFA is due again at 9.
bool push_due() {
    // Unsigned: right across the clock's wrap.
    return push_interval_ms == 0 || !pushed || timer_now() - last_push_ms >= push_interval_ms;
}

} // namespace

// The arguments change only on true.
bool sdl_clip_rect(int &x, int &y, int &w, int &h, int screen_w, int screen_h) {
    // Wide arithmetic: callers may pass any int, and the sums must not overflow.
    std::int64_t left = x, top = y, width = w, height = h;
    // An x of -5 with width 20 becomes 0 with width 15.
    if (left < 0) {
        width += left;
        left = 0;
    }
    if (top < 0) {
        height += top;
        top = 0;
    }
    if (left + width > screen_w)
        width = screen_w - left;
    if (top + height > screen_h)
        height = screen_h - top;
    if (width <= 0 || height <= 0)
        return false;
    x = static_cast<int>(left);
    y = static_cast<int>(top);
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

void sdl_add_rect(int x, int y, int w, int h) {
    if (sdl_rect_count == SDL_RECT_CAPACITY)
        return;
    if (!sdl_clip_rect(x, y, w, h, sdl_screen->w, sdl_screen->h))
        return;
    sdl_rects[sdl_rect_count] = {static_cast<Sint16>(x), static_cast<Sint16>(y),
                                 static_cast<Uint16>(w), static_cast<Uint16>(h)};
    ++sdl_rect_count;
}

void sdl_refresh() {
    if (sdl_rect_count > 0 && push_due())
        push_queue();
}

void sdl_set_push_interval(Uint32 ms) {
    // Pushed without asking push_due, whatever the old interval had left to run.
    if (push_interval_ms != 0 && sdl_rect_count > 0)
        push_queue();
    push_interval_ms = ms;
    pushed = false;
    timer_before_pause(ms != 0 ? sdl_refresh : nullptr);
}

Uint32 sdl_push_interval() {
    return push_interval_ms;
}

// Four zeros are passed on before clipping, which would reject them as empty.
void sdl_update_rect(int x, int y, int w, int h) {
    if (x == 0 && y == 0 && w == 0 && h == 0) {
        sdl_view_show_area(0, 0, 0, 0);
        return;
    }
    // SDL does not check an area that starts left of or above the screen.
    if (sdl_clip_rect(x, y, w, h, sdl_screen->w, sdl_screen->h))
        sdl_view_show_area(x, y, w, h);
}
