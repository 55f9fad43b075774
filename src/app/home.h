// Where the program lives on its host, and what follows its end: on a console
// or desktop the settings file in the home directory, saved at shutdown, and
// the console's launcher afterwards; on a web page the browser's storage,
// kept whenever the player changes a setting (a page has no shutdown), and a
// page that says the game has ended.
#pragma once

// Opens what holds the settings and the records: nothing to do on a console;
// on the page the browser's storage, read in before they are, whose files
// are read and saved plainly. Storage that cannot be
// opened leaves the defaults, with one line on the console.
void home_open();

// The folder that "~" in the settings path stands for; null when unknown.
const char *home_dir();

// The player has just changed a setting: saved (save writes the file) and
// kept at once on the page, left for the shutdown elsewhere.
void home_keep(void (*save)());

// After the shutdown: hands the console back to its launcher, program in
// the folder dir (returns where there is none), or shows the page's end.
void home_leave(const char *dir, const char *program);
