// The card game's reference drawing (reference builds only): the score panel
// drawn in full every frame.
#pragma once

#include "game/game.h"

#ifdef KOLUMO_REFERENCE
void game_draw_score_reference(Game *game);
#endif
