// The game drawn in full every frame: the full redraw switched on for the
// whole run, so that scripts/bench can measure its idle load beside the
// game's. Not installed; it hands over to no launcher.

#include "app/shell.h"
#include "full_redraw.h"
#include "video/timer.h"

#include <cstdio>

int main() {
    static Game game;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    full_redraw_use(true);
    timer_use_clock(FULL_REDRAW_SDL_CLOCK);
    shell_start(&game);
    shell_menu_loop(&game);
    shell_stop(&game);
    return 0;
}
