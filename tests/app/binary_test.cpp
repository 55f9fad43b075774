// The real program, started as a player would start it.
#include "support/bmp_bytes.h"
#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A picture of each kind the program loads: backdrop, card, title, font.
constexpr std::array<const char *, 4> PICTURE_KINDS = {"back.bmp", "7.bmp", "title.bmp",
                                                       "f_white.bmp"};

struct RunResult {
    int status;
    std::string out, err;
};

constexpr const char *DUMMY_VIDEO = "SDL_VIDEODRIVER=dummy";

// The shell command that runs the binary (in a cross build under its
// emulator) through runner in dir with HOME=dir on the dummy driver, or with
// the environment that video gives, its output in files.
std::string kolumo_command(const std::string &dir, const std::string &runner,
                           const std::string &video = DUMMY_VIDEO) {
    return "cd '" + dir + "' && HOME='" + dir + "' " + video + " " + runner +
           " " KOLUMO_EMULATOR "'" KOLUMO_BINARY "' >out.txt 2>err.txt";
}

RunResult result_of(int raw, const std::string &dir) {
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir + "/out.txt"),
            read_file(dir + "/err.txt")};
}

// Runs the program to its end (killed after 30 s should it hang).
RunResult run_kolumo(const std::string &dir, const std::string &video = DUMMY_VIDEO) {
    return result_of(std::system(kolumo_command(dir, "timeout -s KILL 30", video).c_str()), dir);
}

// The bytes a process has read from files and pipes so far.
std::uint64_t bytes_read(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// All the pictures' bytes: the program reads them after SDL has started.
std::uint64_t picture_bytes() {
    std::uint64_t total = 0;
    for (const auto &file : std::filesystem::directory_iterator(KOLUMO_SOURCE_DIR "/kolumo/gfx"))
        if (file.path().extension() == ".bmp")
            total += file.file_size();
    return total;
}

// Starts the program, waits until it has read every picture (SDL has started
// then, and turns an interrupt into a quit event), interrupts it and waits for
// its end.
RunResult run_kolumo_interrupted(const std::string &dir, const std::string &video = DUMMY_VIDEO) {
    const std::string command = kolumo_command(dir, "exec", video);
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    const std::uint64_t pictures = picture_bytes();
    int raw = 0;
    // A program that ends by itself, or never gets there, ends the wait too.
    for (int polls = 0; polls < 3000 && bytes_read(pid) < pictures; ++polls) {
        if (waitpid(pid, &raw, WNOHANG) == pid)
            return result_of(raw, dir);
        usleep(10000);
    }
    kill(pid, SIGINT);
    waitpid(pid, &raw, 0);
    return result_of(raw, dir);
}

// A working directory with the game's pictures, less the one named by missing.
void copy_pictures(const std::string &dir, const std::string &missing) {
    std::string command = "mkdir -p '" + dir +
                          "/kolumo/gfx' && cp '" KOLUMO_SOURCE_DIR "'/kolumo/gfx/*.bmp '" + dir +
                          "/kolumo/gfx/'";
    if (!missing.empty())
        command += " && rm '" + dir + "/kolumo/gfx/" + missing + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// The program in dir ends with status 1 and the loader's message for picture,
// saying why.
void expect_load_failure(const std::string &dir, const char *picture,
                         const char *why = "not found or not enough memory") {
    const RunResult run = run_kolumo(dir);
    EXPECT_EQ(run.status, 1) << picture;
    EXPECT_NE(run.err.find(std::string("ERR: ssur_load: file 'kolumo/gfx/") + picture + "' " + why +
                           "\n"),
              std::string::npos)
        << run.err;
}

} // namespace

TEST(Binary, MissingPictureEndsWithStatusOneNamingItsPath) {
    for (const char *missing : PICTURE_KINDS) {
        const std::string dir = make_temp_dir();
        copy_pictures(dir, missing);
        expect_load_failure(dir, missing);
    }
}

TEST(Binary, FirstRunInterruptedSavesTheDefaultsAndEndsWithStatusZero) {
    const std::string dir = make_temp_dir();
    copy_pictures(dir, "");
    const RunResult run = run_kolumo_interrupted(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "loading configuration...\ncfg file '" + dir +
                           "/.kolumo.cfg' not found; using defaults\n");
    EXPECT_EQ(read_file(dir + "/.kolumo.cfg"),
              std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"
                          "\x06\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00",
                          24));
}

TEST(Binary, DamagedPictureEndsWithStatusOneAndTheLoadersMessage) {
    // A 1 x 1 picture whose bit count SDL 1.2 takes and then crashes on.
    for (const char *damaged : PICTURE_KINDS) {
        const std::string dir = make_temp_dir();
        copy_pictures(dir, "");
        ASSERT_TRUE((BmpBytes{.bits = 2049, .cut = 66}.write(dir + "/kolumo/gfx/" + damaged)));
        expect_load_failure(dir, damaged,
                            "is a kind of BMP picture that is not read (depth, colour masks or "
                            "header)");
    }
}

TEST(Binary, PictureTooLargeForItsPlaceEndsWithStatusOneNamingItsSize) {
    const std::string dir = make_temp_dir();
    copy_pictures(dir, "");
    ASSERT_TRUE((BmpBytes{.width = 33, .height = 33}.write(dir + "/kolumo/gfx/12.bmp")));
    const RunResult run = run_kolumo(dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ERR: game_load: picture 'kolumo/gfx/12.bmp' is 33 x 33, larger than "
                           "32 x 32\n"),
              std::string::npos)
        << run.err;
}

TEST(Binary, FifosAtTheSettingsPathAndAmongThePicturesNeverBlockTheStart) {
    const std::string dir = make_temp_dir();
    copy_pictures(dir, "back.bmp");
    ASSERT_EQ(mkfifo((dir + "/.kolumo.cfg").c_str(), 0666), 0);
    ASSERT_EQ(mkfifo((dir + "/kolumo/gfx/back.bmp").c_str(), 0666), 0);
    const RunResult run = run_kolumo(dir); // killed after a while only if it blocks
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "cfg file '" + dir +
                           "/.kolumo.cfg' is a FIFO; using defaults, the file is left as it is\n"
                           "ERR: ssur_load: file 'kolumo/gfx/back.bmp' is a FIFO, not a regular "
                           "file\n");
    struct stat st = {};
    ASSERT_EQ(lstat((dir + "/.kolumo.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(Binary, WithoutADisplayEndsWithStatusOneInsteadOfDrawingIntoTheTerminal) {
    const std::string dir = make_temp_dir();
    copy_pictures(dir, "");
    // Whichever driver SDL falls back to (SDL 1.2 to a text-mode one, SDL 2
    // to one that shows nothing), the start ends at once with one line of its
    // own, the last; SDL 2's Wayland client may have said a line before it.
    const RunResult run = run_kolumo(dir, "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.status, 1) << run.err;
    const std::size_t own = run.err.find("ERR: ");
    ASSERT_NE(own, std::string::npos) << run.err;
    const std::string from_own = run.err.substr(own);
    EXPECT_EQ(from_own.rfind("ERR: sdl_init: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(from_own.begin(), from_own.end(), '\n'), 1) << run.err;
    EXPECT_EQ(from_own.back(), '\n') << run.err;
    struct stat st = {};
    EXPECT_NE(stat((dir + "/.kolumo.cfg").c_str(), &st), 0) << "no regular shutdown";
}

namespace {

// Runs the program on a pseudo-terminal of its own, as from a terminal
// window, with environment (words for env: -u NAME, NAME=value) and no display; all it
// wrote to the terminal, escape sequences included.
std::string run_on_terminal(const std::string &dir, const std::string &environment) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return "no pseudo-terminal";
    const std::string slave = ptsname(master);
    const std::string command = "cd '" + dir +
                                "' && exec env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY " +
                                environment + " HOME='" + dir +
                                "' timeout -s KILL 30 " KOLUMO_EMULATOR "'" KOLUMO_BINARY "'";
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int tty = open(slave.c_str(), O_RDWR);
        if (tty < 0)
            _exit(126);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(tty, 2);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    std::string seen;
    char buffer[4096];
    // Read until the last writer is gone: the terminal then reports an error.
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        seen.append(buffer, static_cast<std::size_t>(n));
    waitpid(pid, nullptr, 0);
    close(master);
    return seen;
}

} // namespace

TEST(Binary, WithoutADisplayTheLineStaysOnTheTerminalAndItsTitleIsLeftAlone) {
    const std::string dir = make_temp_dir();
    copy_pictures(dir, "");
    for (const char *environment : {"TERM=xterm", "-u TERM"}) {
        const std::string seen = run_on_terminal(dir, environment);
        EXPECT_NE(seen.find("ERR: sdl_init: no display found"), std::string::npos)
            << environment << ": " << seen;
        // Another screen (xterm's 1049, 47, 1047), and a title set or cleared.
        for (const char *taken : {"\x1b[?1049h", "\x1b[?47h", "\x1b[?1047h", "\x1b]0;", "\x1b]2;"})
            EXPECT_EQ(seen.find(taken), std::string::npos) << environment << ": " << seen;
        EXPECT_EQ(seen.find("Error opening terminal"), std::string::npos) << seen;
    }
}

// At the end of a regular run the program hands the console to its launcher:
// /usr/gp2x/gp2xmenu, started in /usr/gp2x by its path and nothing else,
// with the environment the program was started in, less the settings the
// program gave the SDL library (a stand-in preloaded for the launcher says
// what it was given).
TEST(Binary, HandsTheConsoleToItsLauncherWithTheEnvironmentItWasStartedIn) {
    if (*KOLUMO_EMULATOR)
        GTEST_SKIP() << "the stand-in is preloaded by the host's loader, not the emulated one";
    const std::string dir = make_temp_dir();
    copy_pictures(dir, "");
    const std::string report = dir + "/launcher.txt";
    const RunResult run = run_kolumo_interrupted(
        dir, std::string(DUMMY_VIDEO) +
                 " LD_PRELOAD='" KOLUMO_LAUNCHER_STAND_IN "' KOLUMO_LAUNCHER_REPORT='" + report +
                 "' KOLUMO_PLAYERS_OWN=kept "
                 "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"");
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(read_file(report));
    std::string folder, program, arguments;
    std::getline(lines, folder);
    std::getline(lines, program);
    std::getline(lines, arguments);
    EXPECT_EQ(folder, "/usr/gp2x");
    EXPECT_EQ(program, "/usr/gp2x/gp2xmenu");
    EXPECT_EQ(arguments, "/usr/gp2x/gp2xmenu ");
    std::map<std::string, std::string> environment;
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            environment[line.substr(0, equals)] = line.substr(equals + 1);
    EXPECT_EQ(environment["HOME"], dir);
    EXPECT_EQ(environment["KOLUMO_PLAYERS_OWN"], "kept");
    for (const char *name :
         {"SDL12COMPAT_USE_GAME_CONTROLLERS", "SDL12COMPAT_SCALE_METHOD",
          "SDL12COMPAT_WINDOW_SCALING", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"}) {
        const char *own = std::getenv(name); // what the program was started with
        EXPECT_EQ(environment.count(name) ? environment[name] : "(unset)", own ? own : "(unset)")
            << name;
    }
}
