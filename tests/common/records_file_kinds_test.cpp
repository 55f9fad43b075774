// The records file against every kind of file the settings file is tested
// against, at its path and beside it, each case in a child process: as root
// where root is the danger (devices, owners), as an unprivileged user where
// root would hide the fault. The child loads the records and beats one; a
// child that blocks is ended by an alarm, and the case fails.
#include "common/records_file.h"

#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Set in a child: the next renames fail as over a bind-mounted file.
bool refuse_renames = false;

} // namespace

extern "C" int __real_renameat(int from_dir, const char *from, int to_dir, const char *to);

extern "C" int __wrap_renameat(int from_dir, const char *from, int to_dir, const char *to) {
    if (refuse_renames) {
        errno = EBUSY;
        return -1;
    }
    return __real_renameat(from_dir, from, to_dir, to);
}

namespace {

const std::string OLD = "kolumo-records 1\n"
                        "4x4 time 0:42 tries 12\n"
                        "4x4 tries 10 time 1:05\n";
// OLD after the child's game, 0:30 in 11 tries: a new best time.
const std::string NEW = "kolumo-records 1\n"
                        "4x4 time 0:30 tries 11\n"
                        "4x4 tries 10 time 1:05\n";
const std::string FIRST = "kolumo-records 1\n"
                          "4x4 time 0:30 tries 11\n"
                          "4x4 tries 11 time 0:30\n";
constexpr unsigned CHILD_SECONDS = 20; // far beyond any case; only a blocked one meets it
const char *const LOCK = ".kolumo-records.lock";

struct User {
    uid_t uid;
    gid_t gid;
};

User unprivileged() {
    const passwd *nobody = getpwnam("nobody");
    return nobody ? User{nobody->pw_uid, nobody->pw_gid} : User{65534, 65534};
}

const User NOBODY = unprivileged();

enum class Run { AS_ROOT, AS_USER };
enum class Place { EITHER, IN_PLACE, REPLACED };
enum Need : unsigned { NOTHING = 0, ROOT = 1 };

struct Case {
    const char *what;
    Run run;
    unsigned needs;
    std::function<bool(const std::string &home)> make;
    const char *refused;    // the end of the line that each read says; "" for none
    const char *save_error; // the start of the save's error; "" for none
    Place place;
    std::function<void(const std::string &home)> check;
};

std::string recs(const std::string &home) {
    return home + "/.kolumo-records";
}

void write_text(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool make_old(const std::string &path, mode_t mode) {
    write_text(path, OLD);
    return chmod(path.c_str(), mode) == 0;
}

bool give(const std::string &path, const User &user) {
    return geteuid() != 0 || lchown(path.c_str(), user.uid, user.gid) == 0;
}

struct stat status_of(const std::string &path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

void expect_only(const std::string &home, std::vector<std::string> names) {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(home))
        found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names) << "no temporary left, nothing replaced";
}

void expect_text(const std::string &path, const std::string &text) {
    EXPECT_EQ(read_file(path), text) << path;
}

std::vector<Case> cases() {
    return {
        {"a regular file", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(recs(h), 0640) && give(recs(h), NOBODY); }, "",
         "", Place::REPLACED,
         [](const std::string &h) {
             expect_text(recs(h), NEW);
             EXPECT_EQ(status_of(recs(h)).st_mode & 07777, 0640u);
             expect_only(h, {".kolumo-records", LOCK});
         }},
        {"a link to a regular file", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             return make_old(h + "/real", 0600) && symlink("real", recs(h).c_str()) == 0;
         },
         "", "", Place::REPLACED,
         [](const std::string &h) {
             EXPECT_TRUE(S_ISLNK(status_of(recs(h)).st_mode));
             expect_text(h + "/real", NEW);
             expect_only(h, {".kolumo-records", "real", LOCK});
         }},
        {"a link to a device node", Run::AS_ROOT, ROOT,
         [](const std::string &h) {
             return mknod((h + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                    symlink("null", recs(h).c_str()) == 0;
         },
         "' is a character device; no records read, the file is left as it is\n", "", Place::EITHER,
         [](const std::string &h) {
             EXPECT_TRUE(S_ISCHR(status_of(h + "/null").st_mode));
             EXPECT_TRUE(S_ISLNK(status_of(recs(h)).st_mode));
         }},
        {"a device node", Run::AS_ROOT, ROOT,
         [](const std::string &h) {
             return mknod(recs(h).c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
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
             return make_old(recs(h), 0644) && give(recs(h), NOBODY) && give(h, NOBODY) &&
                    chmod(h.c_str(), 0555) == 0;
         },
         "", "", Place::IN_PLACE,
         [](const std::string &h) {
             expect_text(recs(h), NEW);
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
             chmod((h + "/dots").c_str(), 0755);
             expect_text(h + "/dots/records", NEW);
             expect_only(h + "/dots", {"records"});
         }},
        {"a file that may be written but not read", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(recs(h), 0200) && give(recs(h), NOBODY); },
         "' cannot be read: Permission denied; no records read, the file is left as it is\n", "",
         Place::EITHER,
         [](const std::string &h) {
             chmod(recs(h).c_str(), 0600);
             expect_text(recs(h), OLD);
         }},
        {"a file that cannot be written", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(recs(h), 0444); }, "", "ERR: rec_save: '",
         Place::EITHER, [](const std::string &h) { expect_text(recs(h), OLD); }},
        {"a user's file saved by root", Run::AS_ROOT, ROOT,
         [](const std::string &h) { return make_old(recs(h), 0640) && give(recs(h), NOBODY); }, "",
         "", Place::REPLACED,
         [](const std::string &h) {
             expect_text(recs(h), NEW);
             const struct stat st = status_of(recs(h));
             EXPECT_EQ(st.st_uid, NOBODY.uid);
             EXPECT_EQ(st.st_gid, NOBODY.gid);
             EXPECT_EQ(st.st_mode & 07777, 0640u);
         }},
        {"root's writable file saved by a user", Run::AS_USER, ROOT,
         [](const std::string &h) { return make_old(recs(h), 0666); }, "", "", Place::IN_PLACE,
         [](const std::string &h) {
             expect_text(recs(h), NEW);
             EXPECT_EQ(status_of(recs(h)).st_uid, 0u);
         }},
        {"a file with a second name", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             return make_old(recs(h), 0600) && link(recs(h).c_str(), (h + "/other").c_str()) == 0;
         },
         "", "", Place::IN_PLACE,
         [](const std::string &h) {
             expect_text(recs(h), NEW);
             expect_text(h + "/other", NEW);
         }},
        {"a bind-mounted file, whose rename is refused", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             refuse_renames = true;
             return make_old(recs(h), 0600);
         },
         "", "", Place::IN_PLACE,
         [](const std::string &h) {
             expect_text(recs(h), NEW);
             expect_only(h, {".kolumo-records", LOCK});
         }},
        {"a folder at the temporary name", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             const std::string temp = recs(h) + ".new." + std::to_string(getpid());
             return make_old(recs(h), 0600) && mkdir(temp.c_str(), 0700) == 0;
         },
         "", "", Place::IN_PLACE, [](const std::string &h) { expect_text(recs(h), NEW); }},
        {"a FIFO at the lock's name", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             return make_old(recs(h), 0600) && mkfifo((h + "/" + LOCK).c_str(), 0666) == 0;
         },
         "", "", Place::REPLACED,
         [](const std::string &h) {
             expect_text(recs(h), NEW);
             EXPECT_TRUE(S_ISFIFO(status_of(h + "/" + LOCK).st_mode)) << "left as it is";
         }},
        {"nothing yet", Run::AS_USER, NOTHING, [](const std::string &) { return true; }, "", "",
         Place::EITHER,
         [](const std::string &h) {
             expect_text(recs(h), FIRST);
             expect_only(h, {".kolumo-records", LOCK});
         }},
    };
}

// The child's side: makes the files, drops to the user where the case says,
// loads the records and wins a game that beats the best time.
[[noreturn]] void run_child(const Case &c, const std::string &home, int inode_fd) {
    alarm(CHILD_SECONDS);
    if (!c.make(home))
        _exit(3);
    struct stat before {};
    stat(recs(home).c_str(), &before);
    if (write(inode_fd, &before.st_ino, sizeof before.st_ino) != sizeof before.st_ino)
        _exit(5);
    if (c.run == Run::AS_USER && geteuid() == 0 &&
        (setgid(NOBODY.gid) != 0 || setuid(NOBODY.uid) != 0))
        _exit(4);
    rec_set_path((home + "/.kolumo.cfg").c_str());
    rec_load();
    std::fputs("--won--\n", stderr);
    rec_won("4x4", {30, 11}, false);
    std::fflush(stderr);
    _exit(0);
}

class RecordsFileKinds : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RecordsFileKinds, NeverLosesARecordNorAFile) {
    const Case c = cases()[GetParam()];
    if ((c.needs & ROOT) && geteuid() != 0)
        GTEST_SKIP() << c.what << ": needs root (mknod or chown), and this test is not root";
    const std::string home = make_temp_dir(), out = make_temp_dir();
    ASSERT_FALSE(home.empty() || out.empty());
    ASSERT_EQ(chmod(home.c_str(), 0777), 0);
    const std::string err_path = out + "/err", inode_path = out + "/inode";
    const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int inode_fd = open(inode_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(err_fd, 0);
    ASSERT_GE(inode_fd, 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(err_fd, STDERR_FILENO);
        run_child(c, home, inode_fd);
    }
    close(err_fd);
    close(inode_fd);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << c.what << ": blocked";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << c.what << ": the child ended with " << status;

    const std::string err = read_file(err_path);
    const std::size_t split = err.find("--won--\n");
    ASSERT_NE(split, std::string::npos) << err;
    const std::string load_err = err.substr(0, split), won_err = err.substr(split + 8);
    const std::string said = *c.refused ? "records file '" + recs(home) + c.refused : "";
    EXPECT_EQ(load_err, said) << c.what;
    if (*c.save_error) {
        EXPECT_EQ(won_err.rfind(c.save_error, 0), 0u) << c.what << ": " << won_err;
        EXPECT_NE(won_err.find(recs(home)), std::string::npos) << c.what << ": names the file";
        EXPECT_EQ(std::count(won_err.begin(), won_err.end(), '\n'), 1) << won_err;
    } else {
        EXPECT_EQ(won_err, said) << c.what << ": a file not read is not written";
    }
    const std::string inode = read_file(inode_path);
    ino_t before = 0;
    ASSERT_EQ(inode.size(), sizeof before);
    std::memcpy(&before, inode.data(), sizeof before);
    struct stat after {};
    stat(recs(home).c_str(), &after);
    if (c.place != Place::EITHER) {
        EXPECT_EQ(after.st_ino == before, c.place == Place::IN_PLACE) << c.what;
    }
    chmod(home.c_str(), 0777);
    c.check(home);
}

std::string case_name(const ::testing::TestParamInfo<std::size_t> &info) {
    std::string name;
    for (const char *p = cases()[info.param].what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RecordsFileKinds,
                         ::testing::Range<std::size_t>(0, cases().size()), case_name);

} // namespace
