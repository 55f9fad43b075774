/*
 * Checks how the settings travel between the global Settings record and a 24-byte file of six
 * little-endian 32-bit fields. cfg_set_home and cfg_set_path settle cfg_path, and cfg_load and
 * cfg_save then work on the file it names. The fixture points them at a new directory for each of
 * its tests, while the byte and path tests do without one. Settings and cfg_path outlive a test,
 * so a test sets what it relies on before it loads or saves.
 */
#include "app/settings.h"

#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// The length is given because of the zero bytes: without it the string would stop after its first
// byte.
const std::string DEFAULT_BYTES("\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"
                                "\x06\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00",
                                24);

void write_bytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::array<std::int32_t, 6> fields(const SettingsRecord &s) {
    return {s.dim, s.fullscreen, s.sound, s.volume, s.board_size, s.reveal};
}

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        home = make_temp_dir();
        ASSERT_FALSE(home.empty());
        // The home comes first, because cfg_set_path puts it in place of the ~.
        cfg_set_home(home.c_str());
        cfg_set_path("~/.kolumo.cfg");
        file = home + "/.kolumo.cfg";
    }
    std::string home, file;
};

} // namespace

TEST_F(SettingsFile, FirstRunTakesDefaultsAndSavesTheirExactBytes) {
    EXPECT_EQ(std::string(cfg_path), file);
    testing::internal::CaptureStdout();
    cfg_load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "loading configuration...\ncfg file '" + file + "' not found; using defaults\n");
    EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{1, 0, 1, 6, 2, 0}));
    cfg_save();
    EXPECT_EQ(read_file(file), DEFAULT_BYTES);
}

TEST(SettingsBytes, AreLittleEndianInFieldOrder) {
    const SettingsRecord s{1, 0, -2, 0x01020304, 4, 2};
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(s, bytes);
    // -2 is 0xFFFFFFFE, so its low byte FE leads; 0x01020304 has four different bytes, so any swap
    // of them would show.
    const std::array<std::uint8_t, 24> expected{1, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
                                                4, 3, 2, 1, 4, 0, 0, 0, 2,    0,    0,    0};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes));
    SettingsRecord back{};
    cfg_decode(bytes, sizeof bytes, back);
    EXPECT_EQ(fields(back), fields(s));
}

TEST_F(SettingsFile, ChangedSettingsComeBackOnTheNextRun) {
    Settings = {0, 1, 0, 3, 4, 1};
    cfg_save();
    Settings = {};
    testing::internal::CaptureStdout();
    cfg_load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "loading configuration...\n");
    EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{0, 1, 0, 3, 4, 1}));
    // board_size is the fifth field, so it starts at byte 4 * 4 = 16.
    EXPECT_EQ(read_file(file).substr(16, 4), std::string("\x04\x00\x00\x00", 4));
}

TEST_F(SettingsFile, ShortFileFillsOnlyTheBytesItHas) {
    struct Case {
        std::string bytes;
        std::array<std::int32_t, 6> expected;
    };
    // An empty file gives zeros, not the defaults of a missing one. With 5 bytes the last is the
    // low byte of fullscreen, giving 1; with 9 it is the low byte of sound, giving 7, which is
    // left as it is.
    const Case cases[] = {
        {"", {0, 0, 0, 0, 0, 0}},
        {std::string("\x00\x00\x00\x00\x01", 5), {0, 1, 0, 0, 0, 0}},
        {std::string("\x01\x00\x00\x00\x01\x00\x00\x00\x07", 9), {1, 1, 7, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        write_bytes(file, c.bytes);
        // Zeroed so that the bytes a short file does not fill have a known value and not one from
        // the case before.
        Settings = {};
        testing::internal::CaptureStdout();
        cfg_load();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fields(Settings), c.expected) << c.bytes.size() << " bytes";
    }
}

TEST_F(SettingsFile, ValuesOnlyADamagedFileBringsAreReplacedWithAWarningEach) {
    // dim 2, fullscreen -1, board_size 5 and reveal 3 are out of range and become 1, 0, 2 and 0;
    // sound 77 and volume -3 are kept without a warning, hence four lines and not six.
    SettingsRecord damaged{2, -1, 77, -3, 5, 3};
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(damaged, bytes);
    write_bytes(file, std::string(reinterpret_cast<char *>(bytes), sizeof bytes));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    cfg_load();
    testing::internal::GetCapturedStdout();
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{1, 0, 77, -3, 2, 0}));
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 4) << warnings;
    EXPECT_EQ(warnings.find("ERR: "), std::string::npos);
    for (const char *name : {"dim", "fullscreen", "board_size", "reveal"})
        EXPECT_NE(warnings.find(name), std::string::npos) << name;
}

TEST_F(SettingsFile, AFailedSaveKeepsThePreviousFileAndSaysSo) {
    write_bytes(file, DEFAULT_BYTES);
    // The save writes beside the old file first; a directory in that place
    // makes the write fail whoever runs the test.
    ASSERT_EQ(mkdir((file + ".new").c_str(), 0700), 0);
    // Differs from DEFAULT_BYTES in all six fields, so a save that reached the old file would
    // show.
    Settings = {0, 1, 0, 0, 4, 2};
    testing::internal::CaptureStderr();
    cfg_save();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(file), DEFAULT_BYTES);
    EXPECT_EQ(err.rfind("ERR: cfg_save: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(SettingsPath, IsExpandedOrCopiedAndCutToItsBuffer) {
    cfg_set_home("/home/user");
    cfg_set_path("~/.kolumo.cfg");
    EXPECT_STREQ(cfg_path, "/home/user/.kolumo.cfg");
    cfg_set_path("/etc/kolumo.cfg");
    EXPECT_STREQ(cfg_path, "/etc/kolumo.cfg");

    const std::string long_home(300, 'h');
    cfg_set_home(long_home.c_str());
    cfg_set_path("~/.kolumo.cfg");
    // An expanded path keeps 254 characters and a copied one 255; with a 300-character home
    // nothing of the part after the ~ is left.
    EXPECT_EQ(std::string(cfg_path), long_home.substr(0, 254));
    const std::string long_path(300, 'p');
    cfg_set_path(long_path.c_str());
    EXPECT_EQ(std::string(cfg_path), long_path.substr(0, 255));
}

TEST(SettingsPath, WithoutHomeWarnsOnceTakesDefaultsAndWritesNothing) {
    for (const char *home : {static_cast<const char *>(nullptr), ""}) {
        cfg_set_home(home);
        cfg_set_path("~/.kolumo.cfg");
        EXPECT_STREQ(cfg_path, "");
        Settings = {};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        cfg_load();
        cfg_save();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "loading configuration...\n");
        const std::string err = testing::internal::GetCapturedStderr();
        // Both calls ran under one capture, so a second warning from cfg_save would make this 2.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{1, 0, 1, 6, 2, 0}));
        struct stat st;
        EXPECT_NE(stat("/.kolumo.cfg", &st), 0);
    }
}
