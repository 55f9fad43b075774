// The game as it drew before it left out unchanged work: the reference
// drawing switched on for the whole run, so that scripts/bench can measure
// its idle load beside the game's. Not installed; it hands over to no
// launcher.

#include "app/shell.h"
#include "common/reference.h"

#include <cstdio>

int main() {
    static Game game;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    reference_drawing = true;
    shell_start(&game);
    shell_menu_loop(&game);
    shell_stop(&game);
    return 0;
}
