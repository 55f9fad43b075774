/*
 * Runs a case's steps on real files in a forked child, which can drop root's rights or hang
 * without harming the test program. The child writes its errors to one file and its report to
 * another, both kept outside the folder under test; the parent waits, then splits the errors by
 * step and compares inodes to see whether the file was rewritten in place or replaced. The other
 * helpers make files of various kinds and check what is left of them.
 */
#include "support/file_kinds.h"

#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Written between the child's two steps, to tell apart what each said.
constexpr const char *MARK = "--then--\n";

// Falls back to 65534 for both ids where the system has no such account.
User unprivileged() {
    const passwd *entry = getpwnam("nobody");
    return entry ? User{entry->pw_uid, entry->pw_gid} : User{65534, 65534};
}

// Sends the inode as raw bytes at the head of the report, where expect_place takes it off again.
// stat follows a link, so for a link this is its target's inode; a missing file gives 0.
void write_inode(const std::string &path, int report_fd) {
    struct stat before = {};
    stat(path.c_str(), &before);
    if (write(report_fd, &before.st_ino, sizeof before.st_ino) != sizeof before.st_ino)
        _exit(5);
}

// The child's side: makes the files, drops to the user where the case says
// and runs both steps, the error stream to err_fd.
[[noreturn]] void run_child(const KindRun &run, const std::string &home, int err_fd,
                            int report_fd) {
    dup2(err_fd, STDERR_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    // A step that blocks, say on opening a pipe, is ended by SIGALRM, which wait_for_child reports
    // as blocked.
    alarm(CHILD_SECONDS);
    if (!run.make(home))
        _exit(3);
    // Must come after the files are made and before the first step, which may replace the file.
    write_inode(home + "/" + run.file_name, report_fd);
    // The group goes first: once the user id is no longer root's, the process may not change its
    // group. Without root there is nothing to drop, and the case runs as the current user.
    if (run.run == Run::AS_USER && geteuid() == 0 &&
        (setgid(nobody().gid) != 0 || setuid(nobody().uid) != 0))
        _exit(4);
    if (!run.first(home, report_fd))
        _exit(5);
    std::fflush(stdout);
    std::fputs(MARK, stderr);
    run.then(home);
    std::fflush(stderr);
    // _exit skips the exit handlers and buffers inherited from the parent, so the streams are
    // flushed by hand before it.
    _exit(0);
}

void wait_for_child(pid_t pid, const char *what) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << what << ": blocked";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << what << ": the child ended with " << status;
}

// With "a\n--then--\nb\n" the first step said "a\n" and the second "b\n". A missing mark is a
// fatal failure.
void split_said(const std::string &err, KindRan &ran) {
    const std::size_t split = err.find(MARK);
    ASSERT_NE(split, std::string::npos) << err;
    ran.first_said = err.substr(0, split);
    ran.then_said = err.substr(split + std::strlen(MARK));
}

// What follows the inode's bytes is the first step's own report. An equal inode means the file was
// written in place, a different one that another file took its name; Place::EITHER accepts both.
void expect_place(const KindRun &run, const std::string &report, KindRan &ran) {
    ino_t before = 0;
    ASSERT_GE(report.size(), sizeof before);
    std::memcpy(&before, report.data(), sizeof before);
    ran.report = report.substr(sizeof before);
    struct stat after = {};
    stat((ran.home + "/" + run.file_name).c_str(), &after);
    if (run.place != Place::EITHER) {
        EXPECT_EQ(after.st_ino == before, run.place == Place::IN_PLACE) << run.what;
    }
}

} // namespace

const User &nobody() {
    static const User user = unprivileged();
    return user;
}

// lstat describes a link itself, not its target. If it fails, the result stays zeroed.
struct stat status_of(const std::string &path) {
    struct stat st = {};
    lstat(path.c_str(), &st);
    return st;
}

void write_bytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// chmod sets the mode exactly, whereas the mode at creation is narrowed by the umask.
bool make_file(const std::string &path, const std::string &bytes, mode_t mode) {
    write_bytes(path, bytes);
    return chmod(path.c_str(), mode) == 0;
}

// Only root can give files away, so for other users this succeeds without doing anything. A link
// itself changes owner, not its target.
bool give(const std::string &path, const User &user) {
    return geteuid() != 0 || lchown(path.c_str(), user.uid, user.gid) == 0;
}

// Device 1, 3 is the null device on Linux. Making a node needs privilege; without it the result is
// false.
bool make_null_device(const std::string &path) {
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Both lists are sorted because a directory is read in no fixed order; hidden files count too.
void expect_only(const std::string &folder, std::vector<std::string> names) {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names) << "no temporary left, nothing replaced";
}

void expect_bytes(const std::string &path, const std::string &bytes) {
    EXPECT_EQ(read_file(path), bytes) << path;
}

void run_in_child(const KindRun &run, KindRan &ran) {
    ran = {};
    ran.home = make_temp_dir();
    const std::string out = make_temp_dir();
    ASSERT_FALSE(ran.home.empty() || out.empty());
    // Lets the child create and replace files here after it has become another user.
    ASSERT_EQ(chmod(ran.home.c_str(), 0777), 0);
    const std::string err_path = out + "/err", report_path = out + "/report";
    const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int report_fd = open(report_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(err_fd, 0);
    ASSERT_GE(report_fd, 0);
    // Text still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        run_child(run, ran.home, err_fd, report_fd);
    close(err_fd);
    close(report_fd);
    // A fatal failure inside a helper only leaves that helper, so each call is wrapped to stop
    // here as well.
    ASSERT_NO_FATAL_FAILURE(wait_for_child(pid, run.what));
    ASSERT_NO_FATAL_FAILURE(split_said(read_file(err_path), ran));
    ASSERT_NO_FATAL_FAILURE(expect_place(run, read_file(report_path), ran));
    // Opens the folder again in case a step narrowed its mode.
    chmod(ran.home.c_str(), 0777);
}

// The message must begin with start, contain the path and hold exactly one newline.
void expect_one_error(const std::string &said, const char *start, const std::string &path,
                      const char *what) {
    EXPECT_EQ(said.rfind(start, 0), 0u) << what << ": " << said;
    EXPECT_NE(said.find(path), std::string::npos) << what << ": names the file";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// "no file, 0 bytes" becomes "no_file__0_bytes". Texts that differ only in punctuation give the
// same name. The cast keeps isalnum defined for bytes above 127.
std::string case_name(const char *what) {
    std::string name;
    for (const char *p = what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}
