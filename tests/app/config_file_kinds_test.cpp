// The settings file against every kind of file at its path and beside it,
// each case run in a child process: as root where root is the danger (devices,
// owners), as an unprivileged user where root would hide the fault (folders
// and files it may not write). A child that blocks is ended by an alarm, and
// the case fails.
#include "app/config_file.h"

#include "support/file_kinds.h"
#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Set in a child: the next renames fail as over a bind-mounted file.
bool refuse_renames = false;

// A fault of the disk, injected at the save's own calls once armed.
enum class Fault { NONE, FULL, SHORT_WRITE, FULL_EVERYWHERE, SYNC_FAILS };
Fault fault = Fault::NONE;
// Faults and kills happen only while this is set, so making the files, loading and checking go
// through undisturbed.
bool armed = false;

// When not 0: the save is killed (SIGKILL) right before its kill_at-th call
// of those wrapped here, counted in calls.
int kill_at = 0;
int calls = 0;

// Each wrapper calls this first, so the kill falls before the real call takes effect: with kill_at
// 3, two calls have been done and the third has not. Without a kill point nothing is counted.
void reached_a_call() {
    if (armed && kill_at && ++calls == kill_at)
        raise(SIGKILL);
}

bool injected(Fault which) {
    return armed && fault == which;
}

} // namespace

// These names follow the linker's --wrap option: a call to write ends in __wrap_write, and
// __real_write is the library's own function. Without that option at link time the wrappers below
// would not be reached.
extern "C" ssize_t __real_write(int fd, const void *bytes, std::size_t n);
extern "C" ssize_t __real_pwrite(int fd, const void *bytes, std::size_t n, off_t at);
extern "C" int __real_fsync(int fd);

// A full disk takes no byte; a short write takes all but the last one, and
// then the disk is full.
extern "C" ssize_t __wrap_write(int fd, const void *bytes, std::size_t n) {
    reached_a_call();
    // FULL stops write but not pwrite, which lets a case refuse the bytes of a new file while
    // writing over an existing one still works. FULL_EVERYWHERE stops both.
    if (injected(Fault::FULL) || injected(Fault::FULL_EVERYWHERE)) {
        errno = ENOSPC;
        return -1;
    }
    if (injected(Fault::SHORT_WRITE)) {
        // The switch to FULL makes the attempt to write the remaining byte fail with ENOSPC. A
        // write of 24 bytes takes 23 here; a write of a single byte is passed on whole, as there
        // is nothing to cut.
        fault = Fault::FULL;
        return __real_write(fd, bytes, n > 1 ? n - 1 : n);
    }
    return __real_write(fd, bytes, n);
}

extern "C" ssize_t __wrap_pwrite(int fd, const void *bytes, std::size_t n, off_t at) {
    reached_a_call();
    if (injected(Fault::FULL_EVERYWHERE)) {
        errno = ENOSPC;
        return -1;
    }
    return __real_pwrite(fd, bytes, n, at);
}

extern "C" int __wrap_fsync(int fd) {
    reached_a_call();
    // The bytes have been handed over by now, so this fault leaves a file that may look complete
    // but whose save must still count as failed.
    if (injected(Fault::SYNC_FAILS)) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}

extern "C" int __real_renameat(int from_dir, const char *from, int to_dir, const char *to);
extern "C" int __real_renameat2(int from_dir, const char *from, int to_dir, const char *to,
                                unsigned flags);
extern "C" int __real_unlinkat(int dir, const char *name, int flags);

// Counted as a kill point but never refused: refuse_renames acts on renameat alone.
extern "C" int __wrap_renameat2(int from_dir, const char *from, int to_dir, const char *to,
                                unsigned flags) {
    reached_a_call();
    return __real_renameat2(from_dir, from, to_dir, to, flags);
}

extern "C" int __wrap_unlinkat(int dir, const char *name, int flags) {
    reached_a_call();
    return __real_unlinkat(dir, name, flags);
}

extern "C" int __wrap_renameat(int from_dir, const char *from, int to_dir, const char *to) {
    reached_a_call();
    // EBUSY is what the kernel answers when a rename would replace a mount point. Unlike the disk
    // faults, this does not wait for armed.
    if (refuse_renames) {
        errno = EBUSY;
        return -1;
    }
    return __real_renameat(from_dir, from, to_dir, to);
}

namespace {

// The three records differ from one another, so the bytes in a report or a file tell which one
// they came from. NEW and DEFAULTS share their first three values and differ in the last three.
constexpr SettingsRecord OLD{0, 1, 0, 3, 4, 1};
constexpr SettingsRecord NEW{1, 0, 1, 7, 3, 2};
constexpr SettingsRecord DEFAULTS{1, 0, 1, 6, 2, 0};

std::string bytes_of(const SettingsRecord &s) {
    std::uint8_t bytes[CFG_FILE_SIZE];
    cfg_encode(s, bytes);
    // The length is given because the encoded record may hold zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<char *>(bytes), sizeof bytes);
}

// One row of the table: the files to make, what the load and the save are to say, and what must be
// on the disk afterwards. The two members with defaults come last so that a row may leave them
// out; a row that sets disk has to write nullptr for during.
struct Case {
    const char *what;
    Run run;
    // Tested as a bit mask: a row with ROOT is skipped when the test is not run as root.
    unsigned needs;
    // Makes the files in the home folder (as root when the test is root).
    std::function<bool(const std::string &home)> make;
    // Begins with the quote that closes the path, since the test puts "cfg file '" and the path
    // before it and compares the whole stream.
    const char *load_warning; // part of the load's error stream; "" for none
    bool loads_old;           // else the defaults
    const char *save_error;   // part of the save's error stream; "" for none
    Place place;              // where the saved bytes are written
    // Checks the home folder after the save.
    std::function<void(const std::string &home)> check;
    // Done between the load and the save, as the runner: what changes during the run.
    std::function<void(const std::string &home)> during = nullptr;
    Fault disk = Fault::NONE; // injected at the save's calls
};

std::string cfg(const std::string &home) {
    return home + "/.kolumo.cfg";
}

bool make_old(const std::string &path, mode_t mode) {
    return make_file(path, bytes_of(OLD), mode);
}

void expect_saved(const std::string &path) {
    expect_bytes(path, bytes_of(NEW));
}

void expect_kept(const std::string &path) {
    expect_bytes(path, bytes_of(OLD));
}

constexpr const char *STICKY_LINK_WARNING =
    "' goes through a link that another user made in a folder everyone may write; using "
    "defaults, the file is left as it is\n";

// A folder of root's alone with a file that only root may read and write:
// what another user would have root's save cut or create.
std::string root_only(const std::string &home) {
    return home + "/root-only";
}

// The secret holds OLD, so a load that wrongly went through to it would report OLD, and a save
// that did so would leave NEW there.
bool make_root_only(const std::string &home) {
    return mkdir(root_only(home).c_str(), 0700) == 0 && make_old(root_only(home) + "/secret", 0600);
}

// The settings path made a link, owned by another user, to root's file (or
// to a file that does not exist in root's folder).
bool plant_link(const std::string &home, bool to_a_file) {
    const std::string target = root_only(home) + (to_a_file ? "/secret" : "/new");
    return symlink(target.c_str(), cfg(home).c_str()) == 0 && give(cfg(home), nobody());
}

// Home is a sticky folder that everyone may write, as /tmp is, and another
// user has planted the link there before the run.
std::function<bool(const std::string &home)> plant_in_sticky(bool to_a_file) {
    // The flag is captured by value because the function returned outlives this call.
    return [to_a_file](const std::string &h) {
        // Mode 01777 lets everyone create files here, while the sticky bit keeps ordinary users
        // from renaming or removing those of others.
        if (!make_root_only(h) || chmod(h.c_str(), 01777) != 0)
            return false;
        if (!to_a_file)
            std::remove((root_only(h) + "/secret").c_str());
        return plant_link(h, to_a_file);
    };
}

// Builds the table anew at each call. The tests and their names refer to rows by index, so every
// call has to give the same rows in the same order.
std::vector<Case> cases() {
    return {
        {"a regular file", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(cfg(h), 0640) && give(cfg(h), nobody()); }, "",
         true, "", Place::REPLACED,
         [](const std::string &h) {
             expect_saved(cfg(h));
             // A file put in the old one's place starts with a mode of its own, so the old mode
             // has to be carried over.
             EXPECT_EQ(status_of(cfg(h)).st_mode & 07777, 0640u);
             // Naming the full contents of the folder also catches a temporary that the save left
             // behind.
             expect_only(h, {".kolumo.cfg"});
         }},
        {"a link to a regular file", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             // A relative target is resolved from the link's own folder, so the link works
             // whatever the working directory is.
             return make_old(h + "/real.cfg", 0600) && symlink("real.cfg", cfg(h).c_str()) == 0;
         },
         "", true, "", Place::REPLACED,
         [](const std::string &h) {
             // The save must reach the file behind the link; a rename onto the settings path would
             // have put a plain file where the link was.
             EXPECT_TRUE(S_ISLNK(status_of(cfg(h)).st_mode));
             expect_saved(h + "/real.cfg");
             expect_only(h, {".kolumo.cfg", "real.cfg"});
         }},
        {"a link to a device node", Run::AS_ROOT, ROOT,
         [](const std::string &h) {
             return make_null_device(h + "/null") && symlink("null", cfg(h).c_str()) == 0;
         },
         "' is a character device; using defaults, the file is left as it is\n", false, "",
         Place::EITHER,
         [](const std::string &h) {
             // Root would be able to replace the node with a regular file, so both the node and
             // the link to it have to be there unchanged.
             EXPECT_TRUE(S_ISCHR(status_of(h + "/null").st_mode));
             EXPECT_TRUE(S_ISLNK(status_of(cfg(h)).st_mode));
             expect_only(h, {".kolumo.cfg", "null"});
         }},
        {"a device node", Run::AS_ROOT, ROOT,
         [](const std::string &h) { return make_null_device(cfg(h)); },
         "' is a character device; using defaults, the file is left as it is\n", false, "",
         Place::EITHER,
         [](const std::string &h) {
             EXPECT_TRUE(S_ISCHR(status_of(cfg(h)).st_mode));
             expect_only(h, {".kolumo.cfg"});
         }},
        {"a FIFO", Run::AS_ROOT, NOTHING,
         [](const std::string &h) { return mkfifo(cfg(h).c_str(), 0666) == 0; },
         "' is a FIFO; using defaults, the file is left as it is\n", false, "", Place::EITHER,
         [](const std::string &h) {
             // Opening a FIFO whose other end nobody holds can wait forever, so this row also
             // shows that load and save both return.
             EXPECT_TRUE(S_ISFIFO(status_of(cfg(h)).st_mode));
             expect_only(h, {".kolumo.cfg"});
         }},
        {"a folder", Run::AS_ROOT, NOTHING,
         [](const std::string &h) { return mkdir(cfg(h).c_str(), 0777) == 0; },
         "' is a directory; using defaults, the file is left as it is\n", false, "", Place::EITHER,
         [](const std::string &h) {
             EXPECT_TRUE(S_ISDIR(status_of(cfg(h)).st_mode));
             expect_only(h, {".kolumo.cfg"});
         }},
        {"a writable file in a read-only folder", Run::AS_USER, NOTHING,
         [](const std::string &h) {
             // The folder loses its write permission last, because an unprivileged test could not
             // create the file in it afterwards.
             return make_old(cfg(h), 0644) && give(cfg(h), nobody()) && give(h, nobody()) &&
                    chmod(h.c_str(), 0555) == 0;
         },
         "", true, "", Place::IN_PLACE,
         [](const std::string &h) {
             // No temporary can be created in this folder, so the bytes have to go into the
             // existing file.
             expect_saved(cfg(h));
             expect_only(h, {".kolumo.cfg"});
         }},
        {"a link into a read-only folder", Run::AS_USER, NOTHING,
         [](const std::string &h) {
             const std::string dots = h + "/dots";
             // The file is writable by everyone and its folder by no one, so the runner can change
             // the contents but not the folder's entries.
             return mkdir(dots.c_str(), 0755) == 0 && make_old(dots + "/k.cfg", 0666) &&
                    chmod(dots.c_str(), 0555) == 0 && symlink("dots/k.cfg", cfg(h).c_str()) == 0;
         },
         "", true, "", Place::IN_PLACE,
         [](const std::string &h) {
             chmod((h + "/dots").c_str(), 0755);
             expect_saved(h + "/dots/k.cfg");
             // Exactly one entry: a temporary would have appeared beside the link's target, not
             // beside the link.
             EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h + "/dots"),
                                     std::filesystem::directory_iterator{}),
                       1);
         }},
        {"a file that may be written but not read", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(cfg(h), 0200) && give(cfg(h), nobody()); },
         "' cannot be read: Permission denied; using defaults, the file is left as it is\n", false,
         "", Place::EITHER,
         [](const std::string &h) {
             // The file was made without read permission, which an unprivileged test needs to
             // compare its bytes.
             chmod(cfg(h).c_str(), 0600);
             // The load fell back to the defaults, yet the save must not put anything over
             // settings it could not read.
             expect_kept(cfg(h));
         }},
        {"a file that cannot be written", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(cfg(h), 0444); }, "", true,
         "ERR: cfg_save: cannot write '", Place::EITHER,
         [](const std::string &h) { expect_kept(cfg(h)); }},
        {"a user's file saved by root", Run::AS_ROOT, ROOT,
         [](const std::string &h) { return make_old(cfg(h), 0640) && give(cfg(h), nobody()); }, "",
         true, "", Place::REPLACED,
         [](const std::string &h) {
             expect_saved(cfg(h));
             const struct stat st = status_of(cfg(h));
             // A file that root creates belongs to root. Without its owner and group handed back,
             // the user could no longer change the settings.
             EXPECT_EQ(st.st_uid, nobody().uid);
             EXPECT_EQ(st.st_gid, nobody().gid);
             EXPECT_EQ(st.st_mode & 07777, 0640u);
         }},
        {"root's writable file saved by a user", Run::AS_USER, ROOT,
         [](const std::string &h) { return make_old(cfg(h), 0666); }, "", true, "", Place::IN_PLACE,
         [](const std::string &h) {
             // An unprivileged user cannot give a new file to root, so replacing this one would
             // change its owner; writing in place keeps it.
             expect_saved(cfg(h));
             EXPECT_EQ(status_of(cfg(h)).st_uid, 0u);
             expect_only(h, {".kolumo.cfg"});
         }},
        {"a file with a second name", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             return make_old(cfg(h), 0600) && link(cfg(h).c_str(), (h + "/other").c_str()) == 0;
         },
         "", true, "", Place::IN_PLACE,
         [](const std::string &h) {
             // A rename would give the new bytes to one name and leave the other with the old
             // ones. Writing in place keeps the two names on the same file.
             expect_saved(cfg(h));
             expect_saved(h + "/other");
         }},
        {"a bind-mounted file, whose rename is refused", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             refuse_renames = true;
             return make_old(cfg(h), 0600);
         },
         "", true, "", Place::IN_PLACE,
         [](const std::string &h) {
             expect_saved(cfg(h));
             // The refused rename must not leave its temporary behind.
             expect_only(h, {".kolumo.cfg"});
         }},
        {"a folder at the temporary name", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             // The name carries the process id, so the folder stands in the way only of a save
             // made by the process that runs this function.
             const std::string temp = cfg(h) + ".new." + std::to_string(getpid());
             return make_old(cfg(h), 0600) && mkdir(temp.c_str(), 0700) == 0;
         },
         "", true, "", Place::IN_PLACE, [](const std::string &h) { expect_saved(cfg(h)); }},
        {"nothing yet", Run::AS_USER, NOTHING, [](const std::string &) { return true; }, "", false,
         "", Place::EITHER,
         [](const std::string &h) {
             // With no file there is nothing to warn about: the load takes the defaults in silence
             // and the save creates the file.
             expect_saved(cfg(h));
             expect_only(h, {".kolumo.cfg"});
         }},
        {"another user's link in a sticky folder", Run::AS_ROOT, ROOT, plant_in_sticky(true),
         STICKY_LINK_WARNING, false, "", Place::EITHER,
         [](const std::string &h) {
             // Still OLD, so the save did not go through the link; the defaults in the report show
             // that the load did not either.
             expect_kept(root_only(h) + "/secret");
             EXPECT_TRUE(S_ISLNK(status_of(cfg(h)).st_mode));
             expect_only(h, {".kolumo.cfg", "root-only"});
         }},
        {"another user's dangling link in a sticky folder", Run::AS_ROOT, ROOT,
         plant_in_sticky(false), STICKY_LINK_WARNING, false, "", Place::EITHER,
         [](const std::string &h) {
             EXPECT_FALSE(std::filesystem::exists(root_only(h) + "/secret"));
             expect_only(h, {".kolumo.cfg", "root-only"});
         }},
        {"another user's link planted in a sticky folder during the run", Run::AS_ROOT, ROOT,
         [](const std::string &h) { return make_root_only(h) && chmod(h.c_str(), 01777) == 0; }, "",
         false, "ERR: cfg_save: '", Place::EITHER,
         [](const std::string &h) {
             // The path was empty when the settings were loaded and the link appeared afterwards,
             // so the save has to judge the path again instead of relying on what the load found.
             expect_kept(root_only(h) + "/secret");
             expect_only(h, {".kolumo.cfg", "root-only"});
         },
         [](const std::string &h) { plant_link(h, true); }},
        {"the runner's own link in a sticky folder", Run::AS_ROOT, NOTHING,
         [](const std::string &h) {
             // The same folder and target as in the planted cases, but the link belongs to the
             // runner, and that alone makes it one to follow.
             return make_root_only(h) && chmod(h.c_str(), 01777) == 0 &&
                    symlink((root_only(h) + "/secret").c_str(), cfg(h).c_str()) == 0;
         },
         "", true, "", Place::REPLACED,
         [](const std::string &h) {
             expect_saved(root_only(h) + "/secret");
             EXPECT_TRUE(S_ISLNK(status_of(cfg(h)).st_mode));
         }},
        {"a second name of root's file in a sticky folder", Run::AS_ROOT, ROOT,
         [](const std::string &h) {
             // A hard link is no symbolic link that could be recognised and refused: the settings
             // path is root's file itself under a second name.
             return make_root_only(h) && chmod(h.c_str(), 01777) == 0 &&
                    link((root_only(h) + "/secret").c_str(), cfg(h).c_str()) == 0;
         },
         "", true, "", Place::REPLACED,
         [](const std::string &h) {
             // Unlike the second name in an ordinary folder, this one must be split off: the
             // settings path gets a new file with NEW, and the secret keeps OLD.
             expect_saved(cfg(h));
             expect_kept(root_only(h) + "/secret");
             expect_only(h, {".kolumo.cfg", "root-only"});
         }},
        {"a second name in a sticky folder that takes no new file", Run::AS_ROOT, ROOT,
         [](const std::string &h) {
             // With the rename refused, the one way left would be to write in place, and that
             // would change root's secret through its second name.
             refuse_renames = true;
             return make_root_only(h) && chmod(h.c_str(), 01777) == 0 &&
                    link((root_only(h) + "/secret").c_str(), cfg(h).c_str()) == 0;
         },
         "", true, "ERR: cfg_save: cannot write '", Place::IN_PLACE,
         [](const std::string &h) {
             // The save therefore gives up with an error, and both names keep the old bytes.
             expect_kept(cfg(h));
             expect_kept(root_only(h) + "/secret");
             expect_only(h, {".kolumo.cfg", "root-only"});
         }},
        {"nothing yet and a full disk", Run::AS_USER, NOTHING,
         [](const std::string &) { return true; }, "", false, "ERR: cfg_save: cannot write '",
         Place::EITHER, [](const std::string &h) { expect_only(h, {}); }, nullptr, Fault::FULL},
        {"nothing yet and a short write", Run::AS_USER, NOTHING,
         [](const std::string &) { return true; }, "", false, "ERR: cfg_save: cannot write '",
         Place::EITHER, [](const std::string &h) { expect_only(h, {}); }, nullptr,
         Fault::SHORT_WRITE},
        {"nothing yet and a failed sync", Run::AS_USER, NOTHING,
         [](const std::string &) { return true; }, "", false, "ERR: cfg_save: cannot write '",
         Place::EITHER, [](const std::string &h) { expect_only(h, {}); }, nullptr,
         Fault::SYNC_FAILS},
        {"a file and a full disk", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(cfg(h), 0644) && give(cfg(h), nobody()); }, "",
         true, "", Place::IN_PLACE,
         [](const std::string &h) {
             // The temporary could not be written, but writing over the existing file still works,
             // so the settings are saved without an error.
             expect_saved(cfg(h));
             expect_only(h, {".kolumo.cfg"});
         },
         nullptr, Fault::FULL},
        {"a file and a short write", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(cfg(h), 0644) && give(cfg(h), nobody()); }, "",
         true, "", Place::IN_PLACE,
         [](const std::string &h) {
             // The temporary came out one byte short. It must neither take the file's place nor
             // stay in the folder.
             expect_saved(cfg(h));
             expect_only(h, {".kolumo.cfg"});
         },
         nullptr, Fault::SHORT_WRITE},
        {"a file and a disk that takes no byte anywhere", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(cfg(h), 0644) && give(cfg(h), nobody()); }, "",
         true, "ERR: cfg_save: cannot write '", Place::IN_PLACE,
         [](const std::string &h) {
             // Neither way of writing takes a byte, so the old settings have to survive whole.
             expect_kept(cfg(h));
             expect_only(h, {".kolumo.cfg"});
         },
         nullptr, Fault::FULL_EVERYWHERE},
        {"a file and a failed sync", Run::AS_USER, NOTHING,
         [](const std::string &h) { return make_old(cfg(h), 0644) && give(cfg(h), nobody()); }, "",
         true, "ERR: cfg_save: cannot write '", Place::IN_PLACE,
         [](const std::string &h) {
             // Just the length is checked, not which record the bytes hold; the save has reported
             // an error, but the file must not be cut short.
             EXPECT_EQ(read_file(cfg(h)).size(), CFG_FILE_SIZE);
             expect_only(h, {".kolumo.cfg"});
         },
         nullptr, Fault::SYNC_FAILS},
    };
}

// The runner's steps: loads, leaving what it loaded in the report; then
// saves NEW, after what changes during the run.
bool load(const std::string &home, int report_fd) {
    cfg_set_home(home.c_str());
    cfg_set_path("~/.kolumo.cfg");
    // Cleared so that the report shows what cfg_load put there and not values from before.
    Settings = {};
    cfg_load();
    const std::string loaded = bytes_of(Settings);
    // Goes through the wrapped write as well, but armed is still false here, so it reaches the
    // real one.
    return write(report_fd, loaded.data(), loaded.size()) == static_cast<ssize_t>(loaded.size());
}

void save(const Case &c, const std::string &home) {
    if (c.during)
        c.during(home);
    // Set after during has run and just before the save, so that NEW in a file can come from this
    // save alone.
    Settings = NEW;
    fault = c.disk;
    // Armed around cfg_save alone: the files that during makes are not touched by the row's fault.
    armed = true;
    cfg_save();
    armed = false;
}

class ConfigFileKinds : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ConfigFileKinds, NeverLosesASettingNorAFile) {
    const Case c = cases()[GetParam()];
    if ((c.needs & ROOT) && geteuid() != 0)
        GTEST_SKIP() << c.what << ": needs root (mknod or chown), and this test is not root";
    const auto save_new = [&c](const std::string &home) { save(c, home); };
    const KindRun run{c.what, ".kolumo.cfg", c.run, c.place, c.make, load, save_new};
    KindRan ran;
    // A fatal failure inside the helper merely returns from the helper; without this macro the
    // checks below would go on with an unfilled result.
    ASSERT_NO_FATAL_FAILURE(run_in_child(run, ran));

    const std::string file = cfg(ran.home);
    if (*c.load_warning) {
        // The whole stream is compared, so a second message fails the case as much as a missing
        // one.
        EXPECT_EQ(ran.first_said, "cfg file '" + file + c.load_warning) << c.what;
    } else {
        EXPECT_EQ(ran.first_said, "") << c.what;
    }
    if (*c.save_error) {
        // The row's text ends where the path begins, so the path is handed over separately.
        expect_one_error(ran.then_said, c.save_error, file, c.what);
    } else {
        EXPECT_EQ(ran.then_said, "") << c.what;
    }
    // The report was written before the save, so it shows what was loaded whatever the save did
    // later.
    EXPECT_EQ(ran.report, bytes_of(c.loads_old ? OLD : DEFAULTS)) << c.what;
    c.check(ran.home);
}

// GoogleTest takes only letters, digits and underscores in these names and wants each one once, so
// the text of two rows must not come down to the same name.
std::string kind_name(const ::testing::TestParamInfo<std::size_t> &kind) {
    return case_name(cases()[kind.param].what);
}

// The range follows the table's size, so a new row becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(EveryKind, ConfigFileKinds,
                         ::testing::Range<std::size_t>(0, cases().size()), kind_name);

// Runs one save of NEW in a child, killed at its kill_point-th call (0: not
// killed); true when it was killed.
bool save_killed_at(const std::string &home, int kill_point) {
    // Output still in the buffers would be copied into the child by fork and could appear twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        // A save that hangs is ended by SIGALRM, which the check at the end does not take for a
        // kill.
        alarm(CHILD_SECONDS);
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDERR_FILENO);
        cfg_set_home(home.c_str());
        cfg_set_path("~/.kolumo.cfg");
        Settings = NEW;
        // The child works on its own copy of these variables. The parent never counts a call, so
        // the count starts at 0 in each child.
        kill_at = kill_point;
        armed = true;
        cfg_save();
        // Leaves without the exit handlers and buffers inherited from the test program.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Saves killed before every call of theirs in turn, with and without a file
// before: each leaves the old file or the new one whole, beside at most the
// killed save's temporary, and the next save leaves the file alone.
TEST(ConfigFileKilled, ASaveKilledAtAnyPointLeavesAWholeFileAndTheNextNoTemporary) {
    for (const bool existing : {false, true}) {
        const std::string home = make_temp_dir();
        if (existing)
            write_bytes(cfg(home), bytes_of(OLD));
        int kills = 0;
        // The condition itself runs the save. If a save makes five wrapped calls, points 1 to 5
        // are killed and point 6 runs to its end, which stops the loop. The folder is kept from
        // one point to the next, so a save may start with what the last one left.
        for (int point = 1; save_killed_at(home, point); ++point) {
            ASSERT_LT(point, 100) << "a save that never ends";
            ++kills;
            const std::string seen = read_file(cfg(home));
            // NEW is accepted at any point, OLD where there was a file before. Where there was
            // none, the file may also be absent, but an empty file counts as damage, hence the
            // separate look at whether it exists.
            const bool whole = seen == bytes_of(NEW) || (existing && seen == bytes_of(OLD)) ||
                               (!existing && seen.empty() && !std::filesystem::exists(cfg(home)));
            EXPECT_TRUE(whole) << "killed at call " << point << ": " << seen.size() << " bytes";
            // Each killed child had its own process id, so leftovers would pile up under different
            // names unless a later save clears those of earlier ones.
            int temporaries = 0;
            for (const auto &entry : std::filesystem::directory_iterator(home)) {
                const std::string name = entry.path().filename();
                if (name != ".kolumo.cfg") {
                    // rfind with position 0 looks at the start of the name alone, so this tests
                    // for the prefix.
                    EXPECT_EQ(name.rfind(".kolumo.cfg.new.", 0), 0u) << name;
                    ++temporaries;
                }
            }
            EXPECT_LE(temporaries, 1) << "killed at call " << point;
        }
        // If the wrappers were not reached, the first save would end unkilled and the loop would
        // pass without having tested anything.
        EXPECT_GE(kills, 3) << "the save's calls were reached";
        // Point 0 turns the kill off: this save completes and has to clear away what the last
        // killed one left.
        save_killed_at(home, 0);
        expect_saved(cfg(home));
        expect_only(home, {".kolumo.cfg"});
    }
}

} // namespace
