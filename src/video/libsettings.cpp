#include "video/libsettings.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>

namespace {

constexpr int COMPAT_FIRST_PATCH = 50;
// A window takes at most SHARE_NUM / SHARE_DEN of the desktop each way.
constexpr int SHARE_NUM = 3;
constexpr int SHARE_DEN = 4;
// Video drivers of SDL 2 that draw a software window into a framebuffer of their own.
constexpr std::array<const char *, 1> FRAMEBUFFER_DRIVERS{"x11"};
// Mesa's Gallium drivers that draw OpenGL on the processor.
constexpr std::array<const char *, 3> SOFTWARE_GALLIUM_DRIVERS{"llvmpipe", "softpipe", "swr"};

// Names lib_set put into the environment, for lib_unset_own.
std::array<const char *, 2 * LIB_MAX_SETTINGS> own_names{};
std::size_t own_count = 0;

// An empty value is the player's choice too: set, it stays as it is.
bool player_set(LibGetenv env, const char *name) {
    return env(name) != nullptr;
}

// The compatibility library's reading of a yes-or-no setting: unset or empty
// is no, and so are "0" and "false".
bool says_yes(const char *value) {
    return value && *value && std::strcmp(value, "0") != 0 && strcasecmp(value, "false") != 0;
}

// Mesa's reading of one: set is yes, unless it is "0", "n", "no", "f" or "false".
bool mesa_says_yes(const char *value) {
    if (!value || !*value)
        return false;
    for (const char *no : {"0", "n", "no", "f", "false"})
        if (strcasecmp(value, no) == 0)
            return false;
    return true;
}

// Needs a free slot: a caller adds at most two entries to an array of three. A value longer than
// 15 characters is cut to fit.
void add(LibSettings *settings, const char *name, const char *value) {
    LibSetting &item = settings->items[settings->count++];
    item.name = name;
    std::snprintf(item.value.data(), item.value.size(), "%s", value);
}

} // namespace

bool lib_is_compat(int major, int minor, int patch) {
    return major == 1 && minor == 2 && patch >= COMPAT_FIRST_PATCH;
}

LibSettings lib_init_settings(LibGetenv env, bool compat) {
    LibSettings settings;
    if (!compat)
        return settings;
    if (!player_set(env, LIB_CONTROLLERS))
        add(&settings, LIB_CONTROLLERS, "1");
    if (!player_set(env, LIB_WINDOW_SCALING) && !player_set(env, LIB_SCALE_METHOD))
        add(&settings, LIB_SCALE_METHOD, "nearest");
    return settings;
}

LibSettings lib_window_settings(LibGetenv env, bool compat, int scale) {
    LibSettings settings;
    if (!compat || player_set(env, LIB_WINDOW_SCALING))
        return settings;
    char value[LIB_VALUE_SIZE];
    std::snprintf(value, sizeof value, "%i", scale);
    add(&settings, LIB_WINDOW_SCALING, value);
    return settings;
}

LibSettings lib_screen_settings(LibGetenv env, bool compat, const char *video_driver, int scale,
                                bool render_node) {
    LibSettings settings;
    if (!compat || !video_driver || player_set(env, LIB_RENDER_DRIVER) ||
        player_set(env, LIB_FRAMEBUFFER_ACCELERATION))
        return settings;
    if (scale >= 2 && render_node && !lib_software_gl(env))
        return settings;
    for (const char *driver : FRAMEBUFFER_DRIVERS)
        if (strcasecmp(driver, video_driver) == 0) {
            add(&settings, LIB_RENDER_DRIVER, "software");
            add(&settings, LIB_FRAMEBUFFER_ACCELERATION, "0");
        }
    return settings;
}

bool lib_software_gl(LibGetenv env) {
    if (mesa_says_yes(env("LIBGL_ALWAYS_SOFTWARE")))
        return true;
    const char *gallium = env("GALLIUM_DRIVER");
    if (!gallium)
        return false;
    for (const char *name : SOFTWARE_GALLIUM_DRIVERS)
        if (strcasecmp(name, gallium) == 0)
            return true;
    return false;
}

int lib_library_scale(LibGetenv env, int program_scale) {
    const char *value = env(LIB_WINDOW_SCALING);
    if (!value || !*value)
        return program_scale;
    const double scale = std::strtod(value, nullptr);
    return scale >= 1 && scale < 1000 ? static_cast<int>(scale) : 1;
}

bool lib_has_render_node() {
    DIR *dri = opendir("/dev/dri");
    if (!dri)
        return false;
    bool found = false;
    while (const dirent *entry = readdir(dri))
        if (std::strncmp(entry->d_name, "renderD", 7) == 0)
            found = true;
    closedir(dri);
    return found;
}

int lib_window_scale(int desktop_w, int desktop_h, int w, int h) {
    if (desktop_w <= 0 || desktop_h <= 0 || w <= 0 || h <= 0)
        return 1;
    // In 64 bits, so that no desktop size can overflow (a long has 32 on
    // 32-bit ARM).
    const std::int64_t by_w = std::int64_t{desktop_w} * SHARE_NUM / (std::int64_t{w} * SHARE_DEN);
    // Both divisions round down and the tighter direction decides: a 320 x 240 window on a 1920 x
    // 1080 desktop gets 5760 / 1280 = 4 across and 3240 / 960 = 3 down, so the scale is 3.
    const std::int64_t by_h = std::int64_t{desktop_h} * SHARE_NUM / (std::int64_t{h} * SHARE_DEN);
    const std::int64_t scale = by_w < by_h ? by_w : by_h;
    return scale < 1 ? 1 : static_cast<int>(scale);
}

bool lib_uses_controllers(LibGetenv env, bool compat) {
    return compat && says_yes(env(LIB_CONTROLLERS));
}

void lib_set(const LibSettings &settings) {
    for (std::size_t i = 0; i < settings.count; ++i) {
        const LibSetting &item = settings.items[i];
        // A name is noted only once setenv succeeded. Its pointer is kept, not its text, so it
        // must outlive the settings, as the string constants do.
        if (setenv(item.name, item.value.data(), 1) == 0 && own_count < own_names.size())
            own_names[own_count++] = item.name;
    }
}

void lib_unset_own() {
    for (std::size_t i = 0; i < own_count; ++i)
        unsetenv(own_names[i]);
    own_count = 0;
}
