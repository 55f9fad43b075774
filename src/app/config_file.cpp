#include "app/config_file.h"

#include "common/board_sizes.h"
#include "common/small_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

char cfg_path[CFG_PATH_SIZE];

namespace {

const char *cfg_home = nullptr;

// Set by cfg_load when a file is there but was not read: the save then
// leaves it as it is rather than put the defaults over what it holds.
bool cfg_left_alone = false;

// Set by cfg_set_path when the path does not fit: said there, nothing saved.
bool cfg_path_refused = false;

constexpr SettingsRecord CFG_DEFAULTS{1, 0, 1, 6, BOARD_SIZE_DEFAULT, REVEAL_OFF};

// The fields in file order, so that the byte layout is written in one place.
constexpr std::array<std::int32_t SettingsRecord::*, 6> CFG_FIELDS{
    &SettingsRecord::dim,    &SettingsRecord::fullscreen, &SettingsRecord::sound,
    &SettingsRecord::volume, &SettingsRecord::board_size, &SettingsRecord::reveal};

struct FieldRange {
    std::int32_t SettingsRecord::*field;
    const char *name;
    std::int32_t low, high;
};

// One rule for every switch (a field whose values are a menu's options): a
// value no option stands for is replaced for the run by the field's default,
// with a warning.
constexpr std::array<FieldRange, 5> CFG_SWITCHES{
    {{&SettingsRecord::dim, "dim", 0, 1},
     {&SettingsRecord::fullscreen, "fullscreen", 0, 1},
     {&SettingsRecord::sound, "sound", 0, 1},
     {&SettingsRecord::board_size, "board_size", 0, BOARD_SIZE_LAST},
     {&SettingsRecord::reveal, "reveal", REVEAL_OFF, REVEAL_UNTIL_KEY}}};

// The record as the file gave it, and as the load left it once checked: a
// field the player has not changed is written back as it was read, so that
// a value this program does not take (a damaged file's, or a later
// version's) is not lost by a run that never touched it.
SettingsRecord cfg_as_read = CFG_DEFAULTS;
SettingsRecord cfg_as_loaded = CFG_DEFAULTS;

void say_left_alone(const SmallFileResult &result) {
    char why[160];
    small_file_describe(result, true, why, sizeof why);
    std::fprintf(stderr, "cfg file '%s' %s; using defaults, the file is left as it is\n", cfg_path,
                 why);
    cfg_left_alone = true;
}

// Reads up to the file's 24 bytes into bytes; false, with its line said, when
// there is no file or it is not read. A file that is there but not read is
// left alone at the end, so that what it holds is never lost.
bool read_settings(std::uint8_t *bytes, std::size_t &n) {
    const SmallFileResult result = small_file_load(cfg_path, bytes, CFG_FILE_SIZE);
    n = result.size;
    if (result.outcome == SMALL_FILE_MISSING)
        std::printf("cfg file '%s' not found; using defaults\n", cfg_path);
    else if (result.outcome != SMALL_FILE_DONE)
        say_left_alone(result);
    return result.outcome == SMALL_FILE_DONE;
}

void say_not_saved(const SmallFileResult &result) {
    if (result.outcome == SMALL_FILE_FAILED) {
        std::fprintf(stderr, "ERR: cfg_save: cannot write '%s': %s\n", cfg_path,
                     std::strerror(result.error));
        return;
    }
    char why[160];
    small_file_describe(result, false, why, sizeof why);
    std::fprintf(stderr, "ERR: cfg_save: '%s' %s%s; not written\n", cfg_path, why,
                 result.outcome == SMALL_FILE_NOT_REGULAR ? ", not a regular file" : "");
}

} // namespace

void cfg_set_home(const char *home) {
    cfg_home = home;
}

void cfg_set_path(const char *path) {
    cfg_left_alone = false;
    cfg_as_read = cfg_as_loaded = CFG_DEFAULTS; // nothing read from this path yet
    cfg_path_refused = false;
    std::memset(cfg_path, 0, sizeof cfg_path);
    int length = 0;
    if (path[0] != '~')
        length = std::snprintf(cfg_path, sizeof cfg_path, "%s", path);
    else if (cfg_home && cfg_home[0]) // without a home directory: never a file in the root
        length = std::snprintf(cfg_path, sizeof cfg_path, "%s%s", cfg_home, path + 1);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof cfg_path)
        return;
    // A path cut short would name another file, which the save would replace.
    std::memset(cfg_path, 0, sizeof cfg_path);
    cfg_path_refused = true;
    std::fprintf(stderr,
                 "cfg file '%s%s' has a path longer than %zu characters; using defaults, "
                 "settings will not be saved\n",
                 path[0] == '~' ? cfg_home : "", path[0] == '~' ? path + 1 : path,
                 sizeof cfg_path - 1);
}

void cfg_defaults() {
    Settings = CFG_DEFAULTS;
}

void cfg_encode(const SettingsRecord &settings, std::uint8_t out[CFG_FILE_SIZE]) {
    for (std::size_t i = 0; i < CFG_FIELDS.size(); ++i) {
        const auto value = static_cast<std::uint32_t>(settings.*CFG_FIELDS[i]);
        for (std::size_t b = 0; b < 4; ++b)
            out[4 * i + b] = static_cast<std::uint8_t>(value >> (8 * b));
    }
}

void cfg_decode(const std::uint8_t *bytes, std::size_t n, SettingsRecord &settings) {
    for (std::size_t i = 0; i < n && i < CFG_FILE_SIZE; ++i) {
        std::int32_t &field = settings.*CFG_FIELDS[i / 4];
        const unsigned shift = 8 * (i % 4);
        auto value = static_cast<std::uint32_t>(field);
        value = (value & ~(0xFFu << shift)) | (std::uint32_t{bytes[i]} << shift);
        field = static_cast<std::int32_t>(value);
    }
}

void cfg_validate(SettingsRecord &settings) {
    for (const FieldRange &range : CFG_SWITCHES) {
        std::int32_t &value = settings.*range.field;
        if (value >= range.low && value <= range.high)
            continue;
        const std::int32_t fallback = CFG_DEFAULTS.*range.field;
        std::fprintf(stderr, "cfg file: %s has the invalid value %i; using %i\n", range.name, value,
                     fallback);
        value = fallback;
    }
    // A level beyond the range is still a level: the nearest one is played.
    const std::int32_t volume = std::clamp(settings.volume, VOLUME_MIN, VOLUME_MAX);
    if (volume != settings.volume)
        std::fprintf(stderr, "cfg file: volume %i is outside %i to %i; playing at %i\n",
                     settings.volume, VOLUME_MIN, VOLUME_MAX, volume);
    settings.volume = volume;
}

SettingsRecord cfg_to_write(const SettingsRecord &now, const SettingsRecord &read,
                            const SettingsRecord &loaded) {
    SettingsRecord out = now;
    for (std::int32_t SettingsRecord::*field : CFG_FIELDS)
        if (now.*field == loaded.*field)
            out.*field = read.*field;
    return out;
}

void cfg_load() {
    std::printf("loading configuration...\n");
    std::uint8_t bytes[CFG_FILE_SIZE];
    std::size_t n = 0;
    if (!cfg_path[0] && !cfg_path_refused)
        std::fprintf(stderr, "HOME is %s; using defaults, settings will not be saved\n",
                     cfg_home ? "empty" : "not set");
    if (cfg_path[0] && read_settings(bytes, n))
        cfg_decode(bytes, n, Settings);
    else
        cfg_defaults();
    cfg_as_read = Settings;
    cfg_validate(Settings);
    cfg_as_loaded = Settings;
}

void cfg_save() {
    if (!cfg_path[0] || cfg_left_alone)
        return; // already said at load
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(cfg_to_write(Settings, cfg_as_read, cfg_as_loaded), bytes);
    // A link to the settings file (as dotfile managers keep it) stays a link:
    // its target is what is saved.
    const SmallFileResult result = small_file_save(cfg_path, bytes, sizeof bytes);
    if (result.outcome != SMALL_FILE_DONE)
        say_not_saved(result);
}
