/*
 * Judges a path by name and again once open, so the caller gets a descriptor of a regular file or
 * a negative result with nothing left open.
 */
#include "common/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int file_open_regular(const char *path, int flags, struct stat *status) {
    if (stat(path, status) != 0)
        return -1;
    if (!S_ISREG(status->st_mode))
        return FILE_NOT_REGULAR;
    // Without O_NONBLOCK, a FIFO put there after the stat could block this open until a writer
    // came.
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Kept because close may change errno; 0 here means fstat worked, so only the file's kind can
    // fail it.
    const int error = fstat(fd, status) == 0 ? 0 : errno;
    if (error == 0 && S_ISREG(status->st_mode))
        return fd;
    close(fd);
    errno = error;
    return error ? -1 : FILE_NOT_REGULAR;
}

const char *file_kind(mode_t mode) {
    if (S_ISREG(mode))
        return "a regular file";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    // Reached by a mode none of the tests match, such as a symbolic link's own.
    return "a special file";
}
