// The settings the program gives SDL 1.2's compatibility library (sdl12-compat
// over SDL 2) through the environment, the way that library reads them: game
// controllers in SDL 2's layout, a window scaled up to suit the desktop with
// sharp pixels, and SDL 2's software screen where the video driver has a
// window framebuffer of its own; and the pace of the program's screen pushes
// there. What the player set is left alone. Deciding is done by
// pure functions of the environment; lib_set applies a decision and
// lib_unset_own takes back what the program set, before another program is
// started in its place. The classic library is given nothing.
#pragma once

#include <array>
#include <cstddef>

// Looks a variable of the environment up; null when it is not set.
using LibGetenv = const char *(*)(const char *name);

constexpr const char *LIB_CONTROLLERS = "SDL12COMPAT_USE_GAME_CONTROLLERS"; // read at SDL_Init
constexpr const char *LIB_SCALE_METHOD = "SDL12COMPAT_SCALE_METHOD";        // read at SDL_Init
constexpr const char *LIB_WINDOW_SCALING = "SDL12COMPAT_WINDOW_SCALING";    // read per video mode
constexpr const char *LIB_RENDER_DRIVER = "SDL_RENDER_DRIVER";              // read per video mode
constexpr const char *LIB_FRAMEBUFFER_ACCELERATION = "SDL_FRAMEBUFFER_ACCELERATION"; // the same

// The shortest time between two pushes of the screen queue on the
// compatibility library (sdl_set_push_interval). That library shows the whole
// screen at every push, however little changed, where the classic library
// copies only the areas pushed; the changes of 5 ms frames pushed more often
// than a 60 Hz display refreshes are work that no one sees there; such a
// display still gets a new picture at every refresh.
constexpr unsigned LIB_COMPAT_PUSH_INTERVAL_MS = 15;

constexpr std::size_t LIB_VALUE_SIZE = 16;
constexpr std::size_t LIB_MAX_SETTINGS = 3;

struct LibSetting {
    const char *name;
    std::array<char, LIB_VALUE_SIZE> value;
};

struct LibSettings {
    std::array<LibSetting, LIB_MAX_SETTINGS> items;
    std::size_t count = 0;
};

// Whether the linked SDL 1.2 is the compatibility library, which numbers
// itself 1.2.50 and up.
bool lib_is_compat(int major, int minor, int patch);

// What to set before SDL_Init: controllers, and nearest-pixel scaling when
// the program is going to scale the window.
LibSettings lib_init_settings(LibGetenv env, bool compat);

// What to set before the first window, for a window of factor scale.
LibSettings lib_window_settings(LibGetenv env, bool compat, int scale);

// What to set once SDL has started on video_driver, before the first window.
// SDL 2 shows the screen through OpenGL by default, on a desktop without a
// graphics card a software OpenGL with dozens of threads, whatever changed.
// Under X11, whose windows have a framebuffer of their own, its software
// renderer on that framebuffer shows the same picture for a fraction of the
// work: both settings together (either alone keeps the OpenGL path), unless
// the player chose either. That is the choice at factor 1, where there is
// nothing to scale, and wherever OpenGL would itself run in software (no
// render node, or Mesa told to draw in software); at factor 2 or more with a
// render node a graphics card scales, and SDL 2's default stays. Other
// drivers (Wayland, KMS/DRM) keep the default: without a window framebuffer
// the software path would have no screen.
LibSettings lib_screen_settings(LibGetenv env, bool compat, const char *video_driver, int scale,
                                bool render_node);

// Whether Mesa is told to draw OpenGL in software (LIBGL_ALWAYS_SOFTWARE, or
// a software Gallium driver in GALLIUM_DRIVER).
bool lib_software_gl(LibGetenv env);

// The factor the library scales its window by: the player's
// SDL12COMPAT_WINDOW_SCALING (whole part) where set, else the program's.
int lib_library_scale(LibGetenv env, int program_scale);

// Whether the machine has a render node of a graphics card (/dev/dri/renderD*).
bool lib_has_render_node();

// The largest whole scale at which a w x h window takes at most three
// quarters of the desktop each way, leaving room for its frame and the
// desktop's panels; 1 when none does or the desktop's size is unknown.
int lib_window_scale(int desktop_w, int desktop_h, int w, int h);

// Whether the library shows pads in SDL 2's game-controller layout, once the
// program's settings are in place.
bool lib_uses_controllers(LibGetenv env, bool compat);

// Sets each setting in the environment and remembers its name.
void lib_set(const LibSettings &settings);

// Removes from the environment what lib_set set.
void lib_unset_own();
