// Opening a file only when it is a regular one: a FIFO or a terminal would
// block the open or the read, and a device or a folder is nothing the program
// reads or writes. Shared by the pictures and the settings file.
#pragma once

#include <sys/stat.h>

// file_open_regular's result for a path that is something else than a
// regular file; its kind is then in the status.
constexpr int FILE_NOT_REGULAR = -2;

// Checks path with stat, opens it with flags (O_NONBLOCK and O_NOCTTY added)
// only when it is a regular file, and confirms that with fstat on the open
// file, so that a file swapped in between is never used. Returns the open
// file, FILE_NOT_REGULAR, or -1 with errno set. status holds what was found.
int file_open_regular(const char *path, int flags, struct stat *status);

// What a file of this mode is, in words: "a directory", "a FIFO" and so on.
const char *file_kind(mode_t mode);
