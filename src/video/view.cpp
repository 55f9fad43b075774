/*
 * Sets a video mode and keeps the window, the view and the surface that pictures are drawn into in
 * step with it. Where a plan scales, sdl_screen points at a separate surface, and sdl_view_show
 * clips each area of it, repeats its pixels into the window and has SDL update the rectangles this
 * gives; otherwise sdl_screen is the window and the areas go straight to SDL. Whether
 * scaled_screen is null decides between the two paths. The planning and fitting functions work on
 * their arguments alone, so they need no mode, but sdl_view_set_mode must have succeeded before
 * anything is shown.
 */
#include "video/view.h"

#include "video/host.h"
#include "video/libsettings.h"
#include "video/queue.h"
#include "video/screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

SdlScaling current_scaling;
SdlView current_view;
// SDL owns this surface and frees it itself, so the code here just drops or replaces the pointer.
SDL_Surface *window = nullptr;
// The screen surface every picture is drawn into while the program scales;
// null at factor 1, where the window is the screen.
SDL_Surface *scaled_screen = nullptr;

// Whole factor at which a screen fits a size each way; 0 when it does not.
int fitting_scale(int room_w, int room_h, int w, int h) {
    // An unknown desktop (0 x 0) ends here as no fit, and the divisions below never meet a zero
    // divisor.
    if (room_w <= 0 || room_h <= 0 || w <= 0 || h <= 0)
        return 0;
    // The tighter direction decides: 1366 x 768 holds 320 x 240 min(4, 3) = 3 times.
    return std::min(room_w / w, room_h / h);
}

// C++ division rounds towards zero, so a negative value with a remainder is lowered by one: -1 by
// 3 gives -1, not 0, while -3 by 3 stays -1. The divisor must be positive.
int floor_div(int value, int divisor) {
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

template <typename Pixel> void scale_line(const Uint8 *from, Uint8 *to, int count, int scale) {
    const auto *source = reinterpret_cast<const Pixel *>(from);
    auto *target = reinterpret_cast<Pixel *>(to);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < scale; ++j)
            *target++ = source[i];
}

// For pixels of 1 or 3 bytes, which no integer type fits.
void scale_line_bytes(const Uint8 *from, Uint8 *to, int count, int scale, int bytes) {
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < scale; ++j) {
            std::memcpy(to, from + i * bytes, static_cast<std::size_t>(bytes));
            to += bytes;
        }
}

void free_scaled_screen() {
    ssur_free(scaled_screen);
}

// Pixels are copied to the window without conversion, so depth and masks have to agree; they are
// compared by value because equal layouts may sit in different format structures.
bool same_format(const SDL_Surface *a, const SDL_Surface *b) {
    const SDL_PixelFormat *fa = a->format, *fb = b->format;
    return fa->BitsPerPixel == fb->BitsPerPixel && fa->Rmask == fb->Rmask &&
           fa->Gmask == fb->Gmask && fa->Bmask == fb->Bmask && fa->Amask == fb->Amask;
}

// The screen surface of the window's format; the one in use stays, with its
// picture, when its size and format still fit.
void make_scaled_screen(int width, int height) {
    if (scaled_screen && scaled_screen->w == width && scaled_screen->h == height &&
        same_format(scaled_screen, window))
        return;
    free_scaled_screen();
    scaled_screen = ssur_create(width, height, 0);
    // Pictures are copied out of the screen too (the fades' snapshot): its
    // black is drawn.
    host_set_key(scaled_screen, false, 0);
}

void clear_window() {
    SDL_FillRect(window, nullptr, 0);
    SDL_UpdateRect(window, 0, 0, 0, 0);
}

// Writes straight into the window's pixels, so the caller holds the window's lock where SDL asks
// for one.
void scale_into_window(const SDL_Rect &area) {
    sdl_view_scale_pixels(static_cast<const Uint8 *>(scaled_screen->pixels), scaled_screen->pitch,
                          static_cast<Uint8 *>(window->pixels), window->pitch,
                          window->format->BytesPerPixel, current_view, area);
}

} // namespace

int sdl_scale_of(const char *text) {
    // Demanding a first digit of 1 to 9 turns away what strtol would let pass: " 3", "+3" and "03"
    // all give 0.
    if (!text || *text < '1' || *text > '9')
        return 0;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text left after the number ("4x", "2.5") gives 0, and so does 17. A number too long for long
    // comes back as LONG_MAX and fails the same bound.
    return (*end == '\0' && value <= SDL_SCALE_MAX) ? static_cast<int>(value) : 0;
}

SdlWindowSize sdl_window_size_of(const char *text) {
    if (!text || !*text)
        return SDL_WINDOW_SIZE_SCALED;
    return std::strcmp(text, "desktop") == 0 ? SDL_WINDOW_SIZE_DESKTOP : SDL_WINDOW_SIZE_UNKNOWN;
}

int sdl_window_scale(const SdlScaling &scaling, int width, int height) {
    if (scaling.chosen > 0)
        return scaling.chosen;
    return lib_window_scale(scaling.desktop_w, scaling.desktop_h, width, height);
}

int sdl_library_scale(const SdlScaling &scaling, int width, int height) {
    return scaling.desktop_window ? 1 : sdl_window_scale(scaling, width, height);
}

SdlModePlan sdl_mode_plan(const SdlScaling &scaling, int width, int height, bool fullscreen) {
    // Stays 0 for a desktop that is unknown or smaller than the screen, also after the player's
    // factor has lowered it.
    int desktop_scale = fitting_scale(scaling.desktop_w, scaling.desktop_h, width, height);
    if (scaling.chosen > 0)
        desktop_scale = std::min(desktop_scale, scaling.chosen);
    const SdlModePlan desktop{scaling.desktop_w, scaling.desktop_h, desktop_scale};
    if (scaling.desktop_window) {
        const bool larger = scaling.desktop_w > width || scaling.desktop_h > height;
        return desktop_scale >= 1 && larger ? desktop : SdlModePlan{width, height, 1};
    }
    // On a 640 x 400 desktop a 320 x 240 screen fits min(2, 1) = 1 time, so the plan is 320 x 240
    // itself.
    if (fullscreen)
        return desktop_scale >= 2 ? desktop : SdlModePlan{width, height, 1};
    const int scale = sdl_window_scale(scaling, width, height);
    if (scaling.compat || scale < 2)
        return {width, height, 1};
    return {width * scale, height * scale, scale};
}

// The size counts besides the factor: a 320 x 240 screen in a 400 x 300 desktop window has factor
// 1 but still needs its own surface to be centred.
bool sdl_plan_scales(const SdlModePlan &plan, int width, int height) {
    return plan.scale != 1 || plan.width != width || plan.height != height;
}

SdlView sdl_view_fit(int window_w, int window_h, int screen_w, int screen_h, int most) {
    // The upper bound is raised to 1 because std::clamp needs its bounds in order, and a factor of
    // at least 1 keeps sdl_view_to_game from dividing by zero. A 1366 x 768 window with most = 16
    // gives factor 3 at x = 203, y = 24.
    const int scale =
        std::clamp(fitting_scale(window_w, window_h, screen_w, screen_h), 1, std::max(most, 1));
    return {scale, std::max((window_w - screen_w * scale) / 2, 0),
            std::max((window_h - screen_h * scale) / 2, 0)};
}

void sdl_view_to_game(const SdlView &view, int &x, int &y) {
    x = floor_div(x - view.x, view.scale);
    y = floor_div(y - view.y, view.scale);
}

SDL_Rect sdl_view_rect(const SdlView &view, const SDL_Rect &area) {
    return {static_cast<Sint16>(view.x + area.x * view.scale),
            static_cast<Sint16>(view.y + area.y * view.scale),
            static_cast<Uint16>(area.w * view.scale), static_cast<Uint16>(area.h * view.scale)};
}

void sdl_view_scale_pixels(const Uint8 *screen, int screen_pitch, Uint8 *window_pixels,
                           int window_pitch, int bytes_per_pixel, const SdlView &view,
                           const SDL_Rect &area) {
    const SDL_Rect target = sdl_view_rect(view, area);
    // Counts the picture's bytes, not the pitch, so copying a line leaves the borders beside it
    // alone.
    const auto line_bytes = static_cast<std::size_t>(target.w) * bytes_per_pixel;
    for (int row = 0; row < area.h; ++row) {
        const Uint8 *from = screen + (area.y + row) * screen_pitch + area.x * bytes_per_pixel;
        Uint8 *to = window_pixels + (target.y + row * view.scale) * window_pitch +
                    target.x * bytes_per_pixel;
        if (bytes_per_pixel == 2)
            scale_line<Uint16>(from, to, area.w, view.scale);
        else if (bytes_per_pixel == 4)
            scale_line<Uint32>(from, to, area.w, view.scale);
        else
            scale_line_bytes(from, to, area.w, view.scale, bytes_per_pixel);
        // The other lines of the row are copies of its first.
        for (int line = 1; line < view.scale; ++line)
            std::memcpy(to + line * window_pitch, to, line_bytes);
    }
}

void sdl_use_scaling(const SdlScaling &scaling) {
    current_scaling = scaling;
}

const SdlScaling &sdl_scaling() {
    return current_scaling;
}

const SdlView &sdl_view() {
    return current_view;
}

SDL_Surface *sdl_window() {
    return window;
}

bool sdl_view_set_mode(const SdlModePlan &plan, int width, int height, int depth, Uint32 flags) {
    window = SDL_SetVideoMode(plan.width, plan.height, depth, flags);
    // Reset first, so that a mode that fails or does not scale leaves factor 1 and no offset.
    current_view = {};
    if (!window || !sdl_plan_scales(plan, width, height)) {
        free_scaled_screen();
        sdl_screen = window;
        return window != nullptr;
    }
    // Fits to the size the window really has, with the planned factor as the upper limit.
    current_view = sdl_view_fit(window->w, window->h, width, height, plan.scale);
    make_scaled_screen(width, height);
    sdl_screen = scaled_screen;
    clear_window();
    return true;
}

void sdl_view_show(int count, SDL_Rect *areas) {
    if (!scaled_screen) {
        SDL_UpdateRects(sdl_screen, count, areas);
        return;
    }
    std::array<SDL_Rect, SDL_RECT_CAPACITY> shown{};
    int n = 0;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0)
        return;
    for (int i = 0; i < count && n < static_cast<int>(shown.size()); ++i) {
        int x = areas[i].x, y = areas[i].y, w = areas[i].w, h = areas[i].h;
        if (!sdl_clip_rect(x, y, w, h, scaled_screen->w, scaled_screen->h))
            continue;
        const SDL_Rect area{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                            static_cast<Uint16>(h)};
        scale_into_window(area);
        shown[static_cast<std::size_t>(n++)] = sdl_view_rect(current_view, area);
    }
    // SDL wants the surface unlocked before its rectangles are updated.
    if (SDL_MUSTLOCK(window))
        SDL_UnlockSurface(window);
    SDL_UpdateRects(window, n, shown.data());
}

void sdl_view_show_area(int x, int y, int w, int h) {
    if (!scaled_screen) {
        SDL_UpdateRect(sdl_screen, x, y, static_cast<Uint32>(w), static_cast<Uint32>(h));
        return;
    }
    // SDL_UpdateRect reads four zeros as the whole surface by itself; the scaled path has to spell
    // the size out, or clipping would see an empty area.
    if (x == 0 && y == 0 && w == 0 && h == 0) {
        w = scaled_screen->w;
        h = scaled_screen->h;
    }
    SDL_Rect area{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                  static_cast<Uint16>(h)};
    sdl_view_show(1, &area);
}

void sdl_quit() {
    free_scaled_screen();
    window = nullptr;
    SDL_Quit();
}
