#include "menu/entry.h"
