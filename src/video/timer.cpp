#include "video/timer.h"
