#include "app/config_file.h"

#include "video/regular_file.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

char cfg_path[CFG_PATH_SIZE];

namespace {

const char *cfg_home = nullptr;

// Set by cfg_load when a file is there but was not read: the save then
// leaves it as it is rather than put the defaults over what it holds.
bool cfg_left_alone = false;

constexpr SettingsRecord CFG_DEFAULTS{1, 0, 1, 6, 2, 0};

// The fields in file order, so that the byte layout is written in one place.
constexpr std::array<std::int32_t SettingsRecord::*, 6> CFG_FIELDS{
    &SettingsRecord::dim,    &SettingsRecord::fullscreen, &SettingsRecord::sound,
    &SettingsRecord::volume, &SettingsRecord::board_size, &SettingsRecord::reveal};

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

constexpr int MAX_LINKS = 40; // as many links in a row as the kernel follows

// Follows the chain of symbolic links at path to the file it ends at, which
// need not exist yet; false when that path does not fit or the chain loops.
bool follow_links(const char *path, char *out, std::size_t size) {
    if (static_cast<std::size_t>(std::snprintf(out, size, "%s", path)) >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (int i = 0; i < MAX_LINKS; ++i) {
        struct stat status = {};
        if (lstat(out, &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        char content[CFG_TARGET_SIZE];
        const ssize_t n = readlink(out, content, sizeof content - 1);
        if (n < 0)
            return false;
        content[n] = 0;
        char link[CFG_TARGET_SIZE];
        std::snprintf(link, sizeof link, "%s", out);
        if (!cfg_link_target(link, content, out, size))
            return false;
    }
    errno = ELOOP;
    return false;
}

// Creates the temporary file afresh: a leftover of that name, a link
// included, is removed first (the link, never what it points to), and an
// open never goes through an existing name.
int create_temp(const char *temp) {
    if (unlink(temp) != 0 && errno != ENOENT)
        return -1;
    return open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool write_all(int fd, const std::uint8_t *bytes, std::size_t n) {
    return write(fd, bytes, n) == static_cast<ssize_t>(n);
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

// Writes bytes to a temporary file of this process's own beside target and
// renames it over target, so that a reader sees the old file or the new one,
// never a part, and simultaneous saves never share a file. False, with
// target untouched, wherever that cannot be done.
bool replace_through_temp(const char *target, const std::uint8_t *bytes, std::size_t n,
                          const struct stat *old) {
    char temp[CFG_TARGET_SIZE + 32];
    const int length =
        std::snprintf(temp, sizeof temp, "%s.new.%ld", target, static_cast<long>(getpid()));
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof temp)
        return false;
    const int fd = create_temp(temp);
    if (fd < 0)
        return false;
    bool done =
        write_all(fd, bytes, n) && (!old || take_owner_and_mode(fd, *old)) && fsync(fd) == 0;
    done = close(fd) == 0 && done;
    done = done && std::rename(temp, target) == 0;
    if (!done)
        unlink(temp);
    return done;
}

// The whole file written over in the same place: the bytes first, then the
// length cut, so that no moment leaves it empty.
bool rewrite_in_place(int fd, const std::uint8_t *bytes, std::size_t n) {
    return pwrite(fd, bytes, n, 0) == static_cast<ssize_t>(n) &&
           ftruncate(fd, static_cast<off_t>(n)) == 0 && fsync(fd) == 0;
}

// Where nothing is, a new file; where the temporary cannot be made, the file
// made under its own name (there was nothing to lose).
bool create_new(const char *target, const std::uint8_t *bytes, std::size_t n) {
    if (replace_through_temp(target, bytes, n, nullptr))
        return true;
    const int fd =
        open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = write_all(fd, bytes, n) && fsync(fd) == 0;
    return close(fd) == 0 && written;
}

void say_not_written(const char *path) {
    std::fprintf(stderr, "ERR: cfg_save: cannot write '%s': %s\n", path, std::strerror(errno));
}

// Saves bytes to target, which is no link: only a regular file is written,
// or a new one made where nothing is. A file with other names (hard links), a
// folder that takes no new file, a rename the system refuses (a bind mount)
// or an owner that cannot be given to a new file: the file is rewritten in
// place instead.
void save_to(const char *target, const std::uint8_t *bytes, std::size_t n) {
    struct stat old = {};
    const int fd = file_open_regular(target, O_WRONLY, &old);
    if (fd == FILE_NOT_REGULAR) {
        std::fprintf(stderr, "ERR: cfg_save: '%s' is %s, not a regular file; not written\n", target,
                     file_kind(old.st_mode));
        return;
    }
    if (fd < 0) {
        if (errno != ENOENT || !create_new(target, bytes, n))
            say_not_written(target);
        return;
    }
    const bool saved = (old.st_nlink == 1 && replace_through_temp(target, bytes, n, &old)) ||
                       rewrite_in_place(fd, bytes, n);
    if (!saved)
        say_not_written(target);
    close(fd);
}

// Reads up to the 24 bytes of the file; false when a read fails.
bool read_up_to(int fd, std::uint8_t *bytes, std::size_t &n) {
    n = 0;
    while (n < CFG_FILE_SIZE) {
        const ssize_t got = read(fd, bytes + n, CFG_FILE_SIZE - n);
        if (got == 0)
            break;
        if (got > 0)
            n += static_cast<std::size_t>(got);
        else if (errno != EINTR)
            return false;
    }
    return true;
}

void say_left_alone(const char *what, const char *detail) {
    std::fprintf(stderr, "cfg file '%s' %s%s; using defaults, the file is left as it is\n",
                 cfg_path, what, detail);
    cfg_left_alone = true;
}

// Reads up to the file's 24 bytes into bytes; false, with its line said, when
// there is no file or it is not read. Only a regular file is opened: a FIFO
// or a terminal would block the start. A file that is there but not read is
// left alone at the end, so that what it holds is never lost.
bool read_settings(std::uint8_t *bytes, std::size_t &n) {
    struct stat status = {};
    const int fd = file_open_regular(cfg_path, O_RDONLY, &status);
    if (fd == FILE_NOT_REGULAR) {
        say_left_alone("is ", file_kind(status.st_mode));
        return false;
    }
    if (fd < 0 && errno == ENOENT) {
        std::printf("cfg file '%s' not found; using defaults\n", cfg_path);
        return false;
    }
    if (fd < 0) {
        say_left_alone("cannot be read: ", std::strerror(errno));
        return false;
    }
    const bool read_whole = read_up_to(fd, bytes, n);
    const int error = errno;
    close(fd);
    if (!read_whole)
        say_left_alone("cannot be read: ", std::strerror(error));
    return read_whole;
}

} // namespace

void cfg_set_home(const char *home) {
    cfg_home = home;
}

void cfg_set_path(const char *path) {
    cfg_left_alone = false;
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
    for (const FieldRange &range : CFG_RANGES) {
        std::int32_t &value = settings.*range.field;
        if (value >= range.low && value <= range.high)
            continue;
        const std::int32_t fallback = CFG_DEFAULTS.*range.field;
        std::fprintf(stderr, "cfg file: %s has the invalid value %i; using %i\n", range.name, value,
                     fallback);
        value = fallback;
    }
}

void cfg_load() {
    std::printf("loading configuration...\n");
    if (!cfg_path[0]) {
        std::fprintf(stderr, "HOME is %s; using defaults, settings will not be saved\n",
                     cfg_home ? "empty" : "not set");
        cfg_defaults();
        return;
    }
    std::uint8_t bytes[CFG_FILE_SIZE];
    std::size_t n = 0;
    if (!read_settings(bytes, n)) {
        cfg_defaults();
        return;
    }
    cfg_decode(bytes, n, Settings);
    cfg_validate(Settings);
}

void cfg_save() {
    if (!cfg_path[0] || cfg_left_alone)
        return; // already said at load
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(Settings, bytes);
    // A link to the settings file (as dotfile managers keep it) stays a link:
    // its target is what is saved.
    char target[CFG_TARGET_SIZE];
    if (follow_links(cfg_path, target, sizeof target))
        save_to(target, bytes, sizeof bytes);
    else
        say_not_written(cfg_path);
}

bool cfg_link_target(const char *link, const char *content, char *out, std::size_t size) {
    int length = 0;
    const char *slash = std::strrchr(link, '/');
    if (content[0] == '/' || !slash)
        length = std::snprintf(out, size, "%s", content);
    else
        length =
            std::snprintf(out, size, "%.*s%s", static_cast<int>(slash + 1 - link), link, content);
    if (length >= 0 && static_cast<std::size_t>(length) < size)
        return true;
    errno = ENAMETOOLONG;
    return false;
}
