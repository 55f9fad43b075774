#include "common/small_file.h"

#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t ROOT = 0, PLAYER = 1000, OTHER = 1001;

TEST(SmallFileLinkRule, FollowsALinkInASharedStickyFolderOnlyForItsOwnerOrTheFoldersOwner) {
    struct Case {
        mode_t folder_mode;
        uid_t folder_owner, link_owner, runner;
        bool followed;
    };
    const std::array<Case, 8> cases{{
        {S_IFDIR | 01777, ROOT, OTHER, ROOT, false},   // /tmp, a user's link, root runs
        {S_IFDIR | 01777, ROOT, OTHER, PLAYER, false}, // another player's link
        {S_IFDIR | 01777, ROOT, PLAYER, PLAYER, true}, // the runner's own link
        {S_IFDIR | 01777, ROOT, ROOT, PLAYER, true},   // the folder's owner's link
        {S_IFDIR | 01777, OTHER, OTHER, ROOT, true},   // a shared folder of the link's owner
        {S_IFDIR | 00777, ROOT, OTHER, ROOT, true},    // not sticky
        {S_IFDIR | 01775, ROOT, OTHER, ROOT, true},    // sticky, not writable by all
        {S_IFDIR | 00755, PLAYER, OTHER, PLAYER, true},
    }};
    for (const Case &c : cases)
        EXPECT_EQ(small_file_link_followed(c.folder_mode, c.folder_owner, c.link_owner, c.runner),
                  c.followed)
            << std::oct << c.folder_mode << std::dec << " " << c.folder_owner << " " << c.link_owner
            << " " << c.runner;
}

TEST(SmallFileTemporary, NameCarriesThePidAndOnlyThatNamingIsTakenBack) {
    char name[64];
    ASSERT_TRUE(small_file_temp_name(".kolumo.cfg", 4321, name, sizeof name));
    EXPECT_STREQ(name, ".kolumo.cfg.new.4321");
    EXPECT_FALSE(small_file_temp_name(".kolumo.cfg", 4321, name, 16));
    struct Case {
        const char *entry;
        long pid;
    };
    const std::array<Case, 10> cases{{{".kolumo.cfg.new.4321", 4321},
                                      {".kolumo.cfg.new.1", 1},
                                      {".kolumo.cfg", 0},
                                      {".kolumo.cfg.new.", 0},
                                      {".kolumo.cfg.new.0", 0},
                                      {".kolumo.cfg.new.0123", 0},
                                      {".kolumo.cfg.new.12x", 0},
                                      {".kolumo.cfg.new.-5", 0},
                                      {".kolumo.cfg.new.99999999999", 0},
                                      {".kolumo.records.new.12", 0}}};
    for (const Case &c : cases)
        EXPECT_EQ(small_file_temp_pid(c.entry, ".kolumo.cfg"), c.pid) << c.entry;
}

TEST(SmallFileTemporary, IsStaleWhenUnlockedAndItsProcessIsGoneOrItsPidWasTakenAgain) {
    struct Case {
        bool locked, running;
        std::int64_t started, made;
        bool stale;
    };
    const std::array<Case, 8> cases{{
        {false, false, 0, 1000, true},
        {false, true, 2000, 1000, true},  // pid taken by a later process
        {false, true, 1000, 1000, false}, // made in its first second
        {false, true, 500, 1000, false},  // that process is still saving
        {false, true, 0, 1000, false},    // start unknown: kept
        // Being written: the clocks may put the start after the temporary's
        // time (the boot time moves with the wall clock), the lock says better.
        {true, true, 1001, 1000, false},
        {true, false, 0, 1000, false},
        {true, true, 0, 1000, false},
    }};
    for (const Case &c : cases)
        EXPECT_EQ(small_file_temp_stale(c.locked, c.running, c.started, c.made), c.stale)
            << c.locked << " " << c.running << " " << c.started << " " << c.made;
}

TEST(SmallFile, SavesAndLoadsBytesWholeAndSaysWhatItFound) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/notes";
    std::uint8_t bytes[8] = {};
    EXPECT_EQ(small_file_load(path.c_str(), bytes, sizeof bytes).outcome, SMALL_FILE_MISSING);
    const std::uint8_t text[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    EXPECT_EQ(small_file_save(path.c_str(), text, sizeof text).outcome, SMALL_FILE_DONE);
    const SmallFileResult read = small_file_load(path.c_str(), bytes, sizeof bytes);
    EXPECT_EQ(read.outcome, SMALL_FILE_DONE);
    EXPECT_EQ(read.size, sizeof bytes);
    EXPECT_TRUE(read.longer);
    EXPECT_EQ(std::memcmp(bytes, text, sizeof bytes), 0);

    const SmallFileResult folder = small_file_load(dir.c_str(), bytes, sizeof bytes);
    EXPECT_EQ(folder.outcome, SMALL_FILE_NOT_REGULAR);
    char why[128];
    small_file_describe(folder, true, why, sizeof why);
    EXPECT_STREQ(why, "is a directory");
    SmallFileResult denied;
    denied.outcome = SMALL_FILE_FAILED;
    denied.error = EACCES;
    small_file_describe(denied, false, why, sizeof why);
    EXPECT_STREQ(why, "cannot be written: Permission denied");
}

// A temporary of a running process dated before that process started looks
// left over by the clocks alone; while a save holds it locked it is kept,
// and it goes once nothing holds it.
TEST(SmallFileTemporary, ALockedTemporaryIsNeverRemovedAndAnUnlockedOldOneIs) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/notes";
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        char c;
        close(hold[1]);
        _exit(read(hold[0], &c, 1) < 0 ? 1 : 0); // runs until the test lets go
    }
    close(hold[0]);
    char name[64];
    ASSERT_TRUE(small_file_temp_name("notes", other, name, sizeof name));
    const std::string temp = dir + "/" + name;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    const struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(futimens(fd, long_ago), 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const std::uint8_t text[] = {'n', 'e', 'w'};
    EXPECT_EQ(small_file_save(path.c_str(), text, sizeof text).outcome, SMALL_FILE_DONE);
    EXPECT_EQ(access(temp.c_str(), F_OK), 0) << "a locked temporary was removed";
    close(fd);
    EXPECT_EQ(small_file_save(path.c_str(), text, sizeof text).outcome, SMALL_FILE_DONE);
    EXPECT_NE(access(temp.c_str(), F_OK), 0) << "an old unlocked temporary was kept";
    EXPECT_EQ(read_file(path), "new");
    close(hold[1]);
    int status = 0;
    EXPECT_EQ(waitpid(other, &status, 0), other);
}

// A file with a second name is rewritten in place; what it held beyond the
// new bytes goes, under both names, so that no stale tail is read back.
TEST(SmallFile, ALongerFileRewrittenInPlaceKeepsNoTailOfItsOldBytes) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/notes", other = dir + "/other";
    std::ofstream(path, std::ios::binary) << std::string(40, 'x');
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    struct stat before = {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const std::uint8_t text[] = {'n', 'e', 'w'};
    EXPECT_EQ(small_file_save(path.c_str(), text, sizeof text).outcome, SMALL_FILE_DONE);
    struct stat after = {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place";
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(read_file(other), "new");
}

// The lock beside a file: made empty where there is none, the same file
// again later, and nothing but a regular file.
TEST(SmallFileLock, OpensOrMakesARegularFileAndNothingElse) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/notes.lock";
    const int made = small_file_open_lock(path.c_str());
    ASSERT_GE(made, 0);
    struct stat first = {};
    struct stat again = {};
    ASSERT_EQ(fstat(made, &first), 0);
    EXPECT_TRUE(S_ISREG(first.st_mode));
    EXPECT_EQ(first.st_size, 0);
    close(made);
    const int opened = small_file_open_lock(path.c_str());
    ASSERT_GE(opened, 0);
    ASSERT_EQ(fstat(opened, &again), 0);
    EXPECT_EQ(again.st_ino, first.st_ino) << "the same lock, never made anew";
    close(opened);

    // A link is walked as a load walks it: the lock is the file it leads to.
    ASSERT_EQ(symlink("notes.lock", (dir + "/linked.lock").c_str()), 0);
    const int linked = small_file_open_lock((dir + "/linked.lock").c_str());
    ASSERT_GE(linked, 0);
    ASSERT_EQ(fstat(linked, &again), 0);
    EXPECT_EQ(again.st_ino, first.st_ino);
    close(linked);
    ASSERT_EQ(mkfifo((dir + "/fifo.lock").c_str(), 0600), 0);
    EXPECT_EQ(small_file_open_lock((dir + "/fifo.lock").c_str()), -1);
    EXPECT_EQ(small_file_open_lock(dir.c_str()), -1) << "a folder";
}

} // namespace
