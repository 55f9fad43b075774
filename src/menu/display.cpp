#include "menu/display.h"
