/*
 * Exercises loading, checking and saving of the settings record with real files in fresh temporary
 * folders. Most tests follow one path: a home and a path are set, cfg_load fills the global
 * Settings from the file, the test changes Settings as a player would, and cfg_save writes it
 * back; the result is then compared byte by byte. Settings and cfg_path are process-wide, so tests
 * assign what they depend on instead of relying on an earlier test. Printed messages count as
 * behaviour, so stdout and stderr are captured around the calls and compared too.
 */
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

// Six little-endian 32-bit values: 1, 0, 1, 6, 2, 0. The explicit length is needed because the
// string holds zero bytes; without it the constructor would stop after the first byte.
const std::string DEFAULT_BYTES("\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"
                                "\x06\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00",
                                24);

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends and the bytes can be read back at once.
void write_bytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Turns the record into an array, which compares with == and is printed value by value when an
// expectation fails. The order is that of the fields in the file.
std::array<std::int32_t, 6> fields(const SettingsRecord &s) {
    return {s.dim, s.fullscreen, s.sound, s.volume, s.board_size, s.reveal};
}

// Gives each test its own empty home folder, with the settings path pointing at a file that does
// not exist yet.
class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        home = make_temp_dir();
        ASSERT_FALSE(home.empty());
        // The home has to be set before the path, because cfg_set_path expands the leading ~ when
        // it is called.
        cfg_set_home(home.c_str());
        cfg_set_path("~/.kolumo.cfg");
        file = home + "/.kolumo.cfg";
    }
    // The file member is the expanded path built independently of cfg_path, so a wrong expansion
    // shows up as a mismatch.
    std::string home, file;
};

} // namespace

TEST_F(SettingsFile, FirstRunTakesDefaultsAndSavesTheirExactBytes) {
    EXPECT_EQ(std::string(cfg_path), file);
    testing::internal::CaptureStdout();
    cfg_load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "loading configuration...\ncfg file '" + file + "' not found; using defaults\n");
    // These are the defaults the other tests expect whenever no usable file is found; saved
    // unchanged, they must give DEFAULT_BYTES.
    EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{1, 0, 1, 6, 2, 0}));
    cfg_save();
    EXPECT_EQ(read_file(file), DEFAULT_BYTES);
}

TEST(SettingsBytes, AreLittleEndianInFieldOrder) {
    // The values make byte order and sign visible: -2 is 0xFFFFFFFE and must become FE FF FF FF,
    // while 0x01020304 must become 04 03 02 01.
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
    // Clears the record in memory, so the values expected after the load can only have come from
    // the file.
    Settings = {};
    testing::internal::CaptureStdout();
    cfg_load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "loading configuration...\n");
    EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{0, 1, 0, 3, 4, 1}));
    // Offset 16 is the fifth four-byte field, board_size. Looking at the raw bytes catches an
    // encoder and a decoder that share the same wrong order.
    EXPECT_EQ(read_file(file).substr(16, 4), std::string("\x04\x00\x00\x00", 4));
}

// A file that is present but short is not treated like a missing one: an empty file leaves zeros
// here, not the defaults. In the five-byte case the last byte is the low byte of the second field,
// so fullscreen becomes 1 and the rest stays 0.
TEST_F(SettingsFile, ShortFileFillsOnlyTheBytesItHas) {
    struct Case {
        std::string bytes;
        std::array<std::int32_t, 6> expected;
    };
    const Case cases[] = {
        {"", {0, 0, 0, 0, 0, 0}},
        {std::string("\x00\x00\x00\x00\x01", 5), {0, 1, 0, 0, 0, 0}},
        {std::string("\x01\x00\x00\x00\x01\x00\x00\x00\x01", 9), {1, 1, 1, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        write_bytes(file, c.bytes);
        // The bytes a short file lacks must read as zero, so the record starts at zero and carries
        // nothing over from the previous case.
        Settings = {};
        testing::internal::CaptureStdout();
        cfg_load();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fields(Settings), c.expected) << c.bytes.size() << " bytes";
    }
}

TEST_F(SettingsFile, ValuesOnlyADamagedFileBringsAreReplacedWithAWarningEach) {
    // Each of the six fields is outside its range, so each must cause its own warning.
    SettingsRecord damaged{2, -1, 77, -3, 5, 3};
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(damaged, bytes);
    write_bytes(file, std::string(reinterpret_cast<char *>(bytes), sizeof bytes));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    cfg_load();
    testing::internal::GetCapturedStdout();
    const std::string warnings = testing::internal::GetCapturedStderr();
    // Every switch takes its default; the volume is played at its nearest bound.
    EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{1, 0, 1, VOLUME_MIN, 2, 0}));
    // Six line ends mean one line per field. The ERR: prefix must be absent because a replaced
    // value is a warning and not a failure; the loop below then checks that each field is named.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 6) << warnings;
    EXPECT_EQ(warnings.find("ERR: "), std::string::npos);
    for (const char *name : {"dim", "fullscreen", "sound", "volume", "board_size", "reveal"})
        EXPECT_NE(warnings.find(name), std::string::npos) << name;
}

TEST(SettingsBounds, AVolumeOutsideItsRangeIsPlayedAtTheNearestBound) {
    struct Case {
        std::int32_t in, played;
    };
    // Covers both ends of the 32-bit range, both bounds and their outer neighbours. The smallest
    // value is written as a subtraction because 2147483648 does not fit an int as a literal.
    const Case cases[] = {{-2147483647 - 1, VOLUME_MIN}, {-1, VOLUME_MIN},
                          {VOLUME_MIN, VOLUME_MIN},      {6, 6},
                          {VOLUME_MAX, VOLUME_MAX},      {VOLUME_MAX + 1, VOLUME_MAX},
                          {2147483647, VOLUME_MAX}};
    for (const Case &c : cases) {
        SettingsRecord s{1, 0, 1, c.in, 2, 0};
        testing::internal::CaptureStderr();
        cfg_validate(s);
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.volume, c.played) << c.in;
        // A warning has to appear exactly when the value was changed: a volume on a bound stays
        // silent, one step above VOLUME_MAX does not.
        EXPECT_EQ(warning.empty(), c.in == c.played) << warning;
    }
}

// What the player left alone goes back into the file as the file had it,
// values the run could not take included; what the player changed is saved.
TEST_F(SettingsFile, FieldsThePlayerLeftAreWrittenBackAsTheyWereRead) {
    // One round trip: in is what the file holds, play is what the player does to the loaded
    // Settings, and saved is what the file must hold afterwards.
    struct Case {
        const char *what;
        SettingsRecord in;
        void (*play)(SettingsRecord &);
        SettingsRecord saved;
    };
    // A save has to tell a value replaced at load from one the player chose. In the third case
    // sound 77 is loaded as 1 and switched to 0, so 0 is saved; volume -5 is played as VOLUME_MIN
    // but untouched, so -5 goes back.
    const Case cases[] = {
        {"nothing changed", {2, 0, 77, 50, 9, 1}, [](SettingsRecord &) {}, {2, 0, 77, 50, 9, 1}},
        {"volume changed",
         {1, 0, 1, 50, 2, 0},
         [](SettingsRecord &s) { s.volume = 3; },
         {1, 0, 1, 3, 2, 0}},
        {"sound switched off",
         {1, 0, 77, -5, 2, 0},
         [](SettingsRecord &s) { s.sound = 0; },
         {1, 0, 0, -5, 2, 0}},
        {"board changed, volume kept",
         {1, 0, 1, 12, 2, 0},
         [](SettingsRecord &s) { s.board_size = 4; },
         {1, 0, 1, 12, 4, 0}},
    };
    for (const Case &c : cases) {
        std::uint8_t bytes[CFG_FILE_SIZE];
        cfg_encode(c.in, bytes);
        write_bytes(file, std::string(reinterpret_cast<char *>(bytes), sizeof bytes));
        cfg_set_path("~/.kolumo.cfg");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        cfg_load();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        c.play(Settings);
        cfg_save();
        // The buffer that held the input is reused for the expected bytes, which is fine because
        // the input was already written to disk.
        cfg_encode(c.saved, bytes);
        EXPECT_EQ(read_file(file), std::string(reinterpret_cast<char *>(bytes), sizeof bytes))
            << c.what;
    }
}

// Every board size the menu offers is kept, and one past the largest is
// not: the check and the menu read the same table.
TEST(SettingsRange, BoardSizeKeepsEverySizeOfTheMenuAndNoneBeyond) {
    for (std::int32_t size = 0; size <= 4; ++size) {
        SettingsRecord s{1, 0, 1, 6, size, 0};
        testing::internal::CaptureStderr();
        cfg_validate(s);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << size;
        EXPECT_EQ(s.board_size, size);
    }
    // The nearest sizes outside the range on either side. Unlike the volume, a bad size goes to
    // the default 2 and not to the closest bound.
    for (std::int32_t size : {-1, 5}) {
        SettingsRecord s{1, 0, 1, 6, size, 0};
        testing::internal::CaptureStderr();
        cfg_validate(s);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("board_size"), std::string::npos);
        EXPECT_EQ(s.board_size, 2) << size;
    }
}

TEST_F(SettingsFile, AFolderAtTheTemporaryNameIsLeftAloneAndTheFileSavedInItsPlace) {
    write_bytes(file, DEFAULT_BYTES);
    // Rebuilds the temporary name used for saving, which ends in the process id, so that a folder
    // can occupy it beforehand.
    const std::string temp = file + ".new." + std::to_string(getpid());
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    Settings = {0, 1, 0, 0, 4, 2};
    testing::internal::CaptureStderr();
    cfg_save();
    // The occupied name must not make the save fail or even print: the new bytes have to arrive
    // and the folder has to survive.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(Settings, bytes);
    EXPECT_EQ(read_file(file), std::string(reinterpret_cast<char *>(bytes), sizeof bytes));
    struct stat st = {};
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// A leading ~ is replaced by the home; an absolute path is taken over unchanged, whatever home is
// set.
TEST(SettingsPath, IsExpandedOrCopied) {
    cfg_set_home("/home/user");
    cfg_set_path("~/.kolumo.cfg");
    EXPECT_STREQ(cfg_path, "/home/user/.kolumo.cfg");
    cfg_set_path("/etc/kolumo.cfg");
    EXPECT_STREQ(cfg_path, "/etc/kolumo.cfg");
}

// A path cut to its buffer would name another file: one that exists there
// would be read as the settings and replaced.
TEST(SettingsPath, APathThatDoesNotFitIsRefusedWithOneWarningAndNothingIsSaved) {
    struct Case {
        std::size_t home_length;
        bool fits;
    };
    const std::string suffix = "/.kolumo.cfg";
    const std::size_t limit = CFG_PATH_SIZE - 1; // characters, the terminator aside
    // The suffix has 12 characters, so a home of limit - 12 gives a path that fills the buffer
    // exactly, and one more character makes it too long. The last two give paths of 262 and 273
    // characters.
    const std::array<Case, 4> cases{{{limit - suffix.size(), true},
                                     {limit - suffix.size() + 1, false},
                                     {250, false},
                                     {261, false}}};
    for (const Case &c : cases) {
        const std::string base = make_temp_dir();
        // The padding length below is an unsigned subtraction, which would wrap to a huge number
        // if the temporary folder's name were already longer than the wanted home.
        ASSERT_LT(base.size() + 1, c.home_length);
        std::string home = base + "/";
        home += std::string(c.home_length - home.size(), 'h');
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0) << c.home_length;
        const std::string path = home + suffix;
        // What the path cut to the buffer would name: a file the player keeps.
        const std::string cut = path.substr(0, limit);
        if (!c.fits)
            write_bytes(cut, "the player's own words");
        cfg_set_home(home.c_str());
        Settings = {};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        cfg_set_path("~/.kolumo.cfg");
        cfg_load();
        // Keeps what the load produced, since Settings is overwritten next with changed values
        // that a save would have to write.
        const SettingsRecord loaded = Settings;
        Settings = {0, 1, 0, 3, 4, 1};
        cfg_save();
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.fits) {
            EXPECT_EQ(err, "") << c.home_length;
            EXPECT_EQ(std::string(cfg_path), path);
            EXPECT_EQ(read_file(path).size(), CFG_FILE_SIZE);
            continue;
        }
        // Counts over cfg_set_path, cfg_load and cfg_save together: the refusal is reported once
        // and the later calls stay silent.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("'" + path + "'"), std::string::npos) << "names the whole path";
        EXPECT_EQ(err.find("ERR: "), std::string::npos) << err;
        EXPECT_STREQ(cfg_path, "");
        EXPECT_EQ(fields(loaded), (std::array<std::int32_t, 6>{1, 0, 1, 6, 2, 0}));
        EXPECT_EQ(read_file(cut), "the player's own words") << c.home_length;
        const std::size_t entries = static_cast<std::size_t>(std::distance(
            std::filesystem::directory_iterator(home), std::filesystem::directory_iterator{}));
        // The player's file lies inside the home only if the cut comes after the slash. A home one
        // character too long gives a cut name ending in .kolumo.cf there, so one entry is
        // expected; a home longer than the buffer puts the cut file beside it, so none is.
        EXPECT_EQ(entries, cut.size() > home.size() + 1 ? 1u : 0u) << "nothing new in the home";
    }
}

TEST(SettingsPath, WithoutHomeWarnsOnceTakesDefaultsAndWritesNothing) {
    // A null pointer stands for an unset HOME and "" for an empty one. The cast gives both list
    // elements the same type, which the loop needs to deduce the list.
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
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the right reason.
        EXPECT_EQ(err.rfind(home ? "HOME is empty;" : "HOME is not set;", 0), 0u) << err;
        EXPECT_EQ(fields(Settings), (std::array<std::int32_t, 6>{1, 0, 1, 6, 2, 0}));
        struct stat st;
        // This is the name an empty home followed by the suffix would give, a file in the root
        // folder.
        EXPECT_NE(stat("/.kolumo.cfg", &st), 0);
    }
}

namespace {

// Follows links, so it reports the target's bits. The mask drops the file type and keeps
// permission, set-id and sticky bits; a failed stat leaves the zeroed result, 0.
mode_t mode_of(const std::string &path) {
    struct stat st = {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Uses lstat, since stat would follow the link and describe its target instead.
bool is_link(const std::string &path) {
    struct stat st = {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Also true for a link whose target is missing, which stat would report as absent.
bool exists(const std::string &path) {
    struct stat st = {};
    return lstat(path.c_str(), &st) == 0;
}

// Differs from the defaults in all six fields, so a file still holding DEFAULT_BYTES cannot pass
// for a saved one.
const SettingsRecord CHANGED{0, 1, 0, 3, 4, 1};

std::string changed_bytes() {
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(CHANGED, bytes);
    return std::string(reinterpret_cast<char *>(bytes), sizeof bytes);
}

} // namespace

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
    // Relative contents are resolved from the folder that holds the link. In the fourth case the
    // settings path leads to dots/link, whose own content d.cfg therefore means dots/d.cfg and not
    // a file in the home.
    const std::array<Case, 5> cases{{
        {"absolute", dots + "/a.cfg", "", dots + "/a.cfg", 0600},
        {"relative", "dots/b.cfg", "", dots + "/b.cfg", 0640},
        {"read-only for others", "dots/c.cfg", "", dots + "/c.cfg", 0644},
        {"link to a link", "dots/link", dots + "/link", dots + "/d.cfg", 0600},
        {"dangling", "dots/new.cfg", "", dots + "/new.cfg", 0},
    }};
    for (const Case &c : cases) {
        // Removes the link left by the previous case, not its target; symlink fails if the name is
        // taken. On the first pass there is nothing to remove.
        std::remove(file.c_str());
        if (c.mode) {
            write_bytes(c.target, DEFAULT_BYTES);
            // Sets the bits explicitly, because those of a newly created file depend on the umask.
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
        // A target created by the save has no earlier mode to keep, so the dangling case is left
        // out.
        if (c.mode) {
            EXPECT_EQ(mode_of(c.target), c.mode) << c.what;
        }
        EXPECT_FALSE(exists(c.target + ".new")) << c.what;
        EXPECT_FALSE(exists(file + ".new")) << c.what;
    }
}

TEST_F(SettingsFile, APlainFileKeepsItsPermissionBits) {
    write_bytes(file, DEFAULT_BYTES);
    // A save that puts a new file in the old one's place must carry these bits over, or settings
    // private to the player could become readable to others.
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
    // Plants a link under the name the save will use for its temporary file. Opening it for
    // writing without removing it first would overwrite the player's notes.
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
    // With a writable folder the file could still be replaced by renaming another over it, so the
    // refusal must come from the file's own permission bits. The block below runs in a child
    // process, which keeps the change of user out of the remaining tests; exit code 2 means that
    // change failed.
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
    // The child worked on the same disk, so its effect on the file can be checked from the parent.
    EXPECT_EQ(read_file(file), DEFAULT_BYTES);
    EXPECT_EQ(mode_of(file), 0444u);
    EXPECT_FALSE(exists(file + ".new"));
}

TEST_F(SettingsFile, AFolderInThePlaceOfTheFileGivesDefaultsAndIsLeftAlone) {
    ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
    // Content in the folder shows later that it was neither emptied nor replaced.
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
    // The load has already warned about the folder, so the save skips it without a second message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct stat st = {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(read_file(file + "/inside"), "kept");
    // The single entry is the folder itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home),
                            std::filesystem::directory_iterator{}),
              1);
}

// Two child processes save different records to the same path while the parent keeps reading. Each
// read must give one complete version, which holds only if a finished file takes the old one's
// place in a single step.
TEST_F(SettingsFile, SimultaneousSavesNeverFailAndAReaderSeesOnlyWholeFiles) {
    constexpr int SAVES = 1000;
    // The records differ in all six fields, so a file mixed from both matches neither of them, nor
    // the defaults.
    const std::array<SettingsRecord, 2> records{{{1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 2}}};
    write_bytes(file, DEFAULT_BYTES);
    std::set<std::string> whole{DEFAULT_BYTES};
    // The writers' error logs go to a separate folder, so that the entry count of the home at the
    // end is not disturbed.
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
            // Expectations failing in a child would not reach the parent's test result, so its
            // stderr goes to a file that the parent examines after the child has ended.
            const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0)
                _exit(2);
            Settings = records[i];
            for (int n = 0; n < SAVES; ++n)
                cfg_save();
            // Leaves without the exit handlers and without flushing output buffers copied from the
            // parent, which would otherwise be written twice.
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
            // WNOHANG returns at once while the child still runs, so reading goes on. A finished
            // writer is set to 0 and skipped from then on, because waitpid with 0 would wait for
            // any child of the process group.
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                writer = 0;
                --running;
            }
        }
    }
    // An empty log means that none of the writer's saves reported a problem.
    for (std::size_t i = 0; i < writers.size(); ++i)
        EXPECT_EQ(read_file(out + "/err" + std::to_string(i)), "") << "writer " << i;
    EXPECT_EQ(whole.count(read_file(file)), 1u);
    // Only the settings file may remain: both writers must have cleared away their temporary
    // files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home),
                            std::filesystem::directory_iterator{}),
              1);
}
