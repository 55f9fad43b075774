// The records file against every kind of file the settings file is tested
// against, at its path and beside it, each case in a child process: as root
// where root is the danger (devices, owners), as an unprivileged user where
// root would hide the fault. The child loads the records and beats one; a
// child that blocks is ended by an alarm, and the case fails.
#include "common/records_file.h"

#include "support/file_kinds.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set in a child: the next renames fail as over a bind-mounted file.
bool refuse_renames = false;

} // namespace

// The linker's --wrap option binds calls of renameat to the __wrap_ name and this name to the C
// library's function. Both need C linkage and must stand outside the unnamed namespace, or the
// symbols would not match.
extern "C" int __real_renameat(int from_dir, const char *from, int to_dir, const char *to);

extern "C" int __wrap_renameat(int from_dir, const char *from, int to_dir, const char *to) {
    // EBUSY is what Linux answers when the target of a rename is a mount point, so a save can meet
    // that case without a real mount.
    if (refuse_renames) {
        errno = EBUSY;
        return -1;
    }
    return __real_renameat(from_dir, from, to_dir, to);
}

namespace {

// The two lines are separate records of one size: the best time with its tries, and the fewest
// tries with their time. A game of 0:30 in 11 tries beats 0:42 but not 10 tries, so the first line
// changes and the second must survive.
const std::string OLD = "kolumo-records 1\n"
                        "4x4 time 0:42 tries 12\n"
                        "4x4 tries 10 time 1:05\n";
// OLD after the child's game, 0:30 in 11 tries: a new best time.
const std::string NEW = "kolumo-records 1\n"
                        "4x4 time 0:30 tries 11\n"
                        "4x4 tries 10 time 1:05\n";
// With no earlier file the one game holds both records, so its 0:30 and 11 stand in both lines.
const std::string FIRST = "kolumo-records 1\n"
                          "4x4 time 0:30 tries 11\n"
                          "4x4 tries 11 time 0:30\n";
// The lock file stays in the folder after a save, so the checks that list the home folder have to
// expect it.
const char *const LOCK = ".kolumo-records.lock";

// One kind of file. The child process runs make, then loads and wins; check looks at what is left
// afterwards, in the test's own process.
struct Case {
    const char *what;
    Run run;
    // Bit flags: a case with ROOT set is skipped when the test does not run as root.
    unsigned needs;
    std::function<bool(const std::string &home)> make;
    const char *refused;    // the end of the line that each read says; "" for none
    const char *save_error; // the start of the save's error; "" for none
    // Whether the save has to put a new file at the path or write into the existing one; EITHER
    // demands neither.
    Place place;
    std::function<void(const std::string &home)> check;
};

std::string recs(const std::string &home) {
    return home + "/.kolumo-records";
}

bool make_old(const std::string &path, mode_t mode) {
    return make_file(path, OLD, mode);
}

// The table is built anew at each call and a test knows its case by index alone, so the order and
// number of cases must not vary between calls.
std::vector<Case> cases() {
    return {
        {"a regular file", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(recs(h), 0640) && give(recs(h), nobody()); },
         "", "", Place::REPLACED,
         [](const std::string &h) {
             expect_bytes(recs(h), NEW);
             // A new file under the common umask 022 would get 0644, so 0640 shows that the old
             // file's mode was carried over to its replacement.
             EXPECT_EQ(status_of(recs(h)).st_mode & 07777, 0640u);
             expect_only(h, {".kolumo-records", LOCK});
         }},
        {"a link to a regular file", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             return make_old(h + "/real", 0600) && symlink("real", recs(h).c_str()) == 0;
         },
         "", "", Place::REPLACED,
         [](const std::string &h) {
             // The save has to follow the link and replace its target; a rename onto the link
             // itself would leave the old records in "real".
             EXPECT_TRUE(S_ISLNK(status_of(recs(h)).st_mode));
             expect_bytes(h + "/real", NEW);
             expect_only(h, {".kolumo-records", "real", LOCK});
         }},
        {"a link to a device node", Run::AS_ROOT, ROOT,
         [](const std::string &h) {
             return make_null_device(h + "/null") && symlink("null", recs(h).c_str()) == 0;
         },
         "' is a character device; no records read, the file is left as it is\n", "", Place::EITHER,
         [](const std::string &h) {
             // Root could rename a regular file over the node or the link, so both are checked to
             // be what they were.
             EXPECT_TRUE(S_ISCHR(status_of(h + "/null").st_mode));
             EXPECT_TRUE(S_ISLNK(status_of(recs(h)).st_mode));
         }},
        {"a device node", Run::AS_ROOT, ROOT,
         [](const std::string &h) { return make_null_device(recs(h)); },
         "' is a character device; no records read, the file is left as it is\n", "", Place::EITHER,
         [](const std::string &h) { EXPECT_TRUE(S_ISCHR(status_of(recs(h)).st_mode)); }},
        {"a FIFO", Run::AS_ROOT, NOTHING,
         [](const std::string &h) { return mkfifo(recs(h).c_str(), 0666) == 0; },
         "' is a FIFO; no records read, the file is left as it is\n", "", Place::EITHER,
         [](const std::string &h) { EXPECT_TRUE(S_ISFIFO(status_of(recs(h)).st_mode)); }},
        {"a folder", Run::AS_ROOT, NOTHING,
         [](const std::string &h) { return mkdir(recs(h).c_str(), 0777) == 0; },
         "' is a directory; no records read, the file is left as it is\n", "", Place::EITHER,
         [](const std::string &h) {
             EXPECT_TRUE(S_ISDIR(status_of(recs(h)).st_mode));
             EXPECT_TRUE(std::filesystem::is_empty(recs(h)));
         }},
        {"a writable file in a read-only folder", Run::AS_USER, NOTHING,
         [](const std::string &h) {
             // The folder loses its write permission last, because an unprivileged test could not
             // create the file in it afterwards.
             return make_old(recs(h), 0644) && give(recs(h), nobody()) && give(h, nobody()) &&
                    chmod(h.c_str(), 0555) == 0;
         },
         "", "", Place::IN_PLACE,
         [](const std::string &h) {
             expect_bytes(recs(h), NEW);
             expect_only(h, {".kolumo-records"}); // no room for the lock either
         }},
        {"a link into a read-only folder", Run::AS_USER, NOTHING,
         [](const std::string &h) {
             const std::string dots = h + "/dots";
             return mkdir(dots.c_str(), 0755) == 0 && make_old(dots + "/records", 0666) &&
                    chmod(dots.c_str(), 0555) == 0 && symlink("dots/records", recs(h).c_str()) == 0;
         },
         "", "", Place::IN_PLACE,
         [](const std::string &h) {
             // Removing the file later needs write permission on its folder, which an unprivileged
             // test has to restore first.
             chmod((h + "/dots").c_str(), 0755);
             expect_bytes(h + "/dots/records", NEW);
             expect_only(h + "/dots", {"records"});
         }},
        {"a file that may be written but not read", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(recs(h), 0200) && give(recs(h), nobody()); },
         "' cannot be read: Permission denied; no records read, the file is left as it is\n", "",
         Place::EITHER,
         [](const std::string &h) {
             // The mode is opened up first, or an unprivileged test could not read the file to
             // compare it.
             chmod(recs(h).c_str(), 0600);
             expect_bytes(recs(h), OLD);
         }},
        {"a file that cannot be written", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(recs(h), 0444); }, "", "ERR: rec_save: '",
         Place::EITHER, [](const std::string &h) { expect_bytes(recs(h), OLD); }},
        {"a user's file saved by root", Run::AS_ROOT, ROOT,
         [](const std::string &h) { return make_old(recs(h), 0640) && give(recs(h), nobody()); },
         "", "", Place::REPLACED,
         [](const std::string &h) {
             expect_bytes(recs(h), NEW);
             const struct stat st = status_of(recs(h));
             // A replacement made by root would belong to root and lock the user out, so owner and
             // group must be handed on as well.
             EXPECT_EQ(st.st_uid, nobody().uid);
             EXPECT_EQ(st.st_gid, nobody().gid);
             EXPECT_EQ(st.st_mode & 07777, 0640u);
         }},
        {"root's writable file saved by a user", Run::AS_USER, ROOT,
         [](const std::string &h) { return make_old(recs(h), 0666); }, "", "", Place::IN_PLACE,
         [](const std::string &h) {
             expect_bytes(recs(h), NEW);
             // A user cannot give a new file to root, so keeping the owner means writing into the
             // existing file.
             EXPECT_EQ(status_of(recs(h)).st_uid, 0u);
         }},
        {"a file with a second name", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             return make_old(recs(h), 0600) && link(recs(h).c_str(), (h + "/other").c_str()) == 0;
         },
         "", "", Place::IN_PLACE,
         [](const std::string &h) {
             // A rename would move only one name to the new records and leave the other on the old
             // ones; writing in place changes both.
             expect_bytes(recs(h), NEW);
             expect_bytes(h + "/other", NEW);
         }},
        {"a bind-mounted file, whose rename is refused", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             // Set in the child, so the flag does not reach the cases that follow.
             refuse_renames = true;
             return make_old(recs(h), 0600);
         },
         "", "", Place::IN_PLACE,
         [](const std::string &h) {
             expect_bytes(recs(h), NEW);
             // The temporary file must be gone too, although its rename failed.
             expect_only(h, {".kolumo-records", LOCK});
         }},
        {"a folder at the temporary name", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             // This has to match the name the save builds, process id included, which works
             // because make runs in the process that saves. The folder there keeps the temporary
             // file from being created.
             const std::string temp = recs(h) + ".new." + std::to_string(getpid());
             return make_old(recs(h), 0600) && mkdir(temp.c_str(), 0700) == 0;
         },
         "", "", Place::IN_PLACE, [](const std::string &h) { expect_bytes(recs(h), NEW); }},
        {"a FIFO at the lock's name", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             return make_old(recs(h), 0600) && mkfifo((h + "/" + LOCK).c_str(), 0666) == 0;
         },
         "", "", Place::REPLACED,
         [](const std::string &h) {
             expect_bytes(recs(h), NEW);
             // Opening a FIFO can block until the other end is opened, so the save has to get by
             // without waiting on it.
             EXPECT_TRUE(S_ISFIFO(status_of(h + "/" + LOCK).st_mode)) << "left as it is";
         }},
        {"nothing yet", Run::AS_USER, NOTHING, [](const std::string &) { return true; }, "", "",
         Place::EITHER,
         [](const std::string &h) {
             expect_bytes(recs(h), FIRST);
             expect_only(h, {".kolumo-records", LOCK});
         }},
    };
}

// The runner's steps: loads the records; then wins a game that beats the
// best time.
bool load(const std::string &home, int) {
    // The function takes the settings file's path; the records are expected beside it, where
    // recs() looks.
    rec_set_path((home + "/.kolumo.cfg").c_str());
    rec_load();
    return true;
}

void win(const std::string &) {
    // 30 seconds and 11 tries, the game from which NEW and FIRST follow.
    rec_won("4x4", {30, 11}, false);
}

class RecordsFileKinds : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RecordsFileKinds, NeverLosesARecordNorAFile) {
    // A copy, because the vector that cases() returns is gone at the end of this statement and a
    // reference into it would dangle.
    const Case c = cases()[GetParam()];
    if ((c.needs & ROOT) && geteuid() != 0)
        GTEST_SKIP() << c.what << ": needs root (mknod or chown), and this test is not root";
    KindRan ran;
    // A fatal failure inside a helper ends only the helper; without this wrapper the checks below
    // would run on a half-filled result.
    ASSERT_NO_FATAL_FAILURE(
        run_in_child({c.what, ".kolumo-records", c.run, c.place, c.make, load, win}, ran));

    // For a FIFO this gives "records file '<home>/.kolumo-records' is a FIFO; ..."; a file that
    // can be read leaves it empty, and the load must then say nothing.
    const std::string said = *c.refused ? "records file '" + recs(ran.home) + c.refused : "";
    EXPECT_EQ(ran.first_said, said) << c.what;
    if (*c.save_error) {
        expect_one_error(ran.then_said, c.save_error, recs(ran.home), c.what);
    } else {
        // The win reads the file again before it would save, so a refused file brings the same
        // line a second time and no save error.
        EXPECT_EQ(ran.then_said, said) << c.what << ": a file not read is not written";
    }
    EXPECT_EQ(ran.report, "") << c.what;
    c.check(ran.home);
}

// GoogleTest accepts only letters, digits and underscores in these names and no duplicates, so the
// descriptions must still differ after case_name.
std::string kind_name(const ::testing::TestParamInfo<std::size_t> &kind) {
    return case_name(cases()[kind.param].what);
}

// The range excludes its end, so it covers the indices of the whole table and a case added there
// runs without a change here.
INSTANTIATE_TEST_SUITE_P(EveryKind, RecordsFileKinds,
                         ::testing::Range<std::size_t>(0, cases().size()), kind_name);

} // namespace
