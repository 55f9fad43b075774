#include "game/draw.h"
