// Cases of one file against every kind of file at its path and beside it:
// the kinds made in a fresh folder, each case run in a child process, as root
// where root is the danger (devices, owners), as an unprivileged user where
// root would hide the fault (folders and files it may not write). A child
// that blocks is ended by an alarm, and the case fails.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A child's time to run: far beyond any case; only a blocked one meets it.
constexpr unsigned CHILD_SECONDS = 20;

struct User {
    uid_t uid;
    gid_t gid;
};

// The user "nobody", or its usual ids where the system has no such entry.
const User &nobody();

enum class Run { AS_ROOT, AS_USER };

// Whether the file was rewritten in place (the same inode) or replaced by a
// whole new one through a rename.
enum class Place { EITHER, IN_PLACE, REPLACED };

// What a case needs beyond its run.
enum Need : unsigned { NOTHING = 0, ROOT = 1 };

// The status of the path itself, not of what a link at it names; all zero
// where there is nothing.
struct stat status_of(const std::string &path);

void write_bytes(const std::string &path, const std::string &bytes);

// A regular file of these bytes with this mode.
bool make_file(const std::string &path, const std::string &bytes, mode_t mode);

// Another user's path where the test is root; the test's own otherwise.
bool give(const std::string &path, const User &user);

// A character device that takes every byte and gives none, as /dev/null.
bool make_null_device(const std::string &path);

// The folder holds exactly these names.
void expect_only(const std::string &folder, std::vector<std::string> names);

void expect_bytes(const std::string &path, const std::string &bytes);

// One case's run in the child, in a fresh folder `home` that everyone may
// write.
struct KindRun {
    const char *what;      // the case, for the failures' messages
    const char *file_name; // the file in home whose inode tells the place
    Run run;
    Place place;
    // Makes the files in home, as the test's own user (root where it is).
    std::function<bool(const std::string &home)> make;
    // As the runner, the first step, which may leave bytes in the report; false
    // fails the case.
    std::function<bool(const std::string &home, int report_fd)> first;
    // As the runner, the step after it.
    std::function<void(const std::string &home)> then;
};

// What the child left.
struct KindRan {
    std::string home;
    std::string first_said, then_said; // its error stream during each step
    std::string report;                // what its first step wrote to the report
};

// Runs the case in a child and checks the place of the file after it; fatal
// failures where the child could not run, failed or blocked. Leaves home
// open to everyone again for the checks and the clean-up.
void run_in_child(const KindRun &run, KindRan &ran);

// The error stream said one line that starts so and names the path.
void expect_one_error(const std::string &said, const char *start, const std::string &path,
                      const char *what);

// The case's words as a test's name: letters and digits, '_' for the rest.
std::string case_name(const char *what);
