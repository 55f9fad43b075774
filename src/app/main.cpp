// Kolumo: a memory card game for a small handheld with a touch screen.

#include "app/home.h"
#include "app/shell.h"

#include <cstdio>

namespace {

constexpr const char *LAUNCHER_DIR = "/usr/gp2x";
constexpr const char *LAUNCHER = "/usr/gp2x/gp2xmenu";

} // namespace

int main() {
    static Game game; // the one game record, held for the whole run
    // Progress lines reach a log file as they are printed, not only at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    shell_start(&game);
    shell_menu_loop(&game);
    shell_stop(&game);
    // Hand the console back to its launcher; where there is none, just end.
    home_leave(LAUNCHER_DIR, LAUNCHER);
    return 0;
}
