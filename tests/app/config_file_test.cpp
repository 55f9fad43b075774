#include "app/config_file.h"

#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
    EXPECT_EQ(read_file(file).substr(16, 4), std::string("\x04\x00\x00\x00", 4));
}

TEST_F(SettingsFile, ShortFileFillsOnlyTheBytesItHas) {
    struct Case {
        std::string bytes;
        std::array<std::int32_t, 6> expected;
    };
    const Case cases[] = {
        {"", {0, 0, 0, 0, 0, 0}},
        {std::string("\x00\x00\x00\x00\x01", 5), {0, 1, 0, 0, 0, 0}},
        {std::string("\x01\x00\x00\x00\x01\x00\x00\x00\x07", 9), {1, 1, 7, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        write_bytes(file, c.bytes);
        Settings = {};
        testing::internal::CaptureStdout();
        cfg_load();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fields(Settings), c.expected) << c.bytes.size() << " bytes";
    }
}

TEST_F(SettingsFile, ValuesOnlyADamagedFileBringsAreReplacedWithAWarningEach) {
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

TEST_F(SettingsFile, AFolderAtTheTemporaryNameIsLeftAloneAndTheFileSavedInItsPlace) {
    write_bytes(file, DEFAULT_BYTES);
    const std::string temp = file + ".new." + std::to_string(getpid());
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    Settings = {0, 1, 0, 0, 4, 2};
    testing::internal::CaptureStderr();
    cfg_save();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(Settings, bytes);
    EXPECT_EQ(read_file(file), std::string(reinterpret_cast<char *>(bytes), sizeof bytes));
    struct stat st = {};
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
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
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind(home ? "HOME is empty;" : "HOME is not set;", 0), 0u) << err;
        EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{1, 0, 1, 6, 2, 0}));
        struct stat st;
        EXPECT_NE(stat("/.kolumo.cfg", &st), 0);
    }
}

namespace {

mode_t mode_of(const std::string &path) {
    struct stat st = {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

bool is_link(const std::string &path) {
    struct stat st = {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool exists(const std::string &path) {
    struct stat st = {};
    return lstat(path.c_str(), &st) == 0;
}

const SettingsRecord CHANGED{0, 1, 0, 3, 4, 1};

std::string changed_bytes() {
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(CHANGED, bytes);
    return std::string(reinterpret_cast<char *>(bytes), sizeof bytes);
}

} // namespace

TEST(SettingsLinkTarget, IsTheContentOrTheContentInTheLinksFolder) {
    struct Case {
        const char *link, *content, *target;
    };
    const std::array<Case, 4> cases{{{"/home/u/.kolumo.cfg", "/etc/k.cfg", "/etc/k.cfg"},
                                     {"/home/u/.kolumo.cfg", "dots/k.cfg", "/home/u/dots/k.cfg"},
                                     {"/home/u/.kolumo.cfg", "../k.cfg", "/home/u/../k.cfg"},
                                     {".kolumo.cfg", "k.cfg", "k.cfg"}}};
    for (const Case &c : cases) {
        char out[CFG_TARGET_SIZE];
        ASSERT_TRUE(cfg_link_target(c.link, c.content, out, sizeof out)) << c.content;
        EXPECT_STREQ(out, c.target);
    }
    char small[16];
    EXPECT_FALSE(cfg_link_target("/home/u/.kolumo.cfg", "dots/k.cfg", small, sizeof small));
}

TEST_F(SettingsFile, ALinkedFileIsSavedToItsTargetAndTheLinkStays) {
    struct Case {
        const char *what;
        std::string content;     // of the link at the settings path
        std::string second_link; // when not empty: the first link leads to this one
        std::string target;
        mode_t mode; // of the target before the save; 0: it does not exist yet
    };
    const std::string dots = home + "/dots";
    ASSERT_EQ(mkdir(dots.c_str(), 0700), 0);
    const std::array<Case, 5> cases{{
        {"absolute", dots + "/a.cfg", "", dots + "/a.cfg", 0600},
        {"relative", "dots/b.cfg", "", dots + "/b.cfg", 0640},
        {"read-only for others", "dots/c.cfg", "", dots + "/c.cfg", 0644},
        {"link to a link", "dots/link", dots + "/link", dots + "/d.cfg", 0600},
        {"dangling", "dots/new.cfg", "", dots + "/new.cfg", 0},
    }};
    for (const Case &c : cases) {
        std::remove(file.c_str());
        if (c.mode) {
            write_bytes(c.target, DEFAULT_BYTES);
            ASSERT_EQ(chmod(c.target.c_str(), c.mode), 0);
        }
        ASSERT_EQ(symlink(c.content.c_str(), file.c_str()), 0) << c.what;
        if (!c.second_link.empty()) {
            ASSERT_EQ(symlink("d.cfg", c.second_link.c_str()), 0);
        }
        Settings = CHANGED;
        testing::internal::CaptureStderr();
        cfg_save();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_TRUE(is_link(file)) << c.what;
        EXPECT_EQ(read_file(c.target), changed_bytes()) << c.what;
        if (c.mode) {
            EXPECT_EQ(mode_of(c.target), c.mode) << c.what;
        }
        EXPECT_FALSE(exists(c.target + ".new")) << c.what;
        EXPECT_FALSE(exists(file + ".new")) << c.what;
    }
}

TEST_F(SettingsFile, APlainFileKeepsItsPermissionBits) {
    write_bytes(file, DEFAULT_BYTES);
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    Settings = CHANGED;
    cfg_save();
    EXPECT_EQ(read_file(file), changed_bytes());
    EXPECT_EQ(mode_of(file), 0600u);
}

TEST_F(SettingsFile, ALeftoverTemporaryLinkIsRemovedNeverFollowed) {
    const std::string other = home + "/notes.txt";
    write_bytes(other, "the player's own words");
    const std::string temp = file + ".new." + std::to_string(getpid());
    ASSERT_EQ(symlink(other.c_str(), temp.c_str()), 0);
    Settings = CHANGED;
    cfg_save();
    EXPECT_EQ(read_file(other), "the player's own words");
    EXPECT_EQ(read_file(file), changed_bytes());
    EXPECT_FALSE(exists(temp));
}

TEST_F(SettingsFile, AFileThePlayerCannotWriteIsLeftAsItIsAndTheSaveSaysSo) {
    write_bytes(file, DEFAULT_BYTES);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(chmod(home.c_str(), 0777), 0); // the folder is writable: only the file is not
    // Root may write any file, so the save runs as an ordinary user.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0)
                std::exit(2);
            Settings = CHANGED;
            cfg_save();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^ERR: cfg_save: cannot write '" + file + "': Permission denied\n");
    EXPECT_EQ(read_file(file), DEFAULT_BYTES);
    EXPECT_EQ(mode_of(file), 0444u);
    EXPECT_FALSE(exists(file + ".new"));
}

TEST_F(SettingsFile, AFolderInThePlaceOfTheFileGivesDefaultsAndIsLeftAlone) {
    ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
    write_bytes(file + "/inside", "kept");
    Settings = {};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    cfg_load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "loading configuration...\n");
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warning, "cfg file '" + file +
                           "' is a directory; using defaults, the file is left as it is\n");
    EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{1, 0, 1, 6, 2, 0}));
    testing::internal::CaptureStderr();
    cfg_save();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct stat st = {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(read_file(file + "/inside"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home),
                            std::filesystem::directory_iterator{}),
              1);
}

TEST_F(SettingsFile, SimultaneousSavesNeverFailAndAReaderSeesOnlyWholeFiles) {
    constexpr int SAVES = 1000;
    const std::array<SettingsRecord, 2> records{{{1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 2}}};
    write_bytes(file, DEFAULT_BYTES);
    std::set<std::string> whole{DEFAULT_BYTES};
    const std::string out = make_temp_dir();
    std::array<pid_t, 2> writers{};
    for (std::size_t i = 0; i < writers.size(); ++i) {
        std::uint8_t bytes[CFG_FILE_SIZE];
        cfg_encode(records[i], bytes);
        whole.insert(std::string(reinterpret_cast<char *>(bytes), sizeof bytes));
        const std::string err = out + "/err" + std::to_string(i);
        writers[i] = fork();
        ASSERT_GE(writers[i], 0);
        if (writers[i] == 0) {
            const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0)
                _exit(2);
            Settings = records[i];
            for (int n = 0; n < SAVES; ++n)
                cfg_save();
            _exit(0);
        }
    }
    int reads = 0, running = 2;
    while (running > 0) {
        const std::string seen = read_file(file);
        ASSERT_EQ(whole.count(seen), 1u) << "read " << reads << ": " << seen.size() << " bytes";
        ++reads;
        for (pid_t &writer : writers) {
            int status = 0;
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                writer = 0;
                --running;
            }
        }
    }
    for (std::size_t i = 0; i < writers.size(); ++i)
        EXPECT_EQ(read_file(out + "/err" + std::to_string(i)), "") << "writer " << i;
    EXPECT_EQ(whole.count(read_file(file)), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home),
                            std::filesystem::directory_iterator{}),
              1);
}
