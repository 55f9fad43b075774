// The settings loader on any file content: the loaded record holds only
// values the menus can show, and the save after it writes exactly the 24
// bytes of that record.
#include "harness.h"

#include "app/config_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool within(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    cfg_set_home(fuzz_dir());
    cfg_set_path("~/.kolumo.cfg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_write(cfg_path, data, size);
    Settings = {};
    cfg_load();
    const SettingsRecord &s = Settings;
    if (!within(s.dim, 0, 1) || !within(s.fullscreen, 0, 1) || !within(s.board_size, 0, 4) ||
        !within(s.reveal, REVEAL_OFF, REVEAL_UNTIL_KEY))
        std::abort();
    cfg_save();
    std::uint8_t expected[CFG_FILE_SIZE];
    cfg_encode(s, expected);
    const std::string saved = fuzz_read(cfg_path);
    if (saved.size() != CFG_FILE_SIZE || std::memcmp(saved.data(), expected, CFG_FILE_SIZE) != 0)
        std::abort();
    return 0;
}
