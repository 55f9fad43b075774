#include "common/small_file.h"

#include "common/regular_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int MAX_LINKS = 40; // as many links on one path as the kernel follows
// A file swapped for another between its lookup and its opening (as saves
// of other instances do) is looked up again, this many times in all.
constexpr int TRIES = 10;
constexpr const char *TEMP_INFIX = ".new.";
constexpr std::size_t PID_DIGITS = 10;

// Where the walk ended: the folder, held open, and the file's name in it.
struct Place {
    int dir = -1;
    char name[NAME_MAX + 1] = "";
    bool exists = false;
    struct stat status = {}; // what the walk found at name: never a link
};

// A sticky folder that everyone may write, as /tmp is.
bool shared_folder(mode_t mode) {
    return (mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

SmallFileResult outcome(int what) {
    SmallFileResult result;
    result.outcome = what;
    return result;
}

SmallFileResult failed(int error) {
    SmallFileResult result = outcome(SMALL_FILE_FAILED);
    result.error = error;
    return result;
}

SmallFileResult not_regular(mode_t kind) {
    SmallFileResult result = outcome(SMALL_FILE_NOT_REGULAR);
    result.kind = kind;
    return result;
}

int open_folder(const char *path) {
    return open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Takes the next name of the path at `at` into name; false when it is longer
// than a name can be. An empty name means the path ended in a folder.
bool next_name(const char *&at, char (&name)[NAME_MAX + 1], bool &last) {
    at += std::strspn(at, "/");
    if (!*at) {
        std::snprintf(name, sizeof name, ".");
        last = true;
        return true;
    }
    const std::size_t length = std::strcspn(at, "/");
    if (length > NAME_MAX)
        return false;
    std::memcpy(name, at, length);
    name[length] = 0;
    at += length;
    last = at[std::strspn(at, "/")] == 0;
    return true;
}

// The link open at link_fd, found in the folder dir, read in place of its
// name: pending becomes its content followed by the rest of the path.
SmallFileResult follow_link(int dir, int link_fd, const struct stat &link, const char *rest,
                            char (&pending)[PATH_MAX]) {
    struct stat folder = {};
    if (fstat(dir, &folder) != 0)
        return failed(errno);
    if (!small_file_link_followed(folder.st_mode, folder.st_uid, link.st_uid, geteuid()))
        return outcome(SMALL_FILE_LINK_REFUSED);
    char content[PATH_MAX];
    const ssize_t n = readlinkat(link_fd, "", content, sizeof content);
    if (n < 0)
        return failed(errno);
    if (n == 0 || static_cast<std::size_t>(n) >= sizeof content)
        return failed(n == 0 ? ENOENT : ENAMETOOLONG);
    content[n] = 0;
    char tail[PATH_MAX];
    std::snprintf(tail, sizeof tail, "%s", rest);
    const int length = std::snprintf(pending, sizeof pending, "%s%s", content, tail);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof pending)
        return failed(ENAMETOOLONG);
    return outcome(SMALL_FILE_DONE);
}

// Walks path one name at a time, never letting the kernel follow a link:
// each link is checked by the kernel's own rule and read here. On success
// place holds the folder open and the last name, which may not exist yet.
SmallFileResult walk(const char *path, Place &place) {
    char pending[PATH_MAX];
    const int fitted = std::snprintf(pending, sizeof pending, "%s", path);
    if (fitted < 0 || static_cast<std::size_t>(fitted) >= sizeof pending)
        return failed(ENAMETOOLONG);
    if (!pending[0])
        return failed(ENOENT);
    int dir = open_folder(pending[0] == '/' ? "/" : ".");
    if (dir < 0)
        return failed(errno);
    const char *at = pending;
    for (int links = 0;;) {
        char name[NAME_MAX + 1];
        bool last = false;
        if (!next_name(at, name, last)) {
            close(dir);
            return failed(ENAMETOOLONG);
        }
        const int fd = openat(dir, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat status = {};
        if (fd < 0 || fstat(fd, &status) != 0) {
            const int error = errno;
            if (fd >= 0)
                close(fd);
            if (error == ENOENT && last) {
                place.dir = dir;
                std::snprintf(place.name, sizeof place.name, "%s", name);
                return outcome(SMALL_FILE_DONE);
            }
            close(dir);
            return failed(error);
        }
        if (S_ISLNK(status.st_mode)) {
            SmallFileResult followed =
                ++links > MAX_LINKS ? failed(ELOOP) : follow_link(dir, fd, status, at, pending);
            close(fd);
            if (followed.outcome == SMALL_FILE_DONE && pending[0] == '/') {
                close(dir);
                dir = open_folder("/");
                if (dir < 0)
                    return failed(errno);
            }
            if (followed.outcome != SMALL_FILE_DONE) {
                close(dir);
                return followed;
            }
            at = pending;
            continue;
        }
        if (last) {
            place.dir = dir;
            std::snprintf(place.name, sizeof place.name, "%s", name);
            place.exists = true;
            place.status = status;
            close(fd);
            return outcome(SMALL_FILE_DONE);
        }
        close(dir);
        if (!S_ISDIR(status.st_mode)) {
            close(fd);
            return failed(ENOTDIR);
        }
        dir = fd;
    }
}

// Opens the file the walk found, never through a link, and confirms it is
// that very regular file. -1 with errno ELOOP or ENOENT when it was swapped
// or removed meanwhile, so that the caller looks it up again.
int open_found(const Place &place, int flags, struct stat &now) {
    const int fd =
        openat(place.dir, place.name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == place.status.st_dev &&
        now.st_ino == place.status.st_ino)
        return fd;
    close(fd);
    errno = ENOENT;
    return -1;
}

bool looked_up_again(int error) {
    return error == ELOOP || error == ENOENT;
}

// Reads up to capacity bytes; false when a read fails.
bool read_up_to(int fd, std::uint8_t *bytes, std::size_t capacity, SmallFileResult &result) {
    while (result.size < capacity) {
        const ssize_t got = read(fd, bytes + result.size, capacity - result.size);
        if (got == 0)
            return true;
        if (got > 0)
            result.size += static_cast<std::size_t>(got);
        else if (errno != EINTR)
            return false;
    }
    std::uint8_t more = 0;
    result.longer = read(fd, &more, 1) > 0;
    return true;
}

bool write_all(int fd, const std::uint8_t *bytes, std::size_t n) {
    while (n > 0) {
        const ssize_t put = write(fd, bytes, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

// Makes the temporary afresh: a leftover of that name, a link included, is
// removed first (the link, never what it points to), and the open never goes
// through an existing name. The temporary stays locked until it is in place,
// which tells other saves' cleanup that it is being written whatever the
// clocks say. -1 with errno ENOENT when a cleanup removed it before the lock
// was taken, so that the save starts again.
int create_temp(const Place &place, char (&temp)[NAME_MAX + 1]) {
    if (!small_file_temp_name(place.name, static_cast<long>(getpid()), temp, sizeof temp)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (unlinkat(place.dir, temp, 0) != 0 && errno != ENOENT)
        return -1;
    const int fd =
        openat(place.dir, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat status = {};
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) {
            const int error = errno;
            close(fd);
            unlinkat(place.dir, temp, 0);
            errno = error;
            return -1;
        }
    if (fstat(fd, &status) == 0 && status.st_nlink > 0)
        return fd;
    close(fd);
    errno = ENOENT;
    return -1;
}

// The new file takes the old one's owner and permission bits (the owner
// first: a change of owner clears the set-id bits).
bool take_owner_and_mode(int fd, const struct stat &old) {
    struct stat mine = {};
    if (fstat(fd, &mine) != 0)
        return false;
    const bool same_owner = mine.st_uid == old.st_uid && mine.st_gid == old.st_gid;
    return (same_owner || fchown(fd, old.st_uid, old.st_gid) == 0) &&
           fchmod(fd, old.st_mode & 07777) == 0;
}

// The temporary with the bytes (and the old file's owner and mode), synced;
// closed and removed again on failure. It stays open, and so locked, until
// it is put in place.
bool fill_temp(const Place &place, const char *temp, int fd, const std::uint8_t *bytes,
               std::size_t n, const struct stat *old) {
    if (write_all(fd, bytes, n) && (!old || take_owner_and_mode(fd, *old)) && fsync(fd) == 0)
        return true;
    const int error = errno;
    close(fd);
    unlinkat(place.dir, temp, 0);
    errno = error;
    return false;
}

// A temporary that went missing before it was put in place (a cleanup took
// it): the save lost a race and starts again.
bool temp_lost(int error) {
    return error == ENOENT;
}

// Makes the rename durable; a folder that cannot be opened for it is left.
void sync_folder(const Place &place) {
    const int fd = openat(place.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Puts the temporary in the place of the file, unless something appeared
// there meanwhile (EEXIST then). A file system without renames that refuse
// to replace gets a second name for the temporary instead.
bool place_without_replacing(const Place &place, const char *temp) {
#ifdef RENAME_NOREPLACE
    if (renameat2(place.dir, temp, place.dir, place.name, RENAME_NOREPLACE) == 0)
        return true;
#else
    errno = ENOSYS; // a C library without renameat2
#endif
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    if (linkat(place.dir, temp, place.dir, place.name, 0) != 0)
        return false;
    unlinkat(place.dir, temp, 0);
    return true;
}

// When process pid started, in seconds since the epoch; 0 when unknown.
std::int64_t process_started(long pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    std::FILE *stat_file = std::fopen(path, "re");
    std::FILE *system = std::fopen("/proc/stat", "re");
    char line[1024];
    long long ticks = 0, boot = 0;
    if (stat_file && std::fgets(line, sizeof line, stat_file)) {
        // The fields after the command's name, which may hold anything: the
        // start is the 20th of them.
        const char *p = std::strrchr(line, ')');
        for (int field = 0; p && field < 20; ++field)
            p = std::strchr(p + 1, ' ');
        ticks = p ? std::strtoll(p + 1, nullptr, 10) : 0;
    }
    while (system && std::fgets(line, sizeof line, system))
        if (std::sscanf(line, "btime %lld", &boot) == 1)
            break;
    if (stat_file)
        std::fclose(stat_file);
    if (system)
        std::fclose(system);
    const long per_second = sysconf(_SC_CLK_TCK);
    return ticks > 0 && boot > 0 && per_second > 0 ? boot + ticks / per_second : 0;
}

// Removes the temporary entry in the folder fd when it is a leftover: a
// regular file of the runner's that no save holds locked, whose process is
// gone (or whose PID a later process has taken). The lock is held while it
// is judged and removed, so that a save starting meanwhile waits for it and
// then sees its temporary gone.
void remove_if_stale(int fd, const char *entry, long pid) {
    // Judged by its name first: nothing but a file of the runner's is opened.
    struct stat64 named = {};
    if (fstatat64(fd, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != geteuid())
        return;
    const int temp = openat(fd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (temp < 0)
        return;
    struct stat64 status = {};
    const bool same = fstat64(temp, &status) == 0 && status.st_dev == named.st_dev &&
                      status.st_ino == named.st_ino;
    const bool locked = flock(temp, LOCK_EX | LOCK_NB) != 0;
    const bool running = kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    // Still the entry's file: no save put another in its place meanwhile.
    struct stat64 now = {};
    const bool still = fstatat64(fd, entry, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                       now.st_dev == status.st_dev && now.st_ino == status.st_ino;
    if (same && still && !locked &&
        small_file_temp_stale(locked, running, running ? process_started(pid) : 0, status.st_mtime))
        unlinkat(fd, entry, 0);
    close(temp);
}

// Removes what saves killed before their end left beside the file.
void remove_stale_temporaries(const Place &place) {
    const int fd = openat(place.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *folder = fdopendir(fd);
    if (!folder) {
        close(fd);
        return;
    }
    // The 64-bit calls: on a 32-bit system the plain ones fail on a folder
    // whose entries' positions or inode numbers need more bits.
    while (const dirent64 *entry = readdir64(folder)) {
        const long pid = small_file_temp_pid(entry->d_name, place.name);
        if (pid != 0)
            remove_if_stale(fd, entry->d_name, pid);
    }
    closedir(folder);
}

// A file where there was none. again is set when one appeared meanwhile.
SmallFileResult create_new(const Place &place, const std::uint8_t *bytes, std::size_t n,
                           bool &again) {
    remove_stale_temporaries(place);
    char temp[NAME_MAX + 1];
    const int fd = create_temp(place, temp);
    if (fd < 0 || !fill_temp(place, temp, fd, bytes, n, nullptr)) {
        again = fd < 0 && temp_lost(errno);
        return failed(errno);
    }
    const bool placed = place_without_replacing(place, temp);
    const int error = errno;
    close(fd);
    if (!placed) {
        unlinkat(place.dir, temp, 0);
        again = error == EEXIST || temp_lost(error);
        return failed(error);
    }
    sync_folder(place);
    return outcome(SMALL_FILE_DONE);
}

// A whole new file renamed over the old one, which has no other name; false,
// with the old file as it was, wherever that cannot be done. again is set
// when the temporary went missing meanwhile.
bool replace_through_temp(const Place &place, const std::uint8_t *bytes, std::size_t n,
                          const struct stat &old, bool &again) {
    char temp[NAME_MAX + 1];
    const int fd = create_temp(place, temp);
    if (fd < 0 || !fill_temp(place, temp, fd, bytes, n, &old)) {
        again = fd < 0 && temp_lost(errno);
        return false;
    }
    const bool renamed = renameat(place.dir, temp, place.dir, place.name) == 0;
    const int error = errno;
    close(fd);
    if (!renamed) {
        unlinkat(place.dir, temp, 0);
        again = temp_lost(error);
        errno = error;
        return false;
    }
    sync_folder(place);
    return true;
}

// The bytes in one write over the start of the file, and only then the
// length cut: no moment leaves less than a whole file.
bool rewrite_in_place(int fd, const std::uint8_t *bytes, std::size_t n) {
    const ssize_t put = pwrite(fd, bytes, n, 0);
    if (put >= 0 && static_cast<std::size_t>(put) != n)
        errno = ENOSPC;
    return put >= 0 && static_cast<std::size_t>(put) == n &&
           ftruncate(fd, static_cast<off_t>(n)) == 0 && fsync(fd) == 0;
}

// Saves to the file the walk found. A file with other names (hard links), a
// folder that takes no new file, a rename the system refuses (a bind mount)
// or an owner that cannot be given to a new file: the file is rewritten in
// place instead.
SmallFileResult save_at(const Place &place, const std::uint8_t *bytes, std::size_t n, bool &again) {
    if (!place.exists)
        return create_new(place, bytes, n, again);
    if (!S_ISREG(place.status.st_mode))
        return not_regular(place.status.st_mode);
    struct stat old = {};
    const int fd = open_found(place, O_WRONLY, old);
    if (fd < 0) {
        again = looked_up_again(errno);
        return failed(errno);
    }
    // Only once the file is open: the cleanup takes a while, and a lookup
    // that waited for it would lose the race to every save of another
    // instance meanwhile.
    remove_stale_temporaries(place);
    // In a folder that everyone may write, another name of the file may be
    // anyone's file linked there: it is replaced, never written through.
    struct stat folder = {};
    const bool shared = fstat(place.dir, &folder) != 0 || shared_folder(folder.st_mode);
    const bool other_names = old.st_nlink > 1;
    bool saved = (!other_names || shared) && replace_through_temp(place, bytes, n, old, again);
    if (again) {
        close(fd);
        return failed(ENOENT);
    }
    if (!saved && shared && other_names)
        errno = EMLINK;
    else if (!saved)
        saved = rewrite_in_place(fd, bytes, n);
    const int error = errno;
    close(fd);
    return saved ? outcome(SMALL_FILE_DONE) : failed(error);
}

bool plain_files = false;

SmallFileResult plain_failed(int error) {
    SmallFileResult result;
    result.outcome = SMALL_FILE_FAILED;
    result.error = error;
    return result;
}

SmallFileResult plain_load(const char *path, std::uint8_t *bytes, std::size_t capacity) {
    std::FILE *file = std::fopen(path, "rb");
    SmallFileResult result;
    if (!file) {
        if (errno != ENOENT)
            return plain_failed(errno);
        result.outcome = SMALL_FILE_MISSING;
        return result;
    }
    result.size = std::fread(bytes, 1, capacity, file);
    result.longer = result.size == capacity && std::fgetc(file) != EOF;
    const bool bad = std::ferror(file);
    std::fclose(file);
    return bad ? plain_failed(EIO) : result;
}

SmallFileResult plain_save(const char *path, const std::uint8_t *bytes, std::size_t n) {
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return plain_failed(errno);
    const bool written = std::fwrite(bytes, 1, n, file) == n;
    return std::fclose(file) == 0 && written ? SmallFileResult{} : plain_failed(EIO);
}

} // namespace

void small_file_use_plain() {
    plain_files = true;
}

SmallFileResult small_file_load(const char *path, std::uint8_t *bytes, std::size_t capacity) {
    if (plain_files)
        return plain_load(path, bytes, capacity);
    for (int i = 0; i < TRIES; ++i) {
        Place place;
        const SmallFileResult found = walk(path, place);
        if (found.outcome == SMALL_FILE_FAILED && found.error == ENOENT)
            return outcome(SMALL_FILE_MISSING);
        if (found.outcome != SMALL_FILE_DONE)
            return found;
        if (!place.exists || !S_ISREG(place.status.st_mode)) {
            close(place.dir);
            return place.exists ? not_regular(place.status.st_mode) : outcome(SMALL_FILE_MISSING);
        }
        struct stat now = {};
        const int fd = open_found(place, O_RDONLY, now);
        const int error = errno;
        close(place.dir);
        if (fd < 0 && looked_up_again(error))
            continue;
        if (fd < 0)
            return failed(error);
        SmallFileResult result;
        const bool read_whole = read_up_to(fd, bytes, capacity, result);
        const int read_error = errno;
        close(fd);
        return read_whole ? result : failed(read_error);
    }
    return failed(EAGAIN);
}

SmallFileResult small_file_save(const char *path, const std::uint8_t *bytes, std::size_t n) {
    if (plain_files)
        return plain_save(path, bytes, n);
    SmallFileResult result = failed(EAGAIN);
    for (int i = 0; i < TRIES; ++i) {
        Place place;
        result = walk(path, place);
        if (result.outcome != SMALL_FILE_DONE)
            return result;
        bool again = false;
        result = save_at(place, bytes, n, again);
        close(place.dir);
        if (!again)
            return result;
    }
    return result;
}

int small_file_open_lock(const char *path) {
    Place place;
    const SmallFileResult found = walk(path, place);
    if (found.outcome != SMALL_FILE_DONE) {
        errno = found.outcome == SMALL_FILE_FAILED ? found.error : EPERM;
        return -1;
    }
    if (place.exists && !S_ISREG(place.status.st_mode)) { // a device is never opened
        close(place.dir);
        errno = EINVAL;
        return -1;
    }
    const int fd =
        openat(place.dir, place.name,
               O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    const int error = errno;
    close(place.dir);
    if (fd < 0) {
        errno = error;
        return -1;
    }
    struct stat status = {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        return fd;
    close(fd);
    errno = EINVAL;
    return -1;
}

void small_file_describe(const SmallFileResult &result, bool reading, char *out, std::size_t size) {
    switch (result.outcome) {
    case SMALL_FILE_DONE:
        std::snprintf(out, size, "is %s", reading ? "read" : "saved");
        break;
    case SMALL_FILE_MISSING:
        std::snprintf(out, size, "not found");
        break;
    case SMALL_FILE_NOT_REGULAR:
        std::snprintf(out, size, "is %s", file_kind(result.kind));
        break;
    case SMALL_FILE_LINK_REFUSED:
        std::snprintf(out, size,
                      "goes through a link that another user made in a folder everyone may write");
        break;
    default:
        std::snprintf(out, size, "cannot be %s: %s", reading ? "read" : "written",
                      std::strerror(result.error));
        break;
    }
}

bool small_file_link_followed(mode_t folder_mode, uid_t folder_owner, uid_t link_owner,
                              uid_t runner) {
    return !shared_folder(folder_mode) || link_owner == runner || link_owner == folder_owner;
}

bool small_file_temp_name(const char *file_name, long pid, char *out, std::size_t size) {
    const int length = std::snprintf(out, size, "%s%s%ld", file_name, TEMP_INFIX, pid);
    return length >= 0 && static_cast<std::size_t>(length) < size;
}

long small_file_temp_pid(const char *entry, const char *file_name) {
    const std::size_t name_length = std::strlen(file_name);
    const std::size_t infix_length = std::strlen(TEMP_INFIX);
    if (std::strncmp(entry, file_name, name_length) != 0 ||
        std::strncmp(entry + name_length, TEMP_INFIX, infix_length) != 0)
        return 0;
    const char *digits = entry + name_length + infix_length;
    const std::size_t count = std::strspn(digits, "0123456789");
    // Only what small_file_temp_name writes: no sign, no leading zero.
    if (count == 0 || count > PID_DIGITS || digits[count] != 0 || digits[0] == '0')
        return 0;
    const long long pid = std::strtoll(digits, nullptr, 10);
    return pid <= INT_MAX ? static_cast<long>(pid) : 0;
}

bool small_file_temp_stale(bool locked, bool pid_running, std::int64_t pid_started,
                           std::int64_t made) {
    return !locked && (!pid_running || (pid_started > 0 && made < pid_started));
}
