// The settings file: 24 bytes, six little-endian signed 32-bit integers in
// field order, in the home directory.
#pragma once

#include "common/settings.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t CFG_PATH_SIZE = 256;
constexpr std::size_t CFG_FILE_SIZE = 24;

extern char cfg_path[CFG_PATH_SIZE];

// The home directory that a leading "~" stands for; null or empty when unknown.
void cfg_set_home(const char *home);

// Expands a leading "~" to the home directory. A path that does not fit into
// cfg_path is refused with one warning: the defaults, and nothing saved.
void cfg_set_path(const char *path);

// Reads the file at cfg_path, or takes the defaults. Only a regular file is
// opened, through links only where the system would follow them; anything
// else there, or a file that cannot be read, is named in a warning and left
// as it is by the next cfg_save.
void cfg_load();

// Writes the settings to the file at cfg_path as small_file_save does, each
// field the player did not change as the file had it (cfg_to_write): a
// whole new file put into place, keeping the old one's owner and mode, or
// the file rewritten in place where that cannot be done.
void cfg_save();
void cfg_defaults();

// The file's bytes for a record, and a record filled from the first n bytes.
void cfg_encode(const SettingsRecord &settings, std::uint8_t out[CFG_FILE_SIZE]);
void cfg_decode(const std::uint8_t *bytes, std::size_t n, SettingsRecord &settings);

// Makes a record read from a file fit for the run, with one warning line for
// each value changed: a switch's value that no option stands for becomes the
// field's default (one rule for all switches: dim, fullscreen, sound,
// board_size, reveal), a volume outside VOLUME_MIN to VOLUME_MAX the nearest
// bound.
void cfg_validate(SettingsRecord &settings);

// What cfg_save writes: each field the run left at the value the load gave
// it (loaded) as the file had it (read), every other as it is now.
SettingsRecord cfg_to_write(const SettingsRecord &now, const SettingsRecord &read,
                            const SettingsRecord &loaded);
