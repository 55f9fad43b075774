// How the game's screen reaches a window larger than itself: every picture is
// drawn into the 320 x 240 screen surface, and the areas shown are scaled by
// a whole factor with nearest pixels into the window, centred on black, so
// that showing costs what changed, not the window's size. Pointer positions
// come back in game pixels. At factor 1 the screen surface is the window
// itself and nothing is scaled. Deciding the window's size and the factor is
// done by pure functions.
#pragma once

#include <SDL/SDL.h>

// Where the game's screen lies in the window.
struct SdlView {
    int scale = 1; // window pixels per game pixel, each way
    int x = 0;     // the screen's top-left corner in the window
    int y = 0;
};

// What the program knows of its platform when it sets a video mode.
struct SdlScaling {
    bool compat = false; // the compatibility library, which scales windows itself
    int desktop_w = 0;   // the desktop's size before the first mode; 0 when unknown
    int desktop_h = 0;
    int chosen = 0; // the player's factor (KOLUMO_SCALE); 0 when none was chosen
    // Windowed play too in a mode of the desktop's size that the program
    // scales into (KOLUMO_WINDOW=desktop), for screens whose driver would
    // stretch a smaller window over the whole screen.
    bool desktop_window = false;
};

// What KOLUMO_WINDOW asks of the window.
enum SdlWindowSize {
    SDL_WINDOW_SIZE_SCALED,  // unset or empty: a window of the factor's size
    SDL_WINDOW_SIZE_DESKTOP, // "desktop": a window of the desktop's size
    SDL_WINDOW_SIZE_UNKNOWN, // anything else
};

// The video mode that shows a screen of the requested size, and the factor
// the program scales it by there (1: the window is the screen).
struct SdlModePlan {
    int width;
    int height;
    int scale;
};

// The largest whole factor a player may choose.
constexpr int SDL_SCALE_MAX = 16;

// The player's factor from the text of KOLUMO_SCALE: 1 to SDL_SCALE_MAX;
// 0 when the text is not such a whole number.
int sdl_scale_of(const char *text);

// The window's size asked for by the text of KOLUMO_WINDOW (null: unset).
SdlWindowSize sdl_window_size_of(const char *text);

// The factor of a window: the player's, else the largest that leaves a
// quarter of the desktop free each way (1 where the desktop is unknown).
int sdl_window_scale(const SdlScaling &scaling, int width, int height);

// The factor the compatibility library is to scale its window by: the
// window's, or 1 where the program scales into a window of the desktop's size.
int sdl_library_scale(const SdlScaling &scaling, int width, int height);

// The mode for a screen of width x height, windowed or fullscreen. Windowed,
// the classic library gets a window of the factor's size; the compatibility
// library scales its window itself. Fullscreen, both get the desktop's mode
// with the largest whole factor it holds (at most the player's), where that
// is 2 or more; otherwise the screen's own size, as the library shows it.
// A desktop window, fullscreen or not, gets the desktop's mode with that
// factor, 1 included, wherever the desktop is larger than the screen.
SdlModePlan sdl_mode_plan(const SdlScaling &scaling, int width, int height, bool fullscreen);

// Whether the program scales into the mode of plan (false: the window is the
// width x height screen itself).
bool sdl_plan_scales(const SdlModePlan &plan, int width, int height);

// The view of a screen of screen_w x screen_h in a window of window_w x
// window_h, at most at factor most: the largest whole factor that fits,
// centred.
SdlView sdl_view_fit(int window_w, int window_h, int screen_w, int screen_h, int most);

// A window position in game pixels: rounds down, so a point left of or above
// the picture comes out negative.
void sdl_view_to_game(const SdlView &view, int &x, int &y);

// The window's area that shows an area of the screen.
SDL_Rect sdl_view_rect(const SdlView &view, const SDL_Rect &area);

// Copies an area of the screen's pixels, scaled by view, into the window's
// pixels; both have bytes_per_pixel and the pitches given. The area lies
// inside the screen and its picture inside the window.
void sdl_view_scale_pixels(const Uint8 *screen, int screen_pitch, Uint8 *window, int window_pitch,
                           int bytes_per_pixel, const SdlView &view, const SDL_Rect &area);

// The platform every later sdl_setvideomode plans its modes for.
void sdl_use_scaling(const SdlScaling &scaling);
const SdlScaling &sdl_scaling();

// The current view, and the window (the video surface): sdl_screen itself at
// factor 1.
const SdlView &sdl_view();
SDL_Surface *sdl_window();

// Sets the video mode of plan for a screen of width x height and points
// sdl_screen at what to draw into; false (sdl_screen null) when SDL could not
// set it. Where the program scales, that is a surface of the screen's size in
// the window's format, and the window is cleared to black.
bool sdl_view_set_mode(const SdlModePlan &plan, int width, int height, int depth, Uint32 flags);

// Shows areas of sdl_screen in the window (SDL_UpdateRects at factor 1).
void sdl_view_show(int count, SDL_Rect *areas);

// Shows one area of sdl_screen; four zeros mean the whole screen
// (SDL_UpdateRect at factor 1).
void sdl_view_show_area(int x, int y, int w, int h);

// Frees the scaled screen and shuts SDL down.
void sdl_quit();
