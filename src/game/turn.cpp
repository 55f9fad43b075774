#include "game/turn.h"
