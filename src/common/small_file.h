// Small files of the player's (the settings, the records) read and saved
// whole at a path in a folder that others may share, as /tmp is:
// - the path is walked one name at a time and a symbolic link is followed
//   only where the kernel's protected_symlinks rule would follow it, whatever
//   that setting is on the machine; the file itself is opened without
//   following a link and checked to be the very regular file the walk found;
// - a save leaves the old file or the new one, never less: the bytes go to a
//   temporary beside the file, synced, then put in place (a new file never
//   over anything that appeared meanwhile). Where the folder takes no new
//   file, or the file has other names, it is rewritten in place in one write
//   at offset 0, never cut first;
// - temporaries of this naming that a killed save left are removed before
//   each save; one that a save is still writing is locked and never taken,
//   and a save whose temporary went missing all the same starts again.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

constexpr int SMALL_FILE_DONE = 0;
constexpr int SMALL_FILE_MISSING = 1;      // nothing at the path (or a dangling link)
constexpr int SMALL_FILE_NOT_REGULAR = 2;  // a folder, a FIFO, a device...; kind holds its mode
constexpr int SMALL_FILE_LINK_REFUSED = 3; // a link the kernel's rule would not follow
constexpr int SMALL_FILE_FAILED = 4;       // a system call failed; error holds its errno

struct SmallFileResult {
    int outcome = SMALL_FILE_DONE;
    int error = 0;        // errno of SMALL_FILE_FAILED
    mode_t kind = 0;      // mode of what SMALL_FILE_NOT_REGULAR found
    std::size_t size = 0; // bytes read by small_file_load
    bool longer = false;  // the file holds more bytes than small_file_load took
};

// From now on, files are read and saved plainly: for a host whose file
// system has no links, other processes or leftovers to guard against (a web
// page's own storage, which has no second name for a file either).
void small_file_use_plain();

// Reads up to capacity bytes of the regular file at path into bytes.
SmallFileResult small_file_load(const char *path, std::uint8_t *bytes, std::size_t capacity);

// Saves the n bytes as the whole file at path: a regular file there keeps
// its owner and permission bits; nothing but a regular file is written over.
SmallFileResult small_file_save(const char *path, const std::uint8_t *bytes, std::size_t n);

// Opens the lock file at path for flock: found by the same walk as a load,
// made (empty, never written) where there is none, opened without following
// a link, and only when it is a regular file. The open file, or -1 with
// errno set.
int small_file_open_lock(const char *path);

// What a result that is not SMALL_FILE_DONE says of the file, to follow its
// path in a message: "is a directory", "cannot be read: Permission denied".
// reading: the result of a load, else of a save.
void small_file_describe(const SmallFileResult &result, bool reading, char *out, std::size_t size);

// The kernel's protected_symlinks rule: a link in a sticky folder that
// everyone may write is followed only by the link's owner, or when the
// link's owner owns the folder too.
bool small_file_link_followed(mode_t folder_mode, uid_t folder_owner, uid_t link_owner,
                              uid_t runner);

// The name of the temporary that process pid saves file_name through.
// False when it does not fit into size bytes.
bool small_file_temp_name(const char *file_name, long pid, char *out, std::size_t size);

// The process id in entry when it is a temporary's name of file_name, else 0.
long small_file_temp_pid(const char *entry, const char *file_name);

// Whether a temporary of the runner's, made at made (seconds since the
// epoch), is a leftover: no save holds it locked (a save locks its temporary
// until it is in place), and the process that made it is gone or its PID now
// belongs to a process that started after it (pid_started, 0 when unknown).
bool small_file_temp_stale(bool locked, bool pid_running, std::int64_t pid_started,
                           std::int64_t made);
