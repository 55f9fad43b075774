/*
 * Carries the global Settings to and from a small binary file at cfg_path. The home must be set
 * before the path, because a leading "~" is expanded once, in cfg_set_path, and load and save then
 * share the result. Loading decodes the bytes and then validates them; saving encodes them and
 * replaces the file by a rename. With an empty path, loading takes the defaults and saving does
 * nothing.
 */
#include "app/settings.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

char cfg_path[CFG_PATH_SIZE];

namespace {

const char *cfg_home = nullptr;

constexpr SettingsRecord CFG_DEFAULTS{1, 0, 1, 6, 2, 0};

// The fields in file order, so that the byte layout is written in one place.
constexpr std::array<std::int32_t SettingsRecord::*, 6> CFG_FIELDS{
    &SettingsRecord::dim,    &SettingsRecord::fullscreen, &SettingsRecord::sound,
    &SettingsRecord::volume, &SettingsRecord::board_size, &SettingsRecord::reveal};

// low and high are both allowed values. The member pointer lets one loop reach the same field in
// the checked record and in CFG_DEFAULTS.
struct FieldRange {
    std::int32_t SettingsRecord::*field;
    const char *name;
    std::int32_t low, high;
};

// sound and volume are not interpreted, so any value of theirs is carried on.
constexpr std::array<FieldRange, 4> CFG_RANGES{
    {{&SettingsRecord::dim, "dim", 0, 1},
     {&SettingsRecord::fullscreen, "fullscreen", 0, 1},
     {&SettingsRecord::board_size, "board_size", 0, 4},
     {&SettingsRecord::reveal, "reveal", REVEAL_OFF, REVEAL_UNTIL_KEY}}};

bool write_all(const char *path, const std::uint8_t *bytes, std::size_t n) {
    FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes, 1, n, file) == n;
    // fflush hands stdio's buffer to the system and only then can fsync put it on the disk, before
    // the caller renames the file.
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // fclose stands first so that the file is closed even when a write failed.
    return std::fclose(file) == 0 && written && flushed;
}

} // namespace

// Only the pointer is kept: the string must stay valid as long as cfg_set_path or a later call may
// read it.
void cfg_set_home(const char *home) {
    cfg_home = home;
}

void cfg_set_path(const char *path) {
    std::memset(cfg_path, 0, sizeof cfg_path);
    if (path[0] != '~') {
        std::snprintf(cfg_path, sizeof cfg_path, "%s", path);
        return;
    }
    // Without a home directory the path stays empty: never a file in the root.
    if (cfg_home && cfg_home[0])
        std::snprintf(cfg_path, sizeof cfg_path - 1, "%s%s", cfg_home, path + 1);
}

void cfg_defaults() {
    Settings = CFG_DEFAULTS;
}

void cfg_encode(const SettingsRecord &settings, std::uint8_t out[CFG_FILE_SIZE]) {
    for (std::size_t i = 0; i < CFG_FIELDS.size(); ++i) {
        // Unsigned, so that negative values shift as plain bits. A volume of 6, the fourth field,
        // becomes 6, 0, 0, 0 in bytes 12 to 15.
        const auto value = static_cast<std::uint32_t>(settings.*CFG_FIELDS[i]);
        for (std::size_t b = 0; b < 4; ++b)
            out[4 * i + b] = static_cast<std::uint8_t>(value >> (8 * b));
    }
}

// Puts each byte into its place in the field and leaves the other bits alone, so whatever lies
// past n keeps the value the record already had. Byte 17 goes to field 17 / 4 = 4, shifted by 8 *
// (17 % 4) = 8 bits.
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
    for (const FieldRange &range : CFG_RANGES) {
        std::int32_t &value = settings.*range.field;
        if (value >= range.low && value <= range.high)
            continue;
        // Each field falls back alone: a board_size of 7 becomes 2 while the other fields stay as
        // read.
        const std::int32_t fallback = CFG_DEFAULTS.*range.field;
        std::fprintf(stderr, "cfg file: %s has the invalid value %i; using %i\n", range.name, value,
                     fallback);
        value = fallback;
    }
}

void cfg_load() {
    std::printf("loading configuration...\n");
    if (!cfg_path[0]) {
        std::fprintf(stderr, "HOME is not set; using defaults, settings will not be saved\n");
        cfg_defaults();
        return;
    }
    FILE *file = std::fopen(cfg_path, "rb");
    if (!file) {
        std::printf("cfg file '%s' not found; using defaults\n", cfg_path);
        cfg_defaults();
        return;
    }
    std::uint8_t bytes[CFG_FILE_SIZE];
    const std::size_t n = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    cfg_decode(bytes, n, Settings);
    cfg_validate(Settings);
}

void cfg_save() {
    if (!cfg_path[0])
        return; // no home directory: already said at load
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(Settings, bytes);
    // Written beside the old file and renamed over it, so that a failed save
    // never leaves the previous settings destroyed.
    char temp[CFG_PATH_SIZE + 8];
    // The suffix needs four characters and the buffer has eight to spare, so the longest cfg_path
    // still fits.
    std::snprintf(temp, sizeof temp, "%s.new", cfg_path);
    if (write_all(temp, bytes, sizeof bytes) && std::rename(temp, cfg_path) == 0)
        return;
    // The message comes before the remove, which may itself change errno.
    std::fprintf(stderr, "ERR: cfg_save: cannot write '%s': %s\n", cfg_path, std::strerror(errno));
    std::remove(temp);
}
