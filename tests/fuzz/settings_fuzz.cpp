// The settings loader on any file content and on what else may lie at the
// settings path: the loaded record holds only values the menus can show, a
// regular file (or the one a link leads to) is saved, nothing having been
// changed, with its own first 24 bytes (0 past a short file's end), and a FIFO or a folder is left
// as it is. The first byte chooses what lies at the path; the rest is the file.
#include "harness.h"

#include "app/config_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Kind : std::uint8_t { REGULAR, LINK, FIFO, FOLDER, KINDS };

bool within(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

std::string link_target() {
    return std::string(fuzz_dir()) + "/target.cfg";
}

void clear() {
    std::error_code ignored;
    std::filesystem::remove_all(cfg_path, ignored);
    std::filesystem::remove(link_target(), ignored);
}

void make(Kind kind, const std::uint8_t *data, std::size_t size) {
    bool made = true;
    if (kind == REGULAR)
        fuzz_write(cfg_path, data, size);
    if (kind == LINK) {
        fuzz_write(link_target(), data, size);
        made = symlink("target.cfg", cfg_path) == 0;
    }
    if (kind == FIFO)
        made = mkfifo(cfg_path, 0600) == 0;
    if (kind == FOLDER)
        made = mkdir(cfg_path, 0700) == 0;
    if (!made)
        std::abort();
}

// The file's first 24 bytes, the rest 0 as the record held before the read.
void check_saved(Kind kind, const std::uint8_t *data, std::size_t size) {
    struct stat status = {};
    if (lstat(cfg_path, &status) != 0)
        std::abort();
    const bool kept =
        (kind == REGULAR && S_ISREG(status.st_mode)) || (kind == LINK && S_ISLNK(status.st_mode)) ||
        (kind == FIFO && S_ISFIFO(status.st_mode)) || (kind == FOLDER && S_ISDIR(status.st_mode));
    if (!kept)
        std::abort();
    if (kind != REGULAR && kind != LINK)
        return;
    std::uint8_t expected[CFG_FILE_SIZE] = {};
    std::memcpy(expected, data, std::min(size, CFG_FILE_SIZE));
    const std::string saved = fuzz_read(kind == LINK ? link_target() : std::string(cfg_path));
    if (saved.size() != CFG_FILE_SIZE || std::memcmp(saved.data(), expected, CFG_FILE_SIZE) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    cfg_set_home(fuzz_dir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const auto kind = static_cast<Kind>(data[0] % KINDS);
    cfg_set_path("~/.kolumo.cfg");
    clear();
    make(kind, data + 1, size - 1);
    Settings = {};
    cfg_load();
    const SettingsRecord &s = Settings;
    if (!within(s.dim, 0, 1) || !within(s.fullscreen, 0, 1) || !within(s.sound, 0, 1) ||
        !within(s.volume, VOLUME_MIN, VOLUME_MAX) || !within(s.board_size, 0, 4) ||
        !within(s.reveal, REVEAL_OFF, REVEAL_UNTIL_KEY))
        std::abort();
    cfg_save();
    check_saved(kind, data + 1, size - 1);
    clear();
    return 0;
}
