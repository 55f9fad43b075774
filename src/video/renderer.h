// The screen path of the compatibility library (SDL 1.2 over SDL 2). By
// default SDL 2 presents the 1.2 screen through a 3D renderer, on a desktop
// without a graphics card a software OpenGL with threads of its own, at a cost
// whatever changed. Where the video driver has a window framebuffer of its own
// (X11), its software renderer on that framebuffer shows the same picture for
// a fraction of the work; other drivers (KMS/DRM, Wayland) keep the default.
#pragma once

#include <SDL/SDL.h>

// The compatibility library reports versions from 1.2.50 up.
bool renderer_compat_library(const SDL_version &linked);

// What the environment says the player chose for the library's screen: the
// values of SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION, null when unset.
struct RendererEnvironment {
    const char *render_driver;
    const char *framebuffer_acceleration;
};

// True when the program should set the software path itself: on the
// compatibility library, on a video driver with a window framebuffer, and
// only while the player has chosen neither setting.
bool renderer_wants_software(bool compat_library, const char *video_driver,
                             const RendererEnvironment &environment);

// After SDL has started and before the first video mode: sets both settings
// for the software path where renderer_wants_software says so. True when it did.
bool renderer_pick();
