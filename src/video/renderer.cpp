#include "video/renderer.h"

#include <array>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr Uint8 COMPAT_FIRST_PATCH = 50;

// Video drivers of SDL 2 that draw a software window straight into a
// framebuffer of their own; on any other the software path has no screen.
constexpr std::array<const char *, 1> FRAMEBUFFER_DRIVERS{"x11"};

bool chosen(const char *value) {
    return value && value[0];
}

bool has_framebuffer(const char *video_driver) {
    if (!video_driver)
        return false;
    for (const char *driver : FRAMEBUFFER_DRIVERS)
        if (strcasecmp(driver, video_driver) == 0)
            return true;
    return false;
}

} // namespace

bool renderer_compat_library(const SDL_version &linked) {
    return linked.major == 1 && linked.minor == 2 && linked.patch >= COMPAT_FIRST_PATCH;
}

bool renderer_wants_software(bool compat_library, const char *video_driver,
                             const RendererEnvironment &environment) {
    if (!compat_library || !has_framebuffer(video_driver))
        return false;
    // Either setting alone is the player's own choice of path: leave both.
    return !chosen(environment.render_driver) && !chosen(environment.framebuffer_acceleration);
}

bool renderer_pick() {
    char driver[32] = "";
    const SDL_version *linked = SDL_Linked_Version();
    if (!linked || !SDL_VideoDriverName(driver, sizeof driver))
        return false;
    const RendererEnvironment environment{std::getenv("SDL_RENDER_DRIVER"),
                                          std::getenv("SDL_FRAMEBUFFER_ACCELERATION")};
    if (!renderer_wants_software(renderer_compat_library(*linked), driver, environment))
        return false;
    // SDL 2 reads both when the video mode makes the window and its renderer:
    // the software renderer alone would still draw into a 3D-emulated framebuffer.
    return setenv("SDL_RENDER_DRIVER", "software", 1) == 0 &&
           setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1) == 0;
}
