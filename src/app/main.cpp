// Kolumo: a memory card game for a small handheld with a touch screen.

#include "app/home.h"
#include "app/shell.h"

#include <cstdio>

int main() {
    static Game game; // the one game record, held for the whole run
    // Progress lines reach a log file as they are printed, not only at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    shell_start(&game);
    shell_menu_loop(&game);
    shell_stop(&game);
    home_leave();
    return 0;
}
