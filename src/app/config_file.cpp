#include "app/config_file.h"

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
        struct stat status {};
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
    return open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
}

bool write_temp(int fd, const std::uint8_t *bytes, std::size_t n, const struct stat *old) {
    const bool written = write(fd, bytes, n) == static_cast<ssize_t>(n);
    // The new file takes the old one's permission bits.
    const bool moded = !old || fchmod(fd, old->st_mode & 07777) == 0;
    const bool synced = written && moded && fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

// Saves bytes to target through a temporary file beside it, renamed over it,
// so that a failed save never leaves the previous settings destroyed.
bool save_to(const char *target, const std::uint8_t *bytes, std::size_t n) {
    struct stat old {};
    const bool exists = stat(target, &old) == 0;
    // rename would replace even a file the player may not write: refuse, as opening it would.
    if (exists && faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0)
        return false;
    char temp[CFG_TARGET_SIZE + 8];
    std::snprintf(temp, sizeof temp, "%s.new", target);
    const int fd = create_temp(temp);
    if (fd < 0)
        return false;
    if (write_temp(fd, bytes, n, exists ? &old : nullptr) && std::rename(temp, target) == 0)
        return true;
    const int error = errno;
    unlink(temp);
    errno = error;
    return false;
}

// Reads up to the file's 24 bytes into bytes; false, with its line said, when
// there is no file or it cannot be read. A folder or a failing disk is not a
// short file: its zeros are no settings.
bool read_settings(std::uint8_t *bytes, std::size_t &n) {
    FILE *file = std::fopen(cfg_path, "rb");
    if (!file) {
        std::printf("cfg file '%s' not found; using defaults\n", cfg_path);
        return false;
    }
    n = std::fread(bytes, 1, CFG_FILE_SIZE, file);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        std::fprintf(stderr, "cfg file '%s' cannot be read: %s; using defaults\n", cfg_path,
                     std::strerror(error));
    return !failed;
}

} // namespace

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
    if (!cfg_path[0])
        return; // no home directory: already said at load
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(Settings, bytes);
    // A link to the settings file (as dotfile managers keep it) stays a link:
    // its target is what is saved.
    char target[CFG_TARGET_SIZE];
    if (follow_links(cfg_path, target, sizeof target) && save_to(target, bytes, sizeof bytes))
        return;
    std::fprintf(stderr, "ERR: cfg_save: cannot write '%s': %s\n", cfg_path, std::strerror(errno));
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
