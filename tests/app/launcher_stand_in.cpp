// Preloaded into the real program by its test: stands in for the console's
// launcher. The program's change of folder and its replacement by the
// launcher are written to the file that KOLUMO_LAUNCHER_REPORT names
// (folder, program, its arguments, then the environment it would get), and
// the process ends there with status 0, as the launcher would take over.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const char *folder = "(none)";

} // namespace

extern "C" int chdir(const char *path) {
    folder = path; // a string of the program's own, kept for the program's life
    return 0;
}

extern "C" int execl(const char *path, const char *arg, ...) {
    std::FILE *report = std::fopen(std::getenv("KOLUMO_LAUNCHER_REPORT"), "w");
    if (!report)
        _exit(2);
    std::fprintf(report, "%s\n%s\n", folder, path);
    std::va_list rest;
    va_start(rest, arg);
    for (const char *a = arg; a; a = va_arg(rest, const char *))
        std::fprintf(report, "%s ", a);
    va_end(rest);
    std::fputc('\n', report);
    for (char **e = environ; *e; ++e)
        std::fprintf(report, "%s\n", *e);
    std::fclose(report);
    _exit(0);
}
