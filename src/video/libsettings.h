// The settings the program gives SDL 1.2's compatibility library (sdl12-compat
// over SDL 2) through the environment, the way that library reads them: game
// controllers in SDL 2's layout, and a window scaled up to suit the desktop
// with sharp pixels. What the player set is left alone. Deciding is done by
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

// What to set before the first window of w x h on a desktop of desktop_w x
// desktop_h: the window's scale.
LibSettings lib_window_settings(LibGetenv env, bool compat, int desktop_w, int desktop_h, int w,
                                int h);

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
