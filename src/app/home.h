// Where the program lives on its host, and what follows its end: on a console
// or desktop the settings file in the home directory, saved at shutdown, and
// the console's launcher afterwards; on a web page the browser's storage,
// kept whenever the player changes a setting (a page has no shutdown), and a
// page that says the game has ended.
#pragma once

#include "common/small_file.h"

#include <cstddef>
#include <cstdint>

// Opens what holds the settings: nothing to do on a console; on the page the
// browser's storage, read in before the settings are. Storage that cannot be
// opened leaves the defaults, with one line on the console.
void home_open();

// The folder that "~" in the settings path stands for; null when unknown.
const char *home_dir();

// Reads and saves a small file of the player's (the settings): with the care
// of small_file_load and small_file_save on a console or desktop; plainly on
// the page, whose storage is the page's own and whose file system has no
// links or other processes to guard against.
SmallFileResult home_load(const char *path, std::uint8_t *bytes, std::size_t capacity);
SmallFileResult home_save(const char *path, const std::uint8_t *bytes, std::size_t n);

// The player has just changed a setting: saved (save writes the file) and
// kept at once on the page, left for the shutdown elsewhere.
void home_keep(void (*save)());

// After the shutdown: hands the console back to its launcher, program in
// the folder dir (returns where there is none), or shows the page's end.
void home_leave(const char *dir, const char *program);
