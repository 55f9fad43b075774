#include "menu/manager.h"
